/*
 * Answers each folder query from the fields of FakeSystemFolders after recording the call and its
 * arguments in calls_, and hands out one shared instance as the process's folders. Every getter
 * returns its stored string unchanged, so a path the test emptied comes back empty, as does an
 * environment variable that was never set.
 */
#include "tests/fakes/fake_system_folders.h"

#include "platform/win_constants.h"

namespace dormivo::fakes {

std::string FakeSystemFolders::GetWindowsDirectoryA() {
  calls_.push_back("GetWindowsDirectoryA()");
  return windows_;
}

std::string FakeSystemFolders::GetCurrentDirectoryA() {
  calls_.push_back("GetCurrentDirectoryA()");
  return current_;
}

std::string FakeSystemFolders::GetModuleFileNameA() {
  calls_.push_back("GetModuleFileNameA()");
  return module_;
}

std::string FakeSystemFolders::GetEnvironmentVariableA(const std::string& name) {
  calls_.push_back("GetEnvironmentVariableA(" + name + ")");
  const auto found = environment_.find(name);
  return found == environment_.end() ? std::string() : found->second;
}

int32_t FakeSystemFolders::SHGetFolderPathA(platform::WindowHandle owner, int csidl,
                                            platform::Handle token, uint32_t flags,
                                            std::string* path) {
  calls_.push_back("SHGetFolderPathA(" + std::to_string(owner) + "," + std::to_string(csidl) + "," +
                   std::to_string(token) + "," + std::to_string(flags) + ")");
  // Only CSIDL_PROFILE with a non-empty profile succeeds; any other folder id gets E_FAIL and
  // *path is left untouched.
  if (csidl != win::kCsidlProfile || profile_.empty())
    return win::kEFail;
  *path = profile_;
  return 0;
}

}  // namespace dormivo::fakes

namespace dormivo::platform {

// The native tests' process runs on the fake installation above.
SystemFolders& ThisProcessFolders() {
  // A function-local static, built on first use and kept for the rest of the test process, so
  // settings and recorded calls from one test stay for the next.
  static fakes::FakeSystemFolders folders;
  return folders;
}

}  // namespace dormivo::platform
