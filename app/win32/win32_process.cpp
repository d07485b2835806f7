/*
 * Implements ProcessApi as thin wrappers around Windows calls. The path getters grow their buffers
 * until the name fits, and each returns an empty string when the call fails.
 */
#include "app/win32/win32_process.h"

#include <objbase.h>
#include <windows.h>

#include <vector>

namespace dormivo::win32app {

std::string Win32ProcessApi::GetCommandLineA() {
  const char* line = ::GetCommandLineA();
  return line ? line : "";
}

std::string Win32ProcessApi::GetModuleFileNameA() {
  std::vector<char> path(MAX_PATH);
  while (true) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return {};
    // A truncated name makes GetModuleFileNameA return the buffer size, so only a length below the
    // size means the whole name was copied. Otherwise the buffer doubles and the call repeats.
    if (length < path.size())
      return std::string(path.data(), length);
    path.resize(path.size() * 2);
  }
}

std::u16string Win32ProcessApi::GetModuleFileNameW() {
  std::vector<wchar_t> path(MAX_PATH);
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return {};
    if (length < path.size())
      return std::u16string(reinterpret_cast<const char16_t*>(path.data()), length);
    if (path.size() >= 32768)
      return {};  // longer than any path the system allows
    path.resize(path.size() * 2);
  }
}

std::u16string Win32ProcessApi::GetShortPathNameW(const std::u16string& path) {
  const auto* longPath = reinterpret_cast<const wchar_t*>(path.c_str());
  // With no buffer the call returns the size needed, counting the terminating null. The second
  // call returns the length without it, so a length not below needed means the name changed
  // between the calls.
  const DWORD needed = ::GetShortPathNameW(longPath, nullptr, 0);
  if (needed == 0)
    return {};
  std::vector<wchar_t> shortPath(needed);
  const DWORD length = ::GetShortPathNameW(longPath, shortPath.data(), needed);
  if (length == 0 || length >= needed)
    return {};
  return std::u16string(reinterpret_cast<const char16_t*>(shortPath.data()), length);
}

int32_t Win32ProcessApi::CoInitialize() {
  return static_cast<int32_t>(::CoInitialize(nullptr));
}

void Win32ProcessApi::CoUninitialize() {
  ::CoUninitialize();
}

void Win32ProcessApi::ExitProcess(uint32_t exitCode) {
  ::ExitProcess(exitCode);
}

}  // namespace dormivo::win32app
