// The rule that keeps the Recent and Templates steps off folders that cannot be the user's own,
// through the real Windows layer: the folders the system gives (Windows folder, profile, the
// running program's folder, the current folder) stop the walk in this process, and Notifier.exe,
// started as the scheduler starts it, leaves every file outside the registered folder in place.
// The files that must survive lie on a drive of their own: a drive letter the test links to a
// scratch folder, so that a walk that went wrong could reach nothing else. Values naming the drive
// root C:, the profile and the Windows folder go to Notifier.exe only in a throwaway Wine prefix
// of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cleaning/uFunction.h"
#include "platform/forwarding_file_system.h"
#include "platform/win32/com_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/system_folders_win32.h"
#include "platform/win32/url_cache_win32.h"
#include "tests/wine/wine_support.h"

namespace dormivo {
namespace {

using winetest::ScratchFolder;

constexpr char kShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string Environment(const char* name) {
  char value[4096] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The host's path for a Windows path (Wine's wine_get_unix_file_name); empty outside Wine.
std::string UnixPath(const std::string& windowsPath) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  const auto convert = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr)
    return {};
  std::wstring wide(windowsPath.size() + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(),
                      static_cast<int>(wide.size()));
  char* unixPath = convert(wide.c_str());
  if (unixPath == nullptr)
    return {};
  std::string result = unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string Parent(const std::string& path) {
  const std::string folder = WithoutTrailingBackslash(path);
  return folder.substr(0, folder.rfind('\\'));
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFile(const std::string& path) {
  const size_t slash = path.rfind('\\');
  for (size_t pos = path.find('\\', 3); pos != std::string::npos && pos <= slash;
       pos = path.find('\\', pos + 1)) {
    CreateDirectoryA(path.substr(0, pos).c_str(), nullptr);
  }
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(handle, "data", 4, &written, nullptr);
  CloseHandle(handle);
}

// Sets a value under the current user's Shell Folders key and puts the old one back.
class ShellFolderValue {
 public:
  ShellFolderValue(const char* name, const std::string& path) : name_(name) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
      old_.emplace(size, '\0');
      RegQueryValueExA(key, name, nullptr, &type_, reinterpret_cast<BYTE*>(old_->data()), &size);
    }
    set_ = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  ~ShellFolderValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
      return;
    if (old_) {
      RegSetValueExA(key, name_, 0, type_, reinterpret_cast<const BYTE*>(old_->data()),
                     static_cast<DWORD>(old_->size()));
    } else {
      RegDeleteValueA(key, name_);
    }
    RegCloseKey(key);
  }
  ShellFolderValue(const ShellFolderValue&) = delete;
  ShellFolderValue& operator=(const ShellFolderValue&) = delete;
  bool Set() const { return set_; }

 private:
  const char* name_;
  DWORD type_ = 0;
  std::optional<std::string> old_;
  bool set_ = false;
};

// The process's current folder moved to a folder, and back when this goes (a folder that is the
// current folder cannot be removed).
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    GetCurrentDirectoryA(MAX_PATH, before_);
    set_ = SetCurrentDirectoryA(folder.c_str()) != FALSE;
  }
  ~CurrentFolder() { SetCurrentDirectoryA(before_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  bool Set() const { return set_; }

 private:
  char before_[MAX_PATH] = {};
  bool set_ = false;
};

// The real file system, except that it deletes nothing and finds nothing: it only records the
// searches a walk starts. A walk the rule should have stopped therefore shows, and harms nothing.
class SearchRecorder final : public platform::ForwardingFileSystem {
 public:
  SearchRecorder() : ForwardingFileSystem(real_) {}
  platform::Handle FindFirstFileA(const std::string& pattern, platform::FindData*) override {
    searches.push_back(pattern);
    return platform::kInvalidHandle;
  }
  bool DeleteFileA(const std::string& path) override {
    deletions.push_back(path);
    return false;
  }
  bool RemoveDirectoryA(const std::string& path) override {
    deletions.push_back(path);
    return false;
  }

  std::vector<std::string> searches;
  std::vector<std::string> deletions;

 private:
  platform::Win32FileSystem real_;
};

TEST(ShellFolderRuleOnWindows, SystemFoldersAreWhatTheSystemSays) {
  platform::Win32SystemFolders folders;
  char text[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(text, MAX_PATH), 0u);
  EXPECT_EQ(folders.GetWindowsDirectoryA(), text);
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, text), 0u);
  EXPECT_EQ(folders.GetCurrentDirectoryA(), text);
  EXPECT_EQ(folders.GetModuleFileNameA(), winetest::ProgramFolder() + "wine_tests.exe");
  EXPECT_EQ(folders.GetEnvironmentVariableA("USERPROFILE"), Environment("USERPROFILE"));
  EXPECT_EQ(folders.GetEnvironmentVariableA("DORMIVO_NOT_SET_ANYWHERE"), "");
  std::string profile;
  EXPECT_EQ(folders.SHGetFolderPathA(0, 0x0028 /* CSIDL_PROFILE */, 0, 0, &profile), S_OK);
  EXPECT_FALSE(profile.empty());
  // A path longer than MAX_PATH comes back whole.
  const std::string longValue(600, 'x');
  ASSERT_TRUE(SetEnvironmentVariableA("DORMIVO_LONG", longValue.c_str()));
  EXPECT_EQ(folders.GetEnvironmentVariableA("DORMIVO_LONG"), longValue);
  SetEnvironmentVariableA("DORMIVO_LONG", nullptr);
}

