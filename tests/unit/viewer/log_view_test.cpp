// LogView.exe without its window: the command line, and the export with its exit codes, which
// writes the whole CSV or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_constants.h"
#include "tests/fakes/fake_file_system.h"
#include "viewer/log_view.h"

namespace dormivo::viewer {
namespace {

using fakes::FakeFileSystem;

// The program's path; with no log named, the viewer reads Log.dat in this folder, kBesideLog.
constexpr char kProgram[] = "C:\\App\\LogView.exe";
constexpr char kBesideLog[] = "C:\\App\\Log.dat";
constexpr char kCsv[] = "C:\\Out\\Log.csv";
// Each export starts with this quoted header row ending in CRLF, even when the log is missing.
constexpr char kHeader[] = "\"Date-Time\",\"Event\",\"Command / Description\"\r\n";

TEST(LogViewArgs, ParsesTheFourFormsAndNamesWhatIsWrong) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::string logPath, csvPath;
    bool exportCsv;
    std::string error;
  };
  // An empty logPath means the log beside the program. The switch matches in any case and with '-'
  // as well as '/'. A missing or empty CSV name, a second /csv, an unknown switch, an extra
  // argument and an empty log name each fail with their own message.
  const Row rows[] = {
      {"nothing", {}, true, "", "", false, ""},
      {"a log", {"D:\\Logs\\Log.dat"}, true, "D:\\Logs\\Log.dat", "", false, ""},
      {"export beside", {"/csv", "out.csv"}, true, "", "out.csv", true, ""},
      {"export of a log", {"x.dat", "/csv", "out.csv"}, true, "x.dat", "out.csv", true, ""},
      {"switch in any case, with a dash",
       {"x.dat", "-CSV", "o.csv"},
       true,
       "x.dat",
       "o.csv",
       true,
       ""},
      {"csv without file",
       {"/csv"},
       false,
       "",
       "",
       false,
       "/csv needs the name of the CSV file to write."},
      {"log and csv without file",
       {"x.dat", "/csv"},
       false,
       "",
       "",
       false,
       "/csv needs the name of the CSV file to write."},
      {"empty csv name",
       {"/csv", ""},
       false,
       "",
       "",
       false,
       "/csv needs the name of the CSV file to write."},
      {"csv twice", {"/csv", "/csv"}, false, "", "", false, "/csv is given twice."},
      {"unknown switch",
       {"/print"},
       false,
       "",
       "",
       false,
       "Unknown option \"/print\"; the only option is /csv <file>."},
      {"two logs",
       {"a.dat", "b.dat"},
       false,
       "",
       "",
       false,
       "Unexpected argument \"b.dat\"; the command line is [<log file>] [/csv <CSV file>]."},
      {"one too many",
       {"a.dat", "/csv", "o.csv", "more"},
       false,
       "",
       "",
       false,
       "Unexpected argument \"more\"; the command line is [<log file>] [/csv <CSV file>]."},
      {"empty log name", {""}, false, "", "", false, "The name of the log file is empty."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ParsedArgs parsed = ParseLogViewArgs(row.args);
    EXPECT_EQ(parsed.ok, row.ok);
    EXPECT_EQ(parsed.error, row.error);
    // The parsed fields are checked only on success.
    if (row.ok) {
      EXPECT_EQ(parsed.args.logPath, row.logPath);
      EXPECT_EQ(parsed.args.exportCsv, row.exportCsv);
      EXPECT_EQ(parsed.args.csvPath, row.csvPath);
    }
  }
}

// Shift JIS's lead bytes, for a folder name whose second byte is a backslash (0x5C), as in
// "\x95\x5C" (a kanji).
class ShiftJisText final : public platform::AnsiText {
 public:
  // Uppercasing is the identity, so the test bytes, 0x95 among them, reach FolderOf unchanged.
  std::string CharUpperBuffA(std::string text) const override { return text; }
  // Makes 0x95 a lead byte, so a 0x5C after it is read as its second byte and not as a separator.
  bool IsDBCSLeadByte(unsigned char b) const override {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  }
};

// The last backslash, or a drive's colon, ends the folder and is kept in it; with neither, the
// folder is empty.
TEST(LogViewFolder, IsThePartUpToTheLastSeparator) {
  const platform::AsciiText ascii;
  EXPECT_EQ(FolderOf("C:\\App\\LogView.exe", ascii), "C:\\App\\");
  EXPECT_EQ(FolderOf("C:LogView.exe", ascii), "C:");
  EXPECT_EQ(FolderOf("LogView.exe", ascii), "");
}

TEST(LogViewFolder, StepsOverDoubleByteCharactersWhoseSecondByteIsABackslash) {
  struct Row {
    const char* name;
    std::string program;
    std::string folder;
  };
  // In the first row the 0x5C right after 0x95 belongs to the character and the next backslash is
  // the separator. In the second row the last 0x5C is inside the character, so the folder ends at
  // "C:\App\".
  const Row rows[] = {
      {"the folder's name ends in such a character", "C:\\\x95\\\\LogView.exe", "C:\\\x95\\\\"},
      {"the program's name holds one", "C:\\App\\\x95\\.exe", "C:\\App\\"},
      {"a folder's name is only such a character", "D:\\\x95\\\\sub\\LogView.exe",
       "D:\\\x95\\\\sub\\"},
  };
  const ShiftJisText shiftJis;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FolderOf(row.program, shiftJis), row.folder);
  }
}

