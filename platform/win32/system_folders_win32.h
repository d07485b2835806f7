// The real system folders: each call forwards to the Windows call of the same name.
#pragma once

#include "platform/system_folders.h"

namespace dormivo::platform {

class Win32SystemFolders final : public SystemFolders {
 public:
  std::string GetWindowsDirectoryA() override;
  std::string GetCurrentDirectoryA() override;
  std::string GetModuleFileNameA() override;
  std::string GetEnvironmentVariableA(const std::string& name) override;
  int32_t SHGetFolderPathA(WindowHandle owner, int csidl, Handle token, uint32_t flags,
                           std::string* path) override;
};

}  // namespace dormivo::platform