TEST(ShellFolderRuleOnWindows, TheRealSystemFoldersKeepTheWalkOffRootsAndSystemFolders) {
  ScratchFolder here, own;
  const CurrentFolder moved(here.Path());
  ASSERT_TRUE(moved.Set());
  char windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  std::string profile;
  platform::Win32SystemFolders folders;
  ASSERT_EQ(folders.SHGetFolderPathA(0, 0x0028, 0, 0, &profile), S_OK);
  const std::string executor = WithoutTrailingBackslash(winetest::ProgramFolder());
  const std::string current = WithoutTrailingBackslash(here.Path());

  struct Row {
    std::string value;
    bool walked;
  };
  const std::vector<Row> rows = {
      {"C:\\", false},
      {"C:", false},
      {"\\", false},
      {".", false},
      {"..", false},
      {"Recent", false},
      {"%USERPROFILE%\\Recent", false},
      {std::string(windows), false},
      {std::string(windows) + "\\system32", false},
      {profile, false},
      {Parent(profile), false},
      {Environment("USERPROFILE") + "\\", false},
      {executor, false},
      {Parent(executor), false},
      {current, false},
      {Parent(current), false},
      {WithoutTrailingBackslash(own.Path()), true},
      {profile + "\\Recent", true},
  };
  platform::Win32Shell shell;
  platform::Win32UrlCache urlCache;
  platform::Win32Registry registry;
  platform::Win32Com com;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    for (const char* name : {"Recent", "Templates"}) {
      SCOPED_TRACE(name);
      SearchRecorder files;
      CleaningPlatform platform{shell, urlCache, registry, com, files, folders};
      const ShellFolderValue value(name, row.value);
      ASSERT_TRUE(value.Set());
      ExecutorSettings settings;
      (std::strcmp(name, "Recent") == 0 ? settings.DocList : settings.TempFolder) = true;
      CleaningStage(platform, 0, settings);
      if (row.walked) {
        EXPECT_EQ(files.searches,
                  std::vector<std::string>{WithoutTrailingBackslash(row.value) + "\\*.*"});
      } else {
        EXPECT_TRUE(files.searches.empty()) << files.searches.front();
      }
      EXPECT_TRUE(files.deletions.empty());
    }
  }
}