TEST(LogViewFolder, HoldsTheLogOfAProgramWhoseNameEndsInADoubleByteBackslash) {
  // "C:\App\<kanji whose second byte is 0x5C>.exe": its log is C:\App\Log.dat, not Log.dat in
  // a folder cut at the character's second byte.
  FakeFileSystem fs;
  fs.AddFolder("C:\\App");
  std::string shown;
  LogViewHooks hooks;
  hooks.showWindow = [&](const std::string& path) {
    shown = path;
    return 0;
  };
  // With no arguments the window is shown for Log.dat in the folder that FolderOf gives under the
  // Shift JIS rules.
  EXPECT_EQ(RunLogView(fs, "C:\\App\\\x95\\.exe", {}, hooks, ShiftJisText()), 0);
  EXPECT_EQ(shown, "C:\\App\\Log.dat");
}

class LogView : public ::testing::Test {
 protected:
  LogView() {
    fs_.AddFolder("C:\\App");
    fs_.AddFolder("C:\\Out");
    // Each hook records its argument; the 0 that showWindow returns becomes Run's exit code.
    hooks_.showWindow = [this](const std::string& path) {
      windows_.push_back(path);
      return 0;
    };
    hooks_.reportError = [this](const std::string& text) { errors_.push_back(text); };
  }
  int Run(const std::vector<std::string>& args) {
    return RunLogView(fs_, kProgram, args, hooks_, ascii_);
  }

  FakeFileSystem fs_;
  platform::AsciiText ascii_;
  LogViewHooks hooks_;
  std::vector<std::string> windows_;
  std::vector<std::string> errors_;
};

