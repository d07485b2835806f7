// Named mutexes, waiting and the tick count, as the log step uses them to take its turn among
// the executors that share one log. Each call mirrors the Windows call of the same name with its
// arguments, so a test can check exactly what was asked and the real layer stays a thin
// forwarder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace dormivo::platform {

class SyncApi {
 public:
  virtual ~SyncApi() = default;

  // Creates the mutex of that name, not owned, with the security descriptor given in the
  // system's descriptor language (SDDL; empty: the default security of the caller), or opens it
  // with `desiredAccess` when it exists already; 0 (NULL) on failure, for example when it exists
  // and this user may not open it with that access.
  virtual Handle CreateMutexExA(const std::string& securityDescriptor, const std::string& name,
                                uint32_t flags, uint32_t desiredAccess) = 0;
  // Waits until the object is signalled or `milliseconds` have passed; kWaitObject0,
  // kWaitAbandoned (a mutex whose owner ended without releasing it: the caller owns it now),
  // kWaitTimeout or kWaitFailed.
  virtual uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) = 0;
  virtual bool ReleaseMutex(Handle mutex) = 0;
  virtual bool CloseHandle(Handle handle) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Milliseconds since the system started; wraps to 0 after about 49.7 days.
  virtual uint32_t GetTickCount() = 0;
  // The calling process's identifier: no two running processes share one, which is what keeps
  // the files of two executors that write at the same time apart.
  virtual uint32_t GetCurrentProcessId() = 0;
};

}  // namespace dormivo::platform
