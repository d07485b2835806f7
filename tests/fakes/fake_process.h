// A fake process for the native tests: a given command line and module path, COM that can fail
// to initialise, and ExitProcess recorded (and handed to a hook, so that the fake message loop
// stops as the real process would).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace dormivo::fakes {

class FakeProcess final : public platform::ProcessApi {
 public:
  std::string commandLine = "Notifier.exe";
  std::string modulePath = "C:\\Dormivo\\Notifier.exe";
  // The module's name as the system holds it; when unset, modulePath with each byte as the
  // character of that number.
  std::optional<std::u16string> moduleWide;
  // The short forms GetShortPathNameW gives; a path not listed comes back as it is.
  std::map<std::u16string, std::u16string> shortPaths;
  // GetShortPathNameW fails (returns nothing).
  bool failShortPath = false;
  int32_t coInitializeResult = 0;  // S_OK
  std::function<void(uint32_t)> onExit;

  std::optional<uint32_t> ExitCode() const { return exitCode_; }
  const std::vector<std::string>& Calls() const { return calls_; }

  std::string GetCommandLineA() override { return commandLine; }
  std::string GetModuleFileNameA() override { return modulePath; }
  std::u16string GetModuleFileNameW() override {
    if (moduleWide)
      return *moduleWide;
    std::u16string wide;
    for (const char c : modulePath) wide.push_back(static_cast<unsigned char>(c));
    return wide;
  }
  std::u16string GetShortPathNameW(const std::u16string& path) override {
    calls_.push_back("GetShortPathNameW");
    if (failShortPath)
      return {};
    const auto it = shortPaths.find(path);
    return it == shortPaths.end() ? path : it->second;
  }
  int32_t CoInitialize() override {
    calls_.push_back("CoInitialize");
    return coInitializeResult;
  }
  void CoUninitialize() override { calls_.push_back("CoUninitialize"); }
  void ExitProcess(uint32_t exitCode) override {
    calls_.push_back("ExitProcess(" + std::to_string(exitCode) + ")");
    if (!exitCode_)
      exitCode_ = exitCode;
    if (onExit)
      onExit(exitCode);
  }

 private:
  std::optional<uint32_t> exitCode_;
  std::vector<std::string> calls_;
};

}  // namespace dormivo::fakes
