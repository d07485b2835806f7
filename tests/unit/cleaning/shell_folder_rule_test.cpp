// The rule that decides whether a registered Recent or Templates folder is emptied: a folder
// that cannot be the user's own is never walked, and the user's own are emptied as before.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cleaning/shell_folder_rule.h"
#include "cleaning/uFunction.h"
#include "platform/ansi_text.h"
#include "platform/forwarding_file_system.h"
#include "tests/unit/cleaning/cleaning_fakes.h"

namespace dormivo {
namespace {

using testing::CleaningFakes;
using testing::kShellFoldersPath;

// Files in and around every folder the rule keeps apart: the drive root, the Windows folder,
// the profile, the executor's folder and a current folder on another drive.
void FillMachine(CleaningFakes& f) {
  for (const char* file :
       {"C:\\root.txt", "C:\\Windows\\win.ini", "C:\\Windows\\System32\\cmd.exe",
        "C:\\Users\\Me\\ntuser.dat", "C:\\Users\\Me\\Recent\\report.lnk",
        "C:\\Users\\Me\\Templates\\letter.dot", "C:\\Users\\Other\\mail.txt",
        "C:\\Program Files\\Dormivo\\Settings.dat", "C:\\Program Files\\Dormivo\\Log.dat",
        "D:\\Work\\Today\\draft.doc", "D:\\Recent\\a.lnk"}) {
    f.files.AddFile(file);
  }
}

std::vector<std::string> Searches(const CleaningFakes& f) {
  return f.files.CallsOf("FindFirstFileA");
}

// A double-byte code page with the lead bytes of Japanese Windows (932). Its trail bytes include
// "\\" (0x5C), "|" (0x7C) and the letters: "\x95\\" is one character, and so are "\x83\x41" and
// "\x83\x61", two different ones.
class LeadBytesOf932 final : public platform::AnsiText {
 public:
  std::string CharUpperBuffA(std::string text) const override {
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])))
        ++i;
      else if (text[i] >= 'a' && text[i] <= 'z')
        text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return text;
  }
  bool IsDBCSLeadByte(unsigned char b) const override {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  }
};

// Names whose second byte is a separator, a letter or a character no single-byte name holds.
#define HYOU "\x95\\"       // a character ending in "\\"
#define SO "\x83\\"         // another one
#define UPPER_A "\x83\x41"  // a character ending in the letter "A"
#define LOWER_A "\x83\x61"  // a different character ending in "a"
#define PO "\x83|"          // a character ending in "|"