// A drive letter of this prefix linked to a scratch folder (dosdevices\<letter>:), removed again
// at the end; the first letter from D: on that the prefix does not use.
class ScratchDrive {
 public:
  ScratchDrive() {
    const std::string target = UnixPath(folder_.Path());
    const std::string prefix = Environment("WINEPREFIX");
    if (target.empty() || prefix.empty())
      return;
    for (char letter = 'D'; letter <= 'Y'; ++letter) {
      const std::string root = std::string(1, letter) + ":\\";
      if (GetDriveTypeA(root.c_str()) != DRIVE_NO_ROOT_DIR)
        continue;
      link_ = prefix + "/dosdevices/" + static_cast<char>(letter - 'A' + 'a') + ":";
      folder_.WriteFile("drive-mark", "here");
      // A host program's end is not always seen through its process handle: wait for the drive.
      winetest::RunProcess("/bin/ln -s \"" + target + "\" \"" + link_ + "\"", 5000);
      if (winetest::WaitFor([&] { return Exists(root + "drive-mark"); }, 5000))
        root_ = root;
      return;
    }
  }
  ~ScratchDrive() {
    if (link_.empty())
      return;
    winetest::RunProcess("/bin/rm -f \"" + link_ + "\"", 5000);
    if (!root_.empty())
      winetest::WaitFor([&] { return GetDriveTypeA(root_.c_str()) == DRIVE_NO_ROOT_DIR; }, 5000);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;
  // "D:\" or another root; empty when no drive could be made.
  const std::string& Root() const { return root_; }

 private:
  ScratchFolder folder_;
  std::string link_;
  std::string root_;
};

// The calls Wine's relay trace records (the same list as the other end-to-end tests set): the
// actions and the recycle-bin step.
constexpr char kRelayInclude[] =
    "user32.LockWorkStation;user32.ExitWindowsEx;kernel32.SetSystemPowerState;"
    "shell32.SHEmptyRecycleBinA";

// A copy of Notifier.exe in its own folder beside Settings.dat and a file of the user's, started
// from a chosen current folder with Wine's relay trace of its action.
class TracedNotifier {
 public:
  explicit TracedNotifier(const std::string& settings) {
    folder_.WriteFile("Settings.dat", settings);
    folder_.WriteFile("notes.txt", "mine");
    copied_ = CopyFileA((winetest::ProgramFolder() + "Notifier.exe").c_str(),
                        (folder_.Path() + "Notifier.exe").c_str(), FALSE) != FALSE;
  }
  const ScratchFolder& Folder() const { return folder_; }

  // Runs "Notifier.exe <arguments>" in `currentFolder` and waits for its end; its exit code, or
  // -1 when it could not be started or did not end within a minute.
  long Run(const std::string& arguments, const std::string& currentFolder) {
    HKEY key = nullptr;
    if (!copied_ || RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0,
                                    KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return -1;
    }
    RegSetValueExA(key, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(kRelayInclude),
                   sizeof kRelayInclude);
    RegCloseKey(key);
    // The loader that started this program (tests/wine/wine-run.sh exports it): the one of this
    // build's architecture.
    const std::string loader = Environment("WINELOADER");
    const std::string folder = UnixPath(folder_.Path());
    const std::string current = UnixPath(currentFolder);
    for (const std::string& part : {loader, folder, current, arguments}) {
      if (part.empty() || part.find_first_of("'\"") != std::string::npos)
        return -1;
    }
    DeleteFileA((folder_.Path() + "code.txt").c_str());
    std::string command = "Z:\\bin\\sh -c \"cd '" + current + "' && WINEDEBUG=+relay '" + loader +
                          "' '" + folder + "/Notifier.exe' " + arguments + " 2>'" + folder +
                          "/relay.txt'; echo $? >'" + folder + "/code.tmp'; mv '" + folder +
                          "/code.tmp' '" + folder + "/code.txt'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION shell{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &shell)) {
      return -1;
    }
    CloseHandle(shell.hProcess);
    CloseHandle(shell.hThread);
    // The shell's end is not always seen through its process handle: its last command leaves the
    // exit code in the folder.
    if (!winetest::WaitFor([&] { return Exists(folder_.Path() + "code.txt"); }, 60000, 50))
      return -1;
    return std::stol("0" + folder_.ReadFile("code.txt"));
  }
  int TracedCalls(const std::string& function) const {
    const std::string trace = folder_.ReadFile("relay.txt");
    const std::string call = "Call " + function + "(";
    int count = 0;
    for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1))
      ++count;
    return count;
  }

 private:
  ScratchFolder folder_;
  bool copied_ = false;
};

