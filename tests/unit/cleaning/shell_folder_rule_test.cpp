// The rule that decides whether a registered Recent or Templates folder is emptied: a folder
// that cannot be the user's own is never walked, and the user's own are emptied as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaning/shell_folder_rule.h"
#include "cleaning/uFunction.h"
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
    const std::optional<FolderPath> parsed = ParseFolderPath(row.path);
    ASSERT_EQ(parsed.has_value(), row.text != nullptr);
    if (parsed) {
      EXPECT_EQ(parsed->Text(), row.text);
    }
  }
}

}  // namespace
}  // namespace dormivo
