// Where the system, the user and the running process keep their folders: what the cleaning stage
// compares a folder with before it empties it. Each call mirrors the Windows call of the same
// name; a path comes back as ANSI text, empty when the call fails.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace dormivo::platform {

class SystemFolders {
 public:
  virtual ~SystemFolders() = default;

  // The Windows folder (GetWindowsDirectoryA).
  virtual std::string GetWindowsDirectoryA() = 0;
  // The process's current folder (GetCurrentDirectoryA).
  virtual std::string GetCurrentDirectoryA() = 0;
  // The full path of the running executable (GetModuleFileNameA of the process's own module).
  virtual std::string GetModuleFileNameA() = 0;
  // A variable of the process's environment (GetEnvironmentVariableA); empty when it is not set.
  virtual std::string GetEnvironmentVariableA(const std::string& name) = 0;
  // A folder of the shell by its CSIDL (SHGetFolderPathA); `token` 0 is the user the process runs
  // as. Returns an HRESULT and, on success, the path in `*path`.
  virtual int32_t SHGetFolderPathA(WindowHandle owner, int csidl, Handle token, uint32_t flags,
                                   std::string* path) = 0;
};

// The folders of the running process. The platform layer that is linked in defines it: the real
// one on Windows, a fixed in-memory one for the native tests.
SystemFolders& ThisProcessFolders();

}  // namespace dormivo::platform
