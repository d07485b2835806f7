// The real mutex, wait, tick-count and process-id calls: each forwards to the Windows call of the
// same name.
#pragma once

#include "platform/sync.h"

namespace dormivo::platform {

class Win32SyncApi final : public SyncApi {
 public:
  Handle CreateMutexExA(const std::string& securityDescriptor, const std::string& name,
                        uint32_t flags, uint32_t desiredAccess) override;
  uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) override;
  bool ReleaseMutex(Handle mutex) override;
  bool CloseHandle(Handle handle) override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t GetTickCount() override;
  uint32_t GetCurrentProcessId() override;
};

}  // namespace dormivo::platform
