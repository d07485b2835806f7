// The process-level calls of start-up and process end.
#pragma once

#include <cstdint>
#include <string>

namespace dormivo::platform {

class ProcessApi {
 public:
  virtual ~ProcessApi() = default;
  // The command line as the process was started with it.
  virtual std::string GetCommandLineA() = 0;
  // The full path of the running executable, in the ANSI code page: a letter the code page lacks
  // comes back as "?", so this name may lead nowhere.
  virtual std::string GetModuleFileNameA() = 0;
  // The full path of the running executable as the system holds it (UTF-16); empty on failure.
  virtual std::u16string GetModuleFileNameW() = 0;
  // The short (8.3) form of an existing path: every component that is no valid short name is
  // replaced by the short name the file system keeps for it. The path itself where the volume
  // keeps no short names; empty on failure.
  virtual std::u16string GetShortPathNameW(const std::u16string& path) = 0;
  // COM for the calling thread as a single-threaded apartment; an HRESULT.
  virtual int32_t CoInitialize() = 0;
  virtual void CoUninitialize() = 0;
  // Ends the process at once with the exit code.
  virtual void ExitProcess(uint32_t exitCode) = 0;
};

}  // namespace dormivo::platform