TEST(ShellFolderRule, WalksOnlyAFolderThatCanBeTheUsersOwn) {
  struct Row {
    const char* value;
    const char* walked;  // the first search the walk makes; nullptr: the folder is not walked
  };
  const Row rows[] = {
      // Not absolute, or a root.
      {"C:\\", nullptr},
      {"C:", nullptr},
      {"c:/", nullptr},
      {"C:\\\\", nullptr},
      {"\\", nullptr},
      {"\\Users\\Me\\Recent", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"..\\x", nullptr},
      {"Recent", nullptr},
      {"C:Recent", nullptr},
      {"%USERPROFILE%\\Recent", nullptr},
      {"C:\\Users\\Me\\Recent\\..\\..\\..", nullptr},
      {"C:\\..\\..", nullptr},
      {"\\\\server\\share", nullptr},
      {"\\\\server\\share\\", nullptr},
      {"\\\\server\\share\\.", nullptr},
      {"\\\\server", nullptr},
      {"\\\\?\\C:\\Users\\Me\\Recent", nullptr},
      {"\\\\.\\C:\\Users\\Me\\Recent", nullptr},
      // Names that no folder has.
      {"C:\\Users\\Me\\Rec*nt", nullptr},
      {"C:\\Users\\Me\\Recent:stream", nullptr},
      {"C:\\Users\\Me\\...\\Recent", nullptr},
      // The profile, and the folders above it.
      {"C:\\Users\\Me", nullptr},
      {"c:\\USERS\\me\\", nullptr},
      {"C:\\Users\\Me\\Recent\\..", nullptr},
      {"C:\\Users", nullptr},
      // The Windows folder, the folders inside it (System32 is also the current folder).
      {"C:\\Windows", nullptr},
      {"C:\\WINDOWS. \\", nullptr},
      {"C:\\Windows\\System32", nullptr},
      {"C:\\Windows\\Temp\\Recent", nullptr},
      // The executor's folder, and the folder above it.
      {"C:\\Program Files\\Dormivo", nullptr},
      {"C:/program files/dormivo/", nullptr},
      {"C:\\Program Files", nullptr},
      // The user's own folders: in the profile, on another drive, on a share.
      {"C:\\Users\\Me\\Recent", "C:\\Users\\Me\\Recent\\*.*"},
      {"C:\\Users\\Me\\Recent\\", "C:\\Users\\Me\\Recent\\*.*"},
      {"c:/Users/Me/./Templates/../Recent", "C:\\Users\\Me\\Recent\\*.*"},
      {"C:\\Users\\Me\\AppData\\Roaming\\Microsoft\\Windows\\Recent",
       "C:\\Users\\Me\\AppData\\Roaming\\Microsoft\\Windows\\Recent\\*.*"},
      {"C:\\Users\\Other", "C:\\Users\\Other\\*.*"},
      {"C:\\Program Files\\Dormivo\\Recent", "C:\\Program Files\\Dormivo\\Recent\\*.*"},
      {"D:\\Recent", "D:\\Recent\\*.*"},
      {"\\\\server\\share\\Me\\Recent", "\\\\server\\share\\Me\\Recent\\*.*"},
  };
  for (const char* name : {"Recent", "Templates"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(name) + " = " + row.value);
      CleaningFakes f;
      FillMachine(f);
      f.registry.SetString(kShellFoldersPath, name, row.value);
      const std::vector<std::string> before = f.files.Paths();
      ExecutorSettings settings;
      settings.DocList = settings.TempFolder = true;
      CleaningStage(f.platform, 0, settings);
      if (row.walked == nullptr) {
        EXPECT_TRUE(f.files.Calls().empty());
        EXPECT_EQ(f.files.Paths(), before);
      } else {
        ASSERT_EQ(Searches(f).size(), 1u);
        EXPECT_EQ(Searches(f).front(), "FindFirstFileA(" + std::string(row.walked) + ")");
      }
    }
  }
}

TEST(ShellFolderRule, ARefusedFolderLeavesItsStepAloneAndTheNextStepRuns) {
  CleaningFakes f;
  FillMachine(f);
  f.registry.SetString(kShellFoldersPath, "Recent", "C:\\");
  f.registry.SetString(kShellFoldersPath, "Templates", "C:\\Users\\Me\\Templates");
  f.files.AddFile("C:\\Users\\Me\\Templates\\.keep");
  f.files.AddFile("C:\\Users\\Me\\Templates\\old\\memo.dot", "", 0x21);  // read-only
  ExecutorSettings settings;
  settings.DocList = settings.TempFolder = true;
  EXPECT_NO_THROW(CleaningStage(f.platform, 0, settings));
  EXPECT_EQ(Searches(f).front(), "FindFirstFileA(C:\\Users\\Me\\Templates\\*.*)");
  EXPECT_FALSE(f.files.Exists("C:\\Users\\Me\\Templates\\letter.dot"));
  EXPECT_TRUE(f.files.Exists("C:\\Users\\Me\\Templates"));
  EXPECT_TRUE(f.files.Exists("C:\\Users\\Me\\Templates\\.keep"));
  EXPECT_TRUE(f.files.Exists("C:\\Users\\Me\\Templates\\old\\memo.dot"));
  for (const char* kept :
       {"C:\\root.txt", "C:\\Windows\\win.ini", "C:\\Users\\Me\\ntuser.dat",
        "C:\\Users\\Me\\Recent\\report.lnk", "C:\\Program Files\\Dormivo\\Settings.dat"}) {
    EXPECT_TRUE(f.files.Exists(kept)) << kept;
  }
  EXPECT_EQ(f.files.OpenHandleCount(), 0u);
  EXPECT_EQ(f.registry.OpenKeyCount(), 0u);
}

