/*
 * Forwards mutex, wait, sleep, tick-count and process-id calls to Windows, casting the opaque
 * Handle to a HANDLE. CreateMutexExA first builds the mutex's security attributes from an SDDL
 * string when one is given.
 */
#include "platform/win32/sync_win32.h"

#include <windows.h>

#include <sddl.h>

namespace dormivo::platform {
namespace {

HANDLE ToWin(Handle h) {
  return reinterpret_cast<HANDLE>(h);
}

}  // namespace

Handle Win32SyncApi::CreateMutexExA(const std::string& securityDescriptor, const std::string& name,
                                    uint32_t flags, uint32_t desiredAccess) {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // An empty descriptor string passes no attributes, so the mutex gets the default security.
  if (!securityDescriptor.empty()) {
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(
            securityDescriptor.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
      return 0;  // the caller learns why from GetLastError
    }
    attributes.lpSecurityDescriptor = descriptor;
  }
  const HANDLE mutex =
      ::CreateMutexExA(descriptor ? &attributes : nullptr, name.empty() ? nullptr : name.c_str(),
                       flags, desiredAccess);
  // LocalFree may overwrite the last error, so the error of CreateMutexExA is saved and restored
  // for the caller.
  if (descriptor) {
    const DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    ::SetLastError(error);
  }
  return reinterpret_cast<Handle>(mutex);
}

uint32_t Win32SyncApi::WaitForSingleObject(Handle handle, uint32_t milliseconds) {
  return ::WaitForSingleObject(ToWin(handle), milliseconds);
}

bool Win32SyncApi::ReleaseMutex(Handle mutex) {
  return ::ReleaseMutex(ToWin(mutex)) != FALSE;
}

bool Win32SyncApi::CloseHandle(Handle handle) {
  return ::CloseHandle(ToWin(handle)) != FALSE;
}

void Win32SyncApi::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

// The 32-bit count wraps around after about 49.7 days.
uint32_t Win32SyncApi::GetTickCount() {
  return ::GetTickCount();
}

uint32_t Win32SyncApi::GetCurrentProcessId() {
  return ::GetCurrentProcessId();
}

}  // namespace dormivo::platform