TEST(ShellFolderRuleOnWindows, NotifierLeavesEveryFileOutsideTheRegisteredFolderInPlace) {
  const ScratchDrive drive;
  ASSERT_FALSE(drive.Root().empty()) << "no drive letter could be linked";
  const std::string d = drive.Root();
  // The user's files around the folder that may be emptied, and in it.
  const std::vector<std::string> around = {d + "root.txt", d + "keep\\inner.txt",
                                           d + "Recent\\.keep"};
  const std::vector<std::string> inside = {d + "Recent\\report.lnk", d + "Recent\\sub\\old.lnk"};
  const std::string settings = "[Settings]\r\nNotify=0\r\nNotifyTimer=1\r\n";

  struct Row {
    const char* name;
    const char* valueName;  // Recent or Templates; the other step stays off
    std::string value;      // "<app>" for the executor's own folder
    std::string current;    // the current folder of the run; "<app>" for the executor's own
    bool emptied;
  };
  const std::vector<Row> rows = {
      {"drive root", "Recent", d, "<app>", false},
      {"drive without a backslash", "Templates", d.substr(0, 2), "<app>", false},
      {"the folder above, through ..", "Recent", d + "Recent\\..", "<app>", false},
      {"the current folder as .", "Recent", ".", d + "Recent", false},
      {"a relative name", "Templates", "Recent", d, false},
      {"the executor's folder", "Recent", "<app>", d, false},
      {"a folder on another drive", "Recent", d + "Recent", "<app>", true},
      {"the same, for Templates", "Templates", d + "Recent\\", "<app>", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& file : around) MakeFile(file);
    for (const std::string& file : inside) MakeFile(file);
    const bool recent = std::strcmp(row.valueName, "Recent") == 0;
    TracedNotifier notifier(settings + (recent ? "DocList=1\r\n" : "TempFolder=1\r\n"));
    const std::string app = WithoutTrailingBackslash(notifier.Folder().Path());
    const ShellFolderValue value(row.valueName, row.value == "<app>" ? app : row.value);
    ASSERT_TRUE(value.Set());

    EXPECT_EQ(notifier.Run("6 Cleaned -c", row.current == "<app>" ? app : row.current), 0);

    for (const std::string& file : around) EXPECT_TRUE(Exists(file)) << file;
    for (const std::string& file : inside) EXPECT_EQ(Exists(file), !row.emptied) << file;
    EXPECT_TRUE(Exists(d + "Recent"));
    EXPECT_EQ(notifier.Folder().ReadFile("Settings.dat"),
              settings + (recent ? "DocList=1\r\n" : "TempFolder=1\r\n"));
    EXPECT_EQ(notifier.Folder().ReadFile("notes.txt"), "mine");
    EXPECT_TRUE(Exists(app + "\\Notifier.exe"));
    // The log line was written and the action performed after the stage.
    EXPECT_TRUE(std::regex_match(notifier.Folder().ReadFile("Log.dat"),
                                 std::regex("\\[[^\\]\\r\\n]+\\]Cleaned>Lock Work Station\r\n")))
        << notifier.Folder().ReadFile("Log.dat");
    EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1);
  }
}

// Notifier.exe itself with Recent and Templates naming the drive root C:, the current folder as
// ".", the user's profile and the Windows folder: the folders of the Wine prefix the test runs
// in. Were the rule broken, these runs would empty that prefix, so the test runs only in a
// throwaway prefix of its own (tests/wine/run-in-own-prefix.sh says which through
// DORMIVO_THROWAWAY_PREFIX), never in the one the other tests share.
TEST(ShellFolderRuleInAPrefixOfItsOwn, NotifierLeavesTheDriveRootTheProfileAndWindowsAlone) {
  const std::string prefix = Environment("WINEPREFIX");
  if (prefix.empty() || prefix != Environment("DORMIVO_THROWAWAY_PREFIX"))
    GTEST_SKIP() << "runs only through tests/wine/run-in-own-prefix.sh";
  char text[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(text, MAX_PATH), 0u);
  const std::string windows = WithoutTrailingBackslash(text);
  const std::string profile = WithoutTrailingBackslash(Environment("USERPROFILE"));
  ASSERT_FALSE(profile.empty());
  const std::string drive = windows.substr(0, 3);
  ASSERT_EQ(drive, "C:\\");
  // A file and a folder with a file in each of the folders the values name.
  std::vector<std::string> sentinels;
  for (const std::string& folder : {drive, profile + "\\", windows + "\\"}) {
    sentinels.push_back(folder + "dormivo-sentinel.txt");
    sentinels.push_back(folder + "dormivo-sentinel\\inner.txt");
  }
  const std::string settings =
      "[Settings]\r\nNotify=0\r\nNotifyTimer=1\r\nDocList=1\r\nTempFolder=1\r\n";

  struct Row {
    std::string value;    // of both Recent and Templates
    std::string current;  // the current folder of the run; "<app>" for the executor's own
  };
  const std::vector<Row> rows = {
      {drive, "<app>"},
      {".", drive},
      {profile, "<app>"},
      {windows, "<app>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value + " in " + row.current);
    for (const std::string& file : sentinels) MakeFile(file);
    TracedNotifier notifier(settings);
    const std::string app = WithoutTrailingBackslash(notifier.Folder().Path());
    const ShellFolderValue recent("Recent", row.value);
    const ShellFolderValue templates("Templates", row.value);
    ASSERT_TRUE(recent.Set());
    ASSERT_TRUE(templates.Set());

    EXPECT_EQ(notifier.Run("6 Cleaned -c", row.current == "<app>" ? app : row.current), 0);

    for (const std::string& file : sentinels) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_EQ(notifier.Folder().ReadFile("Settings.dat"), settings);
    EXPECT_EQ(notifier.Folder().ReadFile("notes.txt"), "mine");
    EXPECT_TRUE(Exists(app + "\\Notifier.exe"));
    EXPECT_TRUE(std::regex_match(notifier.Folder().ReadFile("Log.dat"),
                                 std::regex("\\[[^\\]\\r\\n]+\\]Cleaned>Lock Work Station\r\n")))
        << notifier.Folder().ReadFile("Log.dat");
    EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1);
  }
}