TEST_F(LogView, WithoutExportShowsTheWindowForTheLogBesideItOrTheOneNamed) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Run({"D:\\Other.dat"}), 0);
  EXPECT_EQ(windows_, (std::vector<std::string>{kBesideLog, "D:\\Other.dat"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LogView, ExportsTheLogBesideItWithoutAWindow) {
  // ">>" stands for a literal '>', and the first single '>' splits the event from the command.
  fs_.AddFile(kBesideLog, "[t]Build >> Deploy>=cmd\r\n[u]plain\r\n");
  EXPECT_EQ(Run({"/csv", kCsv}), kExitOk);
  // Each field is quoted and each row ends in CRLF. The command "=cmd" gains a leading apostrophe,
  // and a line without '>' gets an empty third field.
  EXPECT_EQ(fs_.Content(kCsv), std::string(kHeader) +
                                   "\"t\",\"Build > Deploy\",\"'=cmd\"\r\n"
                                   "\"u\",\"plain\",\"\"\r\n");
  EXPECT_TRUE(windows_.empty());
  EXPECT_TRUE(errors_.empty());
  // Both the log and the CSV are closed by the time Run returns.
  EXPECT_EQ(fs_.OpenHandleCount(), 0u);
  // The log is only read.
  EXPECT_EQ(fs_.Content(kBesideLog), "[t]Build >> Deploy>=cmd\r\n[u]plain\r\n");
}

TEST_F(LogView, ExportsANamedLogAndAMissingOneAsTheHeaderAlone) {
  fs_.AddFile("C:\\Out\\Other.dat", "[a]b>c\r\n");
  EXPECT_EQ(Run({"C:\\Out\\Other.dat", "/csv", kCsv}), kExitOk);
  EXPECT_EQ(fs_.Content(kCsv), std::string(kHeader) + "\"a\",\"b\",\"c\"\r\n");
  // A missing log is not an error: the CSV holds the header alone.
  EXPECT_EQ(Run({"/csv", kCsv}), kExitOk);
  EXPECT_EQ(fs_.Content(kCsv), kHeader);
  EXPECT_TRUE(windows_.empty());
}

TEST_F(LogView, ALogThatCannotBeReadFailsWithoutWritingAnything) {
  fs_.AddFile(kBesideLog, "[a]b>c\r\n");
  fs_.AddFile(kCsv, "earlier");
  // Opening for write with share mode 0 makes the viewer's own open of the log fail with a sharing
  // violation.
  const platform::Handle holder = fs_.CreateFileA(kBesideLog, win::kGenericWrite, 0,
                                                  win::kOpenExisting, win::kFileAttributeNormal);
  ASSERT_NE(holder, platform::kInvalidHandle);
  EXPECT_EQ(Run({"/csv", kCsv}), kExitFailed);
  EXPECT_EQ(fs_.Content(kCsv), "earlier");
  // The paths are unchanged, so no CSV or other file was created.
  EXPECT_EQ(fs_.Paths(), (std::vector<std::string>{"C:\\App", kBesideLog, "C:\\Out", kCsv}));
  EXPECT_EQ(errors_, std::vector<std::string>{
                         "Cannot open file \"C:\\App\\Log.dat\". The process cannot access the "
                         "file because it is being used by another process"});
  EXPECT_TRUE(windows_.empty());
  fs_.CloseHandle(holder);
}

TEST_F(LogView, ACsvThatCannotBeWrittenFailsAndLeavesNothingPartial) {
  struct Row {
    const char* name;
    std::string csvPath;
    FakeFileSystem::Op op;
    uint32_t error;
  };
  // The failing MoveFileEx row shows the CSV reaches its name by a move over the old file. Since
  // the paths are unchanged in every row, whatever was written on the way is gone and "earlier"
  // survives.
  const Row rows[] = {
      {"missing folder (no fault)", "C:\\Nowhere\\Log.csv", FakeFileSystem::Op::WriteFile, 0},
      {"disk full", kCsv, FakeFileSystem::Op::WriteFile, win::kErrorDiskFull},
      {"replacing refused", kCsv, FakeFileSystem::Op::MoveFileEx, win::kErrorAccessDenied},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddFile(kBesideLog, "[a]b>c\r\n");
    fs.AddFile(kCsv, "earlier");
    if (row.error != 0)
      fs.Fail(row.op, row.error);
    const std::vector<std::string> before = fs.Paths();
    std::vector<std::string> errors;
    LogViewHooks hooks;
    hooks.reportError = [&errors](const std::string& text) { errors.push_back(text); };
    EXPECT_EQ(RunLogView(fs, kProgram, {"/csv", row.csvPath}, hooks, platform::AsciiText()),
              kExitFailed);
    EXPECT_EQ(fs.Paths(), before);
    EXPECT_EQ(fs.Content(kCsv), "earlier");
    ASSERT_EQ(errors.size(), 1u);
    // Every row, the refused move included, is reported as "Cannot create file" with the CSV's
    // path.
    EXPECT_EQ(errors[0].rfind("Cannot create file \"" + row.csvPath + "\". ", 0), 0u) << errors[0];
  }
}

TEST_F(LogView, ABadCommandLineShowsNoWindowAndWritesNothing) {
  fs_.AddFile(kBesideLog, "[a]b>c\r\n");
  // Usage errors give kExitUsage, report once each and touch no file.
  EXPECT_EQ(Run({"/csv"}), kExitUsage);
  EXPECT_EQ(Run({"a.dat", "b.dat"}), kExitUsage);
  EXPECT_TRUE(windows_.empty());
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_EQ(fs_.Paths(), (std::vector<std::string>{"C:\\App", kBesideLog, "C:\\Out"}));
}

TEST_F(LogView, ExportCsvGivesTheReasonToItsCaller) {
  std::string error = "untouched";
  // On success the error string is left as it was; on failure it gets the same form of message as
  // the reports above.
  EXPECT_EQ(ExportCsv(fs_, kBesideLog, kCsv, &error), kExitOk);
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(ExportCsv(fs_, kBesideLog, "C:\\Nowhere\\x.csv", &error), kExitFailed);
  EXPECT_EQ(error,
            "Cannot create file \"C:\\Nowhere\\x.csv\". The system cannot find the path "
            "specified");
}

}  // namespace
}  // namespace dormivo::viewer