TEST(ShellFolderRule, ComparesWithTheFoldersTheSystemGivesAndWalksNothingWhenOneIsUnknown) {
  struct Row {
    const char* name;
    void (*change)(fakes::FakeSystemFolders&);
    const char* value;
    bool walked;
  };
  const Row rows[] = {
      {"as installed", [](fakes::FakeSystemFolders&) {}, "D:\\Recent", true},
      {"Windows folder elsewhere",
       [](fakes::FakeSystemFolders& s) { s.SetWindowsDirectory("D:\\WinNT"); }, "D:\\WinNT\\Recent",
       false},
      {"Windows folder given with a trailing backslash",
       [](fakes::FakeSystemFolders& s) { s.SetWindowsDirectory("D:\\WinNT\\"); }, "D:\\WinNT",
       false},
      {"Windows folder unknown", [](fakes::FakeSystemFolders& s) { s.SetWindowsDirectory(""); },
       "D:\\Recent", false},
      {"Windows folder not absolute",
       [](fakes::FakeSystemFolders& s) { s.SetWindowsDirectory("Windows"); }, "D:\\Recent", false},
      {"executor elsewhere",
       [](fakes::FakeSystemFolders& s) { s.SetModuleFileName("D:\\Tools\\Notifier.exe"); },
       "D:\\Tools", false},
      {"executor given with the long-path prefix",
       [](fakes::FakeSystemFolders& s) { s.SetModuleFileName("\\\\?\\D:\\Tools\\Notifier.exe"); },
       "D:\\Tools", false},
      {"executor on a share",
       [](fakes::FakeSystemFolders& s) {
         s.SetModuleFileName("\\\\?\\UNC\\server\\apps\\Dormivo\\Notifier.exe");
       },
       "\\\\server\\apps\\Dormivo", false},
      {"executor unknown", [](fakes::FakeSystemFolders& s) { s.SetModuleFileName(""); },
       "D:\\Recent", false},
      {"current folder elsewhere",
       [](fakes::FakeSystemFolders& s) { s.SetCurrentDirectory("D:\\Work\\Today"); }, "D:\\Work",
       false},
      {"current folder is the one registered",
       [](fakes::FakeSystemFolders& s) { s.SetCurrentDirectory("D:\\Recent"); }, "D:\\Recent",
       false},
      {"current folder a drive root",
       [](fakes::FakeSystemFolders& s) { s.SetCurrentDirectory("D:\\"); }, "D:\\Recent", true},
      {"current folder unknown", [](fakes::FakeSystemFolders& s) { s.SetCurrentDirectory(""); },
       "D:\\Recent", false},
      {"profile of the token alone",
       [](fakes::FakeSystemFolders& s) { s.SetEnvironmentVariable("USERPROFILE", ""); },
       "D:\\Recent", true},
      {"profile of USERPROFILE alone", [](fakes::FakeSystemFolders& s) { s.SetProfileFolder(""); },
       "D:\\Recent", true},
      {"USERPROFILE differs from the token's profile",
       [](fakes::FakeSystemFolders& s) { s.SetEnvironmentVariable("USERPROFILE", "D:\\Home"); },
       "D:\\Home", false},
      {"token's profile differs from USERPROFILE",
       [](fakes::FakeSystemFolders& s) { s.SetProfileFolder("D:\\Home"); }, "D:\\Home", false},
      {"profile unknown",
       [](fakes::FakeSystemFolders& s) {
         s.SetProfileFolder("");
         s.SetEnvironmentVariable("USERPROFILE", "");
       },
       "D:\\Recent", false},
      {"profile known only as a relative path",
       [](fakes::FakeSystemFolders& s) {
         s.SetProfileFolder("");
         s.SetEnvironmentVariable("USERPROFILE", "Me");
       },
       "D:\\Recent", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CleaningFakes f;
    FillMachine(f);
    row.change(f.folders);
    f.registry.SetString(kShellFoldersPath, "Recent", row.value);
    ExecutorSettings settings;
    settings.DocList = true;
    CleaningStage(f.platform, 0, settings);
    EXPECT_EQ(!Searches(f).empty(), row.walked);
    const std::vector<std::string> asked = {
        "GetWindowsDirectoryA()",
        "SHGetFolderPathA(0,40,0,0)",
        "GetEnvironmentVariableA(USERPROFILE)",
        "GetModuleFileNameA()",
        "GetCurrentDirectoryA()",
    };
    EXPECT_EQ(f.folders.Calls(), asked);
  }
}

TEST(ShellFolderRule, ReadsTheDoubleByteCharactersOfTheCodePageWhole) {
  struct Row {
    const char* value;
    const char* walked;  // the first search the walk makes; nullptr: the folder is not walked
  };
  // The profile, the Windows folder and the executor's folder have names whose second byte is
  // "\\" or a letter.
  const Row rows[] = {
      // The user's own folders, walked as written, trail bytes "\\" kept.
      {"C:\\Users\\" HYOU "\\Recent", "C:\\Users\\" HYOU "\\Recent\\*.*"},
      {"C:\\Users\\" HYOU "\\Recent\\", "C:\\Users\\" HYOU "\\Recent\\*.*"},
      {"C:\\Users\\" HYOU "\\" SO, "C:\\Users\\" HYOU "\\" SO "\\*.*"},
      {"C:/Users/" HYOU "/" SO "/", "C:\\Users\\" HYOU "\\" SO "\\*.*"},
      {"C:\\Users\\" HYOU "\\" PO, "C:\\Users\\" HYOU "\\" PO "\\*.*"},
      {"C:\\Users\\" HYOU "\\" SO " .", "C:\\Users\\" HYOU "\\" SO "\\*.*"},
      {"\\\\" HYOU "\\" SO "\\Recent", "\\\\" HYOU "\\" SO "\\Recent\\*.*"},
      // Beside the Windows folder, not in it.
      {"D:\\" HYOU "Recent", "D:\\" HYOU "Recent\\*.*"},
      // Beside the executor's folder: a trail byte "a" is not the trail byte "A".
      {"E:\\" LOWER_A, "E:\\" LOWER_A "\\*.*"},
      {"E:\\" LOWER_A "\\Recent", "E:\\" LOWER_A "\\Recent\\*.*"},
      // The profile and the folders above it.
      {"C:\\Users\\" HYOU, nullptr},
      {"c:\\users\\" HYOU "\\", nullptr},
      {"C:\\Users\\" HYOU "\\Recent\\..", nullptr},
      {"C:\\Users\\" HYOU ". ", nullptr},
      {"C:\\Users", nullptr},
      // The Windows folder and the folders inside it.
      {"D:\\" HYOU, nullptr},
      {"d:/" HYOU "/", nullptr},
      {"D:\\" HYOU "\\System32", nullptr},
      {"D:\\" HYOU "\\" SO "\\Recent", nullptr},
      // The executor's folder, written as the system gives it and in other letters around it.
      {"E:\\" UPPER_A, nullptr},
      {"e:\\" UPPER_A "\\", nullptr},
  };
  for (const char* name : {"Recent", "Templates"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(name) + " = " + row.value);
      CleaningFakes f;
      f.folders.SetWindowsDirectory("D:\\" HYOU);
      f.folders.SetCurrentDirectory("D:\\" HYOU "\\System32");
      f.folders.SetProfileFolder("C:\\Users\\" HYOU);
      f.folders.SetEnvironmentVariable("USERPROFILE", "C:\\Users\\" HYOU "\\");
      f.folders.SetModuleFileName("E:\\" UPPER_A "\\Notifier.exe");
      for (const char* file :
           {"C:\\Users\\" HYOU "\\ntuser.dat", "C:\\Users\\" HYOU "\\Recent\\a.lnk",
            "D:\\" HYOU "\\win.ini", "D:\\" HYOU "\\System32\\cmd.exe",
            "E:\\" UPPER_A "\\Settings.dat", "E:\\" LOWER_A "\\Recent\\b.lnk"}) {
        f.files.AddFile(file);
      }
      const LeadBytesOf932 codePage;
      CleaningPlatform platform{f.shell, f.urlCache, f.registry, f.com,
                                f.files, f.folders,  codePage};
      f.registry.SetString(kShellFoldersPath, name, row.value);
      const std::vector<std::string> before = f.files.Paths();
      ExecutorSettings settings;
      settings.DocList = settings.TempFolder = true;
      CleaningStage(platform, 0, settings);
      if (row.walked == nullptr) {
        EXPECT_TRUE(f.files.Calls().empty());
        EXPECT_EQ(f.files.Paths(), before);
      } else {
        // Every row is checked, whether or not an earlier one failed.
        const std::vector<std::string> searches = Searches(f);
        EXPECT_EQ(searches.empty() ? "no walk" : searches.front(),
                  "FindFirstFileA(" + std::string(row.walked) + ")");
      }
    }
  }
}

