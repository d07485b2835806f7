// System folders for the native tests: a Windows installation on C: with the user's profile,
// the executor's folder and a current folder of its own, each of which a test can change or
// make fail. Every call is recorded with its arguments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/system_folders.h"

namespace dormivo::fakes {

class FakeSystemFolders final : public platform::SystemFolders {
 public:
  // An empty path makes the call fail (or, for a variable, leaves it unset).
  void SetWindowsDirectory(std::string path) { windows_ = std::move(path); }
  void SetCurrentDirectory(std::string path) { current_ = std::move(path); }
  void SetModuleFileName(std::string path) { module_ = std::move(path); }
  void SetEnvironmentVariable(const std::string& name, std::string value) {
    environment_[name] = std::move(value);
  }
  // The profile SHGetFolderPathA gives for CSIDL_PROFILE; empty: it fails with E_FAIL.
  void SetProfileFolder(std::string path) { profile_ = std::move(path); }

  // Calls, each like "GetWindowsDirectoryA()" or "SHGetFolderPathA(0,40,0,0)".
  const std::vector<std::string>& Calls() const { return calls_; }

  // platform::SystemFolders
  std::string GetWindowsDirectoryA() override;
  std::string GetCurrentDirectoryA() override;
  std::string GetModuleFileNameA() override;
  std::string GetEnvironmentVariableA(const std::string& name) override;
  int32_t SHGetFolderPathA(platform::WindowHandle owner, int csidl, platform::Handle token,
                           uint32_t flags, std::string* path) override;

 private:
  std::string windows_ = "C:\\Windows";
  std::string current_ = "C:\\Windows\\System32";
  std::string module_ = "C:\\Program Files\\Dormivo\\Notifier.exe";
  std::string profile_ = "C:\\Users\\Me";
  std::map<std::string, std::string> environment_ = {{"USERPROFILE", "C:\\Users\\Me"}};
  std::vector<std::string> calls_;
};

}  // namespace dormivo::fakes