// Run with the Japanese ANSI code page (LC_ALL=ja_JP.UTF-8 under Wine), where "\x95\\" (表) and
// "\x83\\" (ソ) are one character each whose second byte is 0x5C, the backslash. The rule and the
// walk take the code page of the running process, and the files are the real ones of a scratch
// folder.
TEST(ShellFolderRuleOnWindows,
     EmptiesAFolderWhoseNamesEndInASecondByteBackslashInTheJapaneseCodePage) {
  if (Environment("DORMIVO_EXPECT_CODE_PAGE") != "932")
    GTEST_SKIP() << "runs with LC_ALL=ja_JP.UTF-8 and DORMIVO_EXPECT_CODE_PAGE=932";
  ASSERT_EQ(GetACP(), 932u);
  const ScratchFolder scratch;
  const std::string hyou = scratch.Path() + "\x95\\";
  const std::string recent = hyou + "\\\x83\\";
  const std::string inner = recent + "\\\x95\\";
  for (const std::string& folder : {hyou, recent, inner})
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder << ": " << GetLastError();
  const auto make = [](const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(handle);
    return handle != INVALID_HANDLE_VALUE;
  };
  const std::vector<std::string> kept = {hyou + "\\keep.txt", hyou + "\\\x83\\.txt"};
  const std::vector<std::string> gone = {recent + "\\a.lnk", inner + "\\b.lnk"};
  for (const std::string& file : kept) ASSERT_TRUE(make(file)) << file;
  for (const std::string& file : gone) ASSERT_TRUE(make(file)) << file;
  // Each name is one character in Windows' own reading: 表 holds ソ and ソ.txt.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((hyou + "\\\x83\\.txt").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "\x83\\.txt");
  FindClose(search);

  platform::Win32Shell shell;
  platform::Win32UrlCache urlCache;
  platform::Win32Registry registry;
  platform::Win32Com com;
  platform::Win32FileSystem files;
  platform::Win32SystemFolders folders;
  CleaningPlatform platform{shell, urlCache, registry, com, files, folders};
  ExecutorSettings settings;
  settings.DocList = true;
  {
    // The current folder written with a trailing backslash: not walked.
    const CurrentFolder moved(hyou);
    ASSERT_TRUE(moved.Set());
    const ShellFolderValue value("Recent", hyou + "\\");
    ASSERT_TRUE(value.Set());
    CleaningStage(platform, 0, settings);
  }
  for (const std::string& file : kept) EXPECT_TRUE(Exists(file)) << file;
  for (const std::string& file : gone) EXPECT_TRUE(Exists(file)) << file;
  {
    const ShellFolderValue value("Recent", recent + "\\");
    ASSERT_TRUE(value.Set());
    CleaningStage(platform, 0, settings);
  }
  for (const std::string& file : kept) EXPECT_TRUE(Exists(file)) << file;
  for (const std::string& file : gone) EXPECT_FALSE(Exists(file)) << file;
  EXPECT_FALSE(Exists(inner));
  EXPECT_TRUE(Exists(recent));
  // Leave the scratch folder as it found itself, so that it can go.
  for (const std::string& file : kept) DeleteFileA(file.c_str());
  RemoveDirectoryA(recent.c_str());
  RemoveDirectoryA(hyou.c_str());
}

}  // namespace
}  // namespace dormivo