// The fake file system splits its paths at every "\\" byte, as a single-byte code page does. This
// view of it shows the folders it stores as "hyou" and "so" under the double-byte names HYOU and
// SO, which end in "\\", and records the paths the walk names as the walk names them.
class DoubleByteNames final : public platform::ForwardingFileSystem {
 public:
  explicit DoubleByteNames(fakes::FakeFileSystem& files) : ForwardingFileSystem(files) {}
  std::vector<std::string> calls;

  platform::Handle FindFirstFileA(const std::string& pattern, platform::FindData* data) override {
    calls.push_back("FindFirstFileA(" + pattern + ")");
    const platform::Handle search = ForwardingFileSystem::FindFirstFileA(Stored(pattern), data);
    data->name = Shown(data->name);
    return search;
  }
  bool FindNextFileA(platform::Handle search, platform::FindData* data) override {
    const bool found = ForwardingFileSystem::FindNextFileA(search, data);
    data->name = Shown(data->name);
    return found;
  }
  bool DeleteFileA(const std::string& path) override {
    calls.push_back("DeleteFileA(" + path + ")");
    return ForwardingFileSystem::DeleteFileA(Stored(path));
  }
  bool RemoveDirectoryA(const std::string& path) override {
    calls.push_back("RemoveDirectoryA(" + path + ")");
    return ForwardingFileSystem::RemoveDirectoryA(Stored(path));
  }

