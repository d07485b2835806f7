#include "platform/win32/system_folders_win32.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace dormivo::platform {
namespace {

// The text a call writes into a buffer of `size` characters and reports the length of: the call
// answers with the characters written (without the NUL), with the size it needs (with the NUL)
// when the buffer is too small, or with 0 on failure. The buffer grows until the text fits.
template <typename Call>
std::string GrowingText(Call call) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (int tries = 0; tries < 8; ++tries) {
    const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
      return {};
    if (length < buffer.size())
      return std::string(buffer.data(), length);
    buffer.resize(length + 1);
  }
  return {};
}

}  // namespace

std::string Win32SystemFolders::GetWindowsDirectoryA() {
  return GrowingText([](char* text, DWORD size) { return ::GetWindowsDirectoryA(text, size); });
}

std::string Win32SystemFolders::GetCurrentDirectoryA() {
  return GrowingText([](char* text, DWORD size) { return ::GetCurrentDirectoryA(size, text); });
}

std::string Win32SystemFolders::GetModuleFileNameA() {
  // A path cut off to the buffer is written without error on some systems and with
  // ERROR_INSUFFICIENT_BUFFER on others; either way the length equals the size, and the buffer
  // grows.
  std::vector<char> buffer(MAX_PATH + 1);
  for (int tries = 0; tries < 8; ++tries) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), size);
    if (length == 0)
      return {};
    if (length < size)
      return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
  return {};
}

std::string Win32SystemFolders::GetEnvironmentVariableA(const std::string& name) {
  return GrowingText([&name](char* text, DWORD size) {
    return ::GetEnvironmentVariableA(name.c_str(), text, size);
  });
}

int32_t Win32SystemFolders::SHGetFolderPathA(WindowHandle owner, int csidl, Handle token,
                                             uint32_t flags, std::string* path) {
  char text[MAX_PATH + 1] = {};
  const HRESULT result = ::SHGetFolderPathA(reinterpret_cast<HWND>(owner), csidl,
                                            reinterpret_cast<HANDLE>(token), flags, text);
  if (SUCCEEDED(result))
    *path = text;
  return result;
}

SystemFolders& ThisProcessFolders() {
  static Win32SystemFolders folders;
  return folders;
}

}  // namespace dormivo::platform