 private:
  static std::string Stored(std::string path) {
    for (const auto& [shown, stored] : {std::pair{HYOU, "hyou"}, std::pair{SO, "so"}}) {
      for (size_t at = path.find(shown); at != std::string::npos; at = path.find(shown, at))
        path.replace(at, 2, stored);
    }
    return path;
  }
  static std::string Shown(const std::string& name) {
    return name == "hyou" ? HYOU : name == "so" ? SO : name;
  }
};

TEST(ShellFolderRule, WalksTheUsersOwnFolderWithNamesEndingInASecondByteBackslash) {
  CleaningFakes f;
  f.folders.SetProfileFolder("C:\\Users\\" HYOU);
  f.folders.SetEnvironmentVariable("USERPROFILE", "C:\\Users\\" HYOU);
  f.files.AddFile("C:\\Users\\hyou\\ntuser.dat");
  f.files.AddFile("C:\\Users\\hyou\\so\\a.lnk");
  f.files.AddFile("C:\\Users\\hyou\\so\\hyou\\b.lnk");
  f.files.AddFile("C:\\Users\\hyou\\so.txt");
  DoubleByteNames files(f.files);
  const LeadBytesOf932 codePage;
  CleaningPlatform platform{f.shell, f.urlCache, f.registry, f.com, files, f.folders, codePage};
  const std::string recent = "C:\\Users\\" HYOU "\\" SO;
  f.registry.SetString(kShellFoldersPath, "Recent", recent + "\\");
  ExecutorSettings settings;
  settings.DocList = true;
  CleaningStage(platform, 0, settings);
  // Every path the walk names is the folder's own, byte for byte.
  const std::vector<std::string> calls = {
      "FindFirstFileA(" + recent + "\\*.*)",
      "DeleteFileA(" + recent + "\\a.lnk)",
      "FindFirstFileA(" + recent + "\\" HYOU "\\*.*)",
      "DeleteFileA(" + recent + "\\" HYOU "\\b.lnk)",
      "RemoveDirectoryA(" + recent + "\\" HYOU ")",
  };
  EXPECT_EQ(files.calls, calls);
  EXPECT_EQ(f.files.Paths(),
            (std::vector<std::string>{"C:\\Users", "C:\\Users\\hyou", "C:\\Users\\hyou\\ntuser.dat",
                                      "C:\\Users\\hyou\\so", "C:\\Users\\hyou\\so.txt"}));
  EXPECT_EQ(f.files.OpenHandleCount(), 0u);
}

TEST(ParseFolderPath, GivesTheRootAndTheNamesAsWindowsReadsThem) {
  struct Row {
    const char* path;
    const char* text;  // nullptr: no absolute path
  };
  const Row rows[] = {
      {"C:\\Users\\Me\\Recent", "C:\\Users\\Me\\Recent"},
      {"c:/users//me/./recent/", "C:\\users\\me\\recent"},
      {"C:\\a\\b\\..\\..\\..\\c", "C:\\c"},
      {"C:\\Windows. .\\System32", "C:\\Windows\\System32"},
      {"C:\\", "C:"},
      {"\\\\Server\\Share\\x\\..", "\\\\Server\\Share"},
      {"//server/share/Me", "\\\\server\\share\\Me"},
      {"", nullptr},
      {"C:", nullptr},
      {"C:x", nullptr},
      {"1:\\x", nullptr},
      {"\\x", nullptr},
      {"\\\\\\server\\share\\x", nullptr},
      {"\\\\server\\\\share\\x", nullptr},
      {"\\\\?\\C:\\x", nullptr},
      {"C:\\x\\a|b", nullptr},
      {"C:\\x\\\ttab", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::optional<FolderPath> parsed = ParseFolderPath(row.path, platform::AsciiText());
    ASSERT_EQ(parsed.has_value(), row.text != nullptr);
    if (parsed) {
      EXPECT_EQ(parsed->Text(), row.text);
    }
  }
}

TEST(ParseFolderPath, ReadsADoubleByteCharacterAsOneCharacter) {
  struct Row {
    const char* path;
    const char* text;  // nullptr: no absolute path
  };
  const Row rows[] = {
      {"C:\\" HYOU, "C:\\" HYOU},
      {"C:\\" HYOU "\\\\" SO "\\", "C:\\" HYOU "\\" SO},
      {"C:\\" HYOU "\\..\\" SO, "C:\\" SO},
      {"C:\\" HYOU ". .", "C:\\" HYOU},
      {"C:\\x\\" PO, "C:\\x\\" PO},
      {"C:\\" UPPER_A "\\" LOWER_A, "C:\\" UPPER_A "\\" LOWER_A},
      {"\\\\" HYOU "\\" SO "\\x", "\\\\" HYOU "\\" SO "\\x"},
      {"C:\\x\\\x95", "C:\\x\\\x95"},  // a lead byte with nothing after it is a byte of its own
      {"C:\\x\\a|" HYOU, nullptr},
      {"\\\\" HYOU "\\\\" SO "\\x", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::optional<FolderPath> parsed = ParseFolderPath(row.path, LeadBytesOf932());
    ASSERT_EQ(parsed.has_value(), row.text != nullptr);
    if (parsed) {
      EXPECT_EQ(parsed->Text(), row.text);
    }
  }
}

}  // namespace
}  // namespace dormivo
