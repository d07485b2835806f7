// The log component: its properties, the executor's sequence, the errors, and a save that never
// loses the earlier file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/forwarding_file_system.h"
#include "platform/win_constants.h"
#include "storage/JvLogFile.h"
#include "tests/support/error_of.h"
#include "tests/unit/storage/log_test_support.h"

namespace dormivo {
namespace {

using fakes::FakeFileSystem;
using logtest::Entries;
using logtest::Entry;
using logtest::kLog;
using logtest::kTemp;
using testsupport::ErrorOf;

// Tests the log file class against a fake file system and the fixture's clock: its defaults, the
// executor's sequence of name, AutoSave, Active, size limit and Add, the errors of load, save and
// delete, and a save that writes a file beside the log and then moves it over the log, so the
// earlier log survives any failure. Two forwarding file systems further down add a process killed
// after a set number of calls and another process that tries to open the log while it is written.
// kOld is one 38-byte line in the form the class writes, and kStamp is the 20-character stamp the
// two-argument Add produces.
const char kOld[] = "[1/1/2026 8:00:00 AM]Earlier>Restart\r\n";
const char kStamp[] = "3/14/2026 9:05:07 PM";

class LogFile : public logtest::LogTest {
 protected:
  // The executor's use up to its entry: name, AutoSave, Active, limit, Add.
  void RunExecutorSteps(TJvLogFile& log, const std::string& title = "Nightly backup") {
    // The name comes first because AutoSave set before a file name does not take, and naming an
    // existing file loads it.
    log.SetFileName(kLog);
    log.SetAutoSave(true);
    log.SetActive(true);
    log.SetSizeLimit(1000);
    log.Add(title, "Power Off");
  }
};

// A new log is active and unnamed, with AutoSave off, a zero size limit and no records.
TEST_F(LogFile, StartsEmptyActiveWithoutAutoSaveLimitOrName) {
  TJvLogFile log(fs_, clock_);
  EXPECT_EQ(log.FileName(), "");
  EXPECT_TRUE(log.Active());
  EXPECT_FALSE(log.AutoSave());
  EXPECT_EQ(log.SizeLimit(), 0u);
  EXPECT_EQ(log.Records().Count(), 0);
}

// With no earlier file, the sequence creates the log. The inner scope runs the destructor before
// the content is checked, and by then no file may remain beside the log and no handle may stay
// open.
TEST_F(LogFile, ExecutorSequenceCreatesTheLogWithOneStampedLine) {
  {
    TJvLogFile log(fs_, clock_);
    RunExecutorSteps(log);
    // Naming a missing file opens nothing, so this first CreateFileA is the save opening the log
    // itself. The flag values are compared exactly as they were passed.
    EXPECT_EQ(fs_.CallsOf("CreateFileA").front(),
              "CreateFileA(C:\\Dormivo\\Log.dat,0xC0000000,0,4,0x80)");
    log.Close();
  }
  // The two-argument Add stamps the entry with the clock's time and writes it as
  // [stamp]title>description followed by CR LF.
  EXPECT_EQ(fs_.Content(kLog), "[3/14/2026 9:05:07 PM]Nightly backup>Power Off\r\n");
  EXPECT_FALSE(fs_.Exists(kTemp));
  EXPECT_EQ(fs_.OpenHandleCount(), 0u);
}

// For each call that can raise during Load or Save, the injected exception must pass out, and
// every file opened up to that point must be closed exactly once.
TEST_F(LogFile, LoadAndSaveCloseEveryFileOnceWhenAnExceptionPasses) {
  using Op = FakeFileSystem::Op;
  struct Row {
    const char* name;
    bool save;  // Save, or else Load
    Op throwing;
    // Number of successful calls of the throwing operation before the one that raises.
    int skip;
    size_t opened;  // files open when the exception came
  };
  // Save opens the log before the file beside it. With skip 1, the second CreateFile raises, which
  // is the one for the file beside, while only the log is open. Writing, flushing and replacing
  // raise with both files open.
  const Row rows[] = {
      {"load, reading", false, Op::ReadFile, 0, 1},
      {"load, the file size", false, Op::GetFileSize, 0, 1},
      {"save, opening the new file", true, Op::CreateFile, 1, 1},
      {"save, writing the new file", true, Op::WriteFile, 0, 2},
      {"save, flushing the new file", true, Op::FlushFileBuffers, 0, 2},
      {"save, replacing the log", true, Op::MoveFileEx, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    // Each row gets its own file system, so the calls and injected faults of one row never reach
    // the next.
    fs.AddFile(kLog, kOld);
    TJvLogFile log(fs, clock_);
    if (row.save)
      log.Add("Nightly backup", "Power Off");
    // Clearing the calls here makes the CloseHandle count cover only the Load or Save under test.
    fs.ClearCalls();
    fs.Throw(row.throwing, row.skip);
    if (row.save)
      EXPECT_THROW(log.Save(kLog), fakes::InjectedException);
    else
      EXPECT_THROW(log.Load(kLog), fakes::InjectedException);
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
    EXPECT_EQ(fs.CallsOf("CloseHandle").size(), row.opened);
  }
}

// Naming an existing log loads it, so the entry is appended after the earlier line. A '>' inside
// the title appears doubled in the file, as the expected text shows.
TEST_F(LogFile, ExecutorSequenceAppendsToTheEarlierLog) {
  fs_.AddFile(kLog, kOld);
  TJvLogFile log(fs_, clock_);
  RunExecutorSteps(log, "Build > Deploy");
  log.Close();
  EXPECT_EQ(fs_.Content(kLog),
            std::string(kOld) + "[3/14/2026 9:05:07 PM]Build >> Deploy>Power Off\r\n");
}

// AutoSave set while the log has no name stays off, so the changes that follow touch no file.
TEST_F(LogFile, AutoSaveTakesOnlyWithAFileName) {
  TJvLogFile log(fs_, clock_);
  log.SetAutoSave(true);
  EXPECT_FALSE(log.AutoSave());
  log.Add("t", "a", "b");
  log.Clear();
  log.Add("t", "c", "d");
  log.Delete(0);
  EXPECT_TRUE(fs_.CallsOf("CreateFileA").empty());
  // Name first, then AutoSave: it takes; switching it off always works.
  log.SetFileName(kLog);
  log.SetAutoSave(true);
  EXPECT_TRUE(log.AutoSave());
  log.SetAutoSave(false);
  EXPECT_FALSE(log.AutoSave());
}

// Inactive blocks only Add, in both its forms. Delete, Load and Clear still work, and Delete and
// Clear still save.
TEST_F(LogFile, InactiveLogIgnoresAddButClearsDeletesAndLoads) {
  fs_.AddFile(kLog, "[a]1>x\r\n[b]2>y\r\n[c]3>z\r\n");
  TJvLogFile log(fs_, clock_);
  log.SetFileName(kLog);
  log.SetAutoSave(true);
  log.SetActive(false);
  fs_.ClearCalls();
  log.Add("title", "description");
  log.Add("t", "title", "description");
  EXPECT_EQ(log.Records().Count(), 3);
  EXPECT_TRUE(fs_.CallsOf("CreateFileA").empty());

  log.Delete(1);
  // Delete saved to the named log at once because AutoSave is on.
  EXPECT_EQ(fs_.Content(kLog), "[a]1>x\r\n[c]3>z\r\n");
  fs_.AddFile("C:\\Dormivo\\Other.dat", "[d]4>w\r\n");
  // Load reads another file but leaves FileName as it was, so the Clear below empties kLog, not
  // Other.dat.
  log.Load("C:\\Dormivo\\Other.dat");
  EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"d", "4", "w"}}));
  log.Clear();
  EXPECT_EQ(log.Records().Count(), 0);
  EXPECT_EQ(fs_.Content(kLog), "");
  log.Close();
}

// Naming a file that does not exist keeps the records in memory. The first AutoSave then writes
// the earlier entry and the new one together.
TEST_F(LogFile, FileNameOfAMissingFileKeepsTheRecordsForTheNextSave) {
  TJvLogFile log(fs_, clock_);
  log.Add("t", "a", "b");
  log.SetFileName("C:\\Dormivo\\New.dat");
  EXPECT_EQ(log.FileName(), "C:\\Dormivo\\New.dat");
  EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"t", "a", "b"}}));
  EXPECT_TRUE(fs_.CallsOf("CreateFileA").empty());
  log.SetAutoSave(true);
  log.Add("u", "c", "d");
  EXPECT_EQ(fs_.Content("C:\\Dormivo\\New.dat"), "[t]a>b\r\n[u]c>d\r\n");
  log.Close();
}

// Naming an existing file replaces the records with its content: the entry added before is
// dropped, not merged.
TEST_F(LogFile, FileNameOfAnExistingFileReplacesTheRecords) {
  fs_.AddFile(kLog, "[a]1>x\r\n");
  TJvLogFile log(fs_, clock_);
  log.Add("t", "a", "b");
  log.SetFileName(kLog);
  EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"a", "1", "x"}}));
  EXPECT_EQ(fs_.Content(kLog), "[a]1>x\r\n");  // loading writes nothing
}

// A folder under the log's name is neither loaded nor even opened.
TEST_F(LogFile, FileNameOfAFolderLoadsNothing) {
  fs_.AddFolder("C:\\Dormivo\\Log.dat");
  TJvLogFile log(fs_, clock_);
  log.Add("t", "a", "b");
  log.SetFileName(kLog);
  EXPECT_EQ(log.Records().Count(), 1);
  EXPECT_TRUE(fs_.CallsOf("CreateFileA").empty());
}

// A load that cannot open the file raises with the full path and the system's text. The name is
// still set, and the records stay as they were.
TEST_F(LogFile, LoadThatCannotOpenRaisesAndChangesNothing) {
  fs_.AddFile(kLog, "[a]1>x\r\n");
  struct Row {
    const char* name;
    uint32_t access, share;
    const char* systemText;
  };
  const Row rows[] = {
      {"held open for writing, sharing everything", win::kGenericWrite,
       win::kFileShareRead | win::kFileShareWrite,
       "The process cannot access the file because it is being used by another process"},
      {"held open for reading without read sharing", win::kGenericRead, 0,
       "The process cannot access the file because it is being used by another process"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row opens another handle on the log first and closes it at the end, so every row sees
    // the log held open in its own way.
    const platform::Handle other =
        fs_.CreateFileA(kLog, row.access, row.share, win::kOpenExisting, win::kFileAttributeNormal);
    ASSERT_NE(other, platform::kInvalidHandle);
    TJvLogFile log(fs_, clock_);
    log.Add("t", "mine", "kept");
    EXPECT_EQ(ErrorOf([&] { log.SetFileName(kLog); }),
              std::string("Cannot open file \"C:\\Dormivo\\Log.dat\". ") + row.systemText);
    // The name is kept even though loading it failed.
    EXPECT_EQ(log.FileName(), kLog);
    EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"t", "mine", "kept"}}));
    fs_.CloseHandle(other);
  }
}

// Load opens for reading with read sharing, so a reader that shares only reading does not block
// it.
TEST_F(LogFile, LoadSharesReadingWithOtherReaders) {
  fs_.AddFile(kLog, "[a]1>x\r\n");
  const platform::Handle reader = fs_.CreateFileA(kLog, win::kGenericRead, win::kFileShareRead,
                                                  win::kOpenExisting, win::kFileAttributeNormal);
  ASSERT_NE(reader, platform::kInvalidHandle);
  TJvLogFile log(fs_, clock_);
  log.SetFileName(kLog);
  EXPECT_EQ(log.Records().Count(), 1);
  fs_.CloseHandle(reader);
}

// A relative name is made full from the current directory before it goes into the message.
TEST_F(LogFile, LoadExpandsARelativeNameInItsError) {
  fs_.SetCurrentDirectory(logtest::kFolder);
  fs_.AddFile(kLog, "[a]1>x\r\n");
  fs_.DenyAccess(kLog);
  TJvLogFile log(fs_, clock_);
  EXPECT_EQ(ErrorOf([&] { log.Load("Log.dat"); }),
            "Cannot open file \"C:\\Dormivo\\Log.dat\". Access is denied");
}

// A read that fails after the file is open raises a stream error. The records held before are kept
// and the handle is still closed.
TEST_F(LogFile, LoadThatFailsToReadKeepsTheRecords) {
  fs_.AddFile(kLog, "[a]1>x\r\n");
  fs_.Fail(FakeFileSystem::Op::ReadFile, win::kErrorReadFault);
  TJvLogFile log(fs_, clock_);
  log.Add("t", "mine", "kept");
  EXPECT_EQ(ErrorOf([&] { log.Load(kLog); }), "Stream read error");
  EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"t", "mine", "kept"}}));
  EXPECT_EQ(fs_.OpenHandleCount(), 0u);
}

TEST_F(LogFile, DeleteOutOfRangeRaisesAndChangesNothing) {
  fs_.AddFile(kLog, "[a]1>x\r\n[b]2>y\r\n");
  TJvLogFile log(fs_, clock_);
  log.SetFileName(kLog);
  log.SetAutoSave(true);
  fs_.ClearCalls();
  // The indexes are below zero, at the count, past it, and the smallest int, written as
  // -2147483647 - 1 so the expression stays an int. Each raises with the index in the message and
  // leaves both records.
  for (const int index : {-1, 2, 3, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ErrorOf([&] { log.Delete(index); }),
              "List index out of bounds (" + std::to_string(index) + ")");
    EXPECT_EQ(log.Records().Count(), 2);
  }
  // A failed Delete reaches no file call at all, not even the AutoSave.
  EXPECT_TRUE(fs_.Calls().empty());
  // A valid Delete saves the single remaining record at once.
  log.Delete(0);
  EXPECT_EQ(fs_.Content(kLog), "[b]2>y\r\n");
  log.Close();
}

// An empty path makes Save return without a single file call.
TEST_F(LogFile, SaveToAnEmptyPathDoesNothing) {
  TJvLogFile log(fs_, clock_);
  log.Add("t", "a", "b");
  log.Save("");
  EXPECT_TRUE(fs_.Calls().empty());
}

// When a file cannot be created, Save raises with that file's full path. The earlier log and the
// records stay unchanged, and nothing is moved over the log.
TEST_F(LogFile, SaveThatCannotCreateRaisesWithTheFullPathAndKeepsEverything) {
  struct Row {
    const char* name;
    std::function<void(FakeFileSystem&)> arrange;
    std::string path;
    std::string error;
  };
  const std::string inUse =
      "The process cannot access the file because it is being used by another process";
  // The last row shows that the file beside is named as the log plus .tmp and that its failure
  // names that path. A folder in its place is refused with access denied.
  const Row rows[] = {
      {"folder missing", [](FakeFileSystem&) {}, "C:\\Missing\\Log.dat",
       "Cannot create file \"C:\\Missing\\Log.dat\". The system cannot find the path specified"},
      {"relative name expanded", [](FakeFileSystem&) {}, "Missing\\Log.dat",
       "Cannot create file \"C:\\Dormivo\\Missing\\Log.dat\". The system cannot find the path "
       "specified"},
      {"access denied", [](FakeFileSystem& fs) { fs.DenyAccess(kLog); }, kLog,
       "Cannot create file \"C:\\Dormivo\\Log.dat\". Access is denied"},
      {"read-only file",
       [](FakeFileSystem& fs) { fs.SetAttributes(kLog, win::kFileAttributeReadonly); }, kLog,
       "Cannot create file \"C:\\Dormivo\\Log.dat\". Access is denied"},
      {"held open for reading by another process, sharing everything",
       [](FakeFileSystem& fs) {
         // This handle stays open in the row's own file system, which ends with the row.
         fs.CreateFileA(kLog, win::kGenericRead, 7, win::kOpenExisting, 0x80);
       },
       kLog, "Cannot create file \"C:\\Dormivo\\Log.dat\". " + inUse},
      {"held open for writing by another process",
       [](FakeFileSystem& fs) {
         fs.CreateFileA(kLog, win::kGenericWrite, win::kFileShareRead, win::kOpenExisting, 0x80);
       },
       kLog, "Cannot create file \"C:\\Dormivo\\Log.dat\". " + inUse},
      {"the file beside it cannot be made", [](FakeFileSystem& fs) { fs.AddFolder(kTemp); }, kLog,
       "Cannot create file \"C:\\Dormivo\\Log.dat.tmp\". Access is denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    // Setting the current folder lets the relative row expand to a path under it.
    fs.SetCurrentDirectory(logtest::kFolder);
    fs.AddFile(kLog, kOld);
    row.arrange(fs);
    TJvLogFile log(fs, clock_);
    log.Add("t", "a", "b");
    EXPECT_EQ(ErrorOf([&] { log.Save(row.path); }), row.error);
    EXPECT_EQ(fs.Content(kLog), kOld);
    EXPECT_EQ(Entries(log.Records()), (std::vector<Entry>{{"t", "a", "b"}}));
    EXPECT_TRUE(fs.CallsOf("MoveFileExA").empty());
  }
}

// A save that breaks after the file beside is created leaves the earlier log intact. The file
// beside is removed too, except when closing it fails.
TEST_F(LogFile, SaveThatFailsPartWayKeepsTheEarlierFileAndLeavesNothingBeside) {
  struct Row {
    const char* name;
    std::function<void(FakeFileSystem&)> arrange;
    std::string error;
    // True when no file remains beside the log after the failure.
    bool leavesNothingBeside = true;
  };
  // Capacity counts the old 38-byte log plus the new file. sizeof kOld - 1 leaves no byte free.
  // Adding 2 * 48 - 1 leaves 95 of the 96 bytes the two lines need, so the last write falls short.
  const Row rows[] = {
      {"disk full before the first byte",
       [](FakeFileSystem& fs) { fs.SetCapacity(sizeof kOld - 1); }, "Stream write error"},
      {"disk full one byte short",
       [](FakeFileSystem& fs) { fs.SetCapacity(sizeof kOld - 1 + 2 * 48 - 1); },
       "Stream write error"},
      {"write fails", [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Op::WriteFile, 29); },
       "Stream write error"},
      {"flush fails", [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Op::FlushFileBuffers, 29); },
       "Stream write error"},
      {"closing the new file fails",
       [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Op::CloseHandle, 29); },
       "Stream write error", /*leavesNothingBeside=*/false},  // the fake keeps it open
      {"replacing the log fails",
       [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Op::MoveFileEx, win::kErrorAccessDenied); },
       "Cannot create file \"C:\\Dormivo\\Log.dat\". Access is denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddFile(kLog, kOld);
    TJvLogFile log(fs, clock_);
    // Each line is 1 byte for '[', 20 for kStamp, 1 for ']', 14 for the title, 1 for '>', 9 for
    // the description and 2 for CR LF, which makes 48.
    log.Add(kStamp, "Nightly backup", "Power Off");  // 48-byte lines
    log.Add(kStamp, "Nightly backup", "Power Off");
    // Faults are set after the Adds, which make no file calls because the log has no name.
    row.arrange(fs);
    EXPECT_EQ(ErrorOf([&] { log.Save(kLog); }), row.error);
    EXPECT_EQ(fs.Content(kLog), kOld);
    // The file beside is checked both ways, so a row that expects it left over fails if it is
    // gone.
    EXPECT_EQ(fs.Exists(kTemp), !row.leavesNothingBeside);
    EXPECT_EQ(log.Records().Count(), 2);
  }
}

// With room for exactly the old log plus the two new lines, both files fit at once and the save
// goes through.
TEST_F(LogFile, SaveWithJustEnoughRoomForBothFilesSucceeds) {
  fs_.AddFile(kLog, kOld);
  fs_.SetCapacity(sizeof kOld - 1 + 2 * 48);
  TJvLogFile log(fs_, clock_);
  log.Add(kStamp, "Nightly backup", "Power Off");
  log.Add(kStamp, "Nightly backup", "Power Off");
  log.Save(kLog);
  // 96 is two 48-byte lines. The earlier line was never loaded, so it is not in the new content.
  EXPECT_EQ(fs_.Content(kLog)->size(), 96u);
}

// A file system whose process is killed after a number of calls: from then on no call has any
// effect, as if the process were gone, and the files stay as the last effective call left them.
class KilledFileSystem final : public platform::ForwardingFileSystem {
 public:
  // callsBeforeKill is how many calls take effect; every later call fails without reaching the
  // files.
  KilledFileSystem(FakeFileSystem& files, int callsBeforeKill)
      : ForwardingFileSystem(files), files_(files), left_(callsBeforeKill) {}
  // Counts every call that passes through Alive, failed ones included, so a run without a kill
  // measures a whole save.
  int CallsMade() const { return made_; }

  // What the system does when the process is gone: close every handle it left open.
  void ReleaseHandles() {
    // Closes through the wrapped files directly, because CloseHandle on this object fails once the
    // process is dead.
    for (const platform::Handle handle : open_) files_.CloseHandle(handle);
    open_.clear();
  }

  platform::Handle CreateFileA(const std::string& path, uint32_t access, uint32_t share,
                               uint32_t disposition, uint32_t flags) override {
    if (!Alive())
      return platform::kInvalidHandle;
    // Each handle that opens is recorded, so ReleaseHandles can close whatever the killed process
    // left open.
    const platform::Handle handle = files_.CreateFileA(path, access, share, disposition, flags);
    if (handle != platform::kInvalidHandle)
      open_.push_back(handle);
    return handle;
  }
  // The byte count is zeroed first so a dead process reports nothing read. WriteFile and
  // GetFileSizeEx below do the same.
  bool ReadFile(platform::Handle file, void* buffer, uint32_t size, uint32_t* done) override {
    *done = 0;
    return Alive() && files_.ReadFile(file, buffer, size, done);
  }
  bool WriteFile(platform::Handle file, const void* buffer, uint32_t size,
                 uint32_t* done) override {
    *done = 0;
    return Alive() && files_.WriteFile(file, buffer, size, done);
  }
  bool GetFileSizeEx(platform::Handle file, uint64_t* size) override {
    *size = 0;
    return Alive() && files_.GetFileSizeEx(file, size);
  }
  bool FlushFileBuffers(platform::Handle file) override {
    return Alive() && files_.FlushFileBuffers(file);
  }
  bool CloseHandle(platform::Handle handle) override {
    // A handle leaves the list only when its close took effect.
    if (!Alive() || !files_.CloseHandle(handle))
      return false;
    open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
    return true;
  }
  platform::Handle FindFirstFileA(const std::string& pattern, platform::FindData* data) override {
    return Alive() ? files_.FindFirstFileA(pattern, data) : platform::kInvalidHandle;
  }
  bool FindNextFileA(platform::Handle search, platform::FindData* data) override {
    return Alive() && files_.FindNextFileA(search, data);
  }
  bool FindClose(platform::Handle search) override { return Alive() && files_.FindClose(search); }
  bool DeleteFileA(const std::string& path) override { return Alive() && files_.DeleteFileA(path); }
  bool RemoveDirectoryA(const std::string& path) override {
    return Alive() && files_.RemoveDirectoryA(path);
  }
  bool MoveFileExA(const std::string& from, const std::string& to, uint32_t flags) override {
    return Alive() && files_.MoveFileExA(from, to, flags);
  }
  // Returns the path unchanged and is not counted, so it never fails and never uses up a call.
  std::string GetFullPathNameA(const std::string& path) override { return path; }

 private:
  // Counts the call and lets it through while calls remain. left_ keeps falling past zero, so a
  // killed process stays killed.
  bool Alive() {
    ++made_;
    return left_-- > 0;
  }
  FakeFileSystem& files_;
  int left_;
  int made_ = 0;
  std::vector<platform::Handle> open_;
};

// A save cut off after each possible number of calls must leave either the earlier log or, only
// when every call ran, the new one. A later live run must then save normally.
TEST_F(LogFile, AProcessKilledAtAnyStepOfTheSaveLeavesTheOldOrTheNewLog) {
  const std::string fresh =
      std::string(kOld) + "[3/14/2026 9:05:07 PM]Nightly backup>Power Off\r\n";
  const auto saveThrough = [&](KilledFileSystem& fs) {
    TJvLogFile log(fs, clock_);
    // The first record repeats kOld's line, so a finished save yields kOld followed by the new
    // line.
    log.Add("1/1/2026 8:00:00 AM", "Earlier", "Restart");
    log.Add(kStamp, "Nightly backup", "Power Off");
    // The save raises when a call fails. It is caught here so the state the killed process left
    // can be inspected.
    try {
      log.Save(kLog);
    } catch (const Exception&) {
    }
  };
  // How many file calls one whole save makes.
  int total = 0;
  {
    FakeFileSystem files;
    files.AddFile(kLog, kOld);
    // A limit of 1 << 30 refuses no call, so this run counts the calls of a whole save.
    KilledFileSystem fs(files, 1 << 30);
    saveThrough(fs);
    total = fs.CallsMade();
    ASSERT_EQ(files.Content(kLog), fresh);
  }
  // A save makes at least seven file calls, so the loop below stops it at several different steps.
  ASSERT_GE(total, 7);
  // Only kill == total lets every call run, the one case that should yield the new content.
  for (int kill = 0; kill <= total; ++kill) {
    SCOPED_TRACE("killed after " + std::to_string(kill) + " calls of the save");
    FakeFileSystem files;
    files.AddFile(kLog, kOld);
    KilledFileSystem dying(files, kill);
    saveThrough(dying);
    // The fake keeps the dead process's handles open. Closing them here does what the system does
    // when a process ends, so the next run is not blocked.
    dying.ReleaseHandles();
    // A missing log reads as <missing> so the comparison still reports something.
    const std::string content = files.Content(kLog).value_or("<missing>");
    EXPECT_EQ(content, kill < total ? kOld : fresh);
    // The next run, by a process that lives, saves over whatever the killed one left beside.
    TJvLogFile next(files, clock_);
    // The next run loads what the killed one left, adds an entry and saves through Close, writing
    // over any file the killed save left beside the log.
    next.SetFileName(kLog);
    next.SetAutoSave(true);
    next.Add(kStamp, "Next", "Restart");
    next.Close();
    EXPECT_EQ(files.Content(kLog), content + "[3/14/2026 9:05:07 PM]Next>Restart\r\n");
    EXPECT_FALSE(files.Exists(kTemp));
    EXPECT_EQ(files.OpenHandleCount(), 0u);
  }
}

// A file system that, while the new content is being written, lets "another process" try to
// open the log in every way.
class PeekingFileSystem final : public platform::ForwardingFileSystem {
 public:
  explicit PeekingFileSystem(FakeFileSystem& files) : ForwardingFileSystem(files), files_(files) {}
  // One outcome per attempt: "opened", or "refused" with the last error code.
  std::vector<std::string> outcomes;

  // Before each write reaches the files, three opens of the log are tried: for reading, for
  // writing and for both, all with the same share value. Any open that succeeds is closed again.
  bool WriteFile(platform::Handle file, const void* buffer, uint32_t size,
                 uint32_t* done) override {
    struct Try {
      uint32_t access, share;
    };
    for (const Try t : {Try{win::kGenericRead, 7}, Try{win::kGenericWrite, 7},
                        Try{win::kGenericRead | win::kGenericWrite, 7}}) {
      const platform::Handle other =
          files_.CreateFileA(kLog, t.access, t.share, win::kOpenExisting, 0x80);
      outcomes.push_back(other == platform::kInvalidHandle
                             ? "refused " + std::to_string(files_.GetLastError())
                             : "opened");
      if (other != platform::kInvalidHandle)
        files_.CloseHandle(other);
    }
    return files_.WriteFile(file, buffer, size, done);
  }

 private:
  FakeFileSystem& files_;
};

// This save makes one write, and all three attempts around it must be refused with the same error,
// so no other open of the log succeeds while the file beside is written.
TEST_F(LogFile, NoOtherProcessCanOpenTheLogWhileItIsWritten) {
  fs_.AddFile(kLog, kOld);
  PeekingFileSystem fs(fs_);
  TJvLogFile log(fs, clock_);
  log.Add(kStamp, "Nightly backup", "Power Off");
  log.Save(kLog);
  EXPECT_EQ(fs.outcomes, (std::vector<std::string>{"refused 32", "refused 32", "refused 32"}));
  // The log was never named, so the new content is the one entry and the earlier line is gone.
  EXPECT_EQ(fs_.Content(kLog), "[3/14/2026 9:05:07 PM]Nightly backup>Power Off\r\n");
}

// Close saves when AutoSave is on and raises if that save fails. The destructor afterwards makes
// no further file call.
TEST_F(LogFile, CloseSavesAndRaisesAndTheDestructorThenSavesNoMore) {
  fs_.AddFile(kLog, kOld);
  {
    TJvLogFile log(fs_, clock_);
    RunExecutorSteps(log);
    // A reader opened after the steps makes the save in Close fail at opening the log.
    const platform::Handle other =
        fs_.CreateFileA(kLog, win::kGenericRead, 7, win::kOpenExisting, 0x80);
    EXPECT_EQ(ErrorOf([&] { log.Close(); }),
              "Cannot create file \"C:\\Dormivo\\Log.dat\". The process cannot access the file "
              "because it is being used by another process");
    fs_.CloseHandle(other);
    // Calls are cleared before the scope ends, so the check below sees only what the destructor
    // does.
    fs_.ClearCalls();
  }
  EXPECT_TRUE(fs_.Calls().empty());
}

// AutoSave set after the name takes, and the destructor does the save that Close would have done.
TEST_F(LogFile, DestructorSavesWhenCloseWasNotCalled) {
  {
    TJvLogFile log(fs_, clock_);
    log.Add(kStamp, "a", "b");
    log.SetFileName(kLog);
    log.SetAutoSave(true);
  }
  EXPECT_EQ(fs_.Content(kLog), "[3/14/2026 9:05:07 PM]a>b\r\n");
}

// A save that fails in the destructor must not escape it, or finished would never be checked. The
// earlier log stays untouched.
TEST_F(LogFile, DestructorSwallowsAFailedSave) {
  fs_.AddFile(kLog, kOld);
  const platform::Handle other =
      fs_.CreateFileA(kLog, win::kGenericRead, 7, win::kOpenExisting, 0x80);
  bool finished = false;
  {
    TJvLogFile log(fs_, clock_);
    // Naming a missing file first lets AutoSave take and lets the Add save to Other.dat without
    // touching the log.
    log.SetFileName("C:\\Dormivo\\Other.dat");
    log.SetAutoSave(true);
    log.Add(kStamp, "a", "b");
    log.SetFileName(kLog);  // held open for reading: loads, but cannot be saved
    finished = true;
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(fs_.Content(kLog), kOld);
  fs_.CloseHandle(other);
}

// AutoSave is never set, so neither Close nor destruction creates the named file.
TEST_F(LogFile, WithoutAutoSaveNeitherCloseNorTheDestructorSave) {
  {
    TJvLogFile log(fs_, clock_);
    log.SetFileName(kLog);
    log.Add(kStamp, "a", "b");
    log.Close();
  }
  {
    TJvLogFile log(fs_, clock_);
    log.SetFileName(kLog);
    log.Add(kStamp, "a", "b");
  }
  EXPECT_FALSE(fs_.Exists(kLog));
}

// Once a save of the entry has failed, nothing writes it later: not the saves of the same Add,
// not Close, not the destructor, even when every later save would succeed.
TEST_F(LogFile, AnEntryWhoseSaveFailedIsNeverWrittenLater) {
  using Op = FakeFileSystem::Op;
  struct Row {
    const char* name;
    Op op;
    uint32_t error;
    int skip;  // successful calls of `op` before the one that fails
  };
  const Row rows[] = {
      // The Add's first save is its size limit's; the first CreateFileA is the load.
      {"the log cannot be opened for the save", Op::CreateFile, win::kErrorAccessDenied, 1},
      {"the file beside cannot be made", Op::CreateFile, win::kErrorDiskFull, 2},
      {"writing the file beside fails", Op::WriteFile, win::kErrorWriteFault, 0},
      {"replacing the log fails", Op::MoveFileEx, win::kErrorSharingViolation, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddFile(kLog, kOld);
    // The fault hits once, after row.skip good calls, so any save attempted later would succeed.
    fs.Fail(row.op, row.error, row.skip, 1);
    {
      TJvLogFile log(fs, clock_);
      // The executor steps raise at the Add's failed save.
      const std::string error = ErrorOf([&] { RunExecutorSteps(log); });
      EXPECT_NE(error, "<no error>");
      EXPECT_FALSE(log.AddedEntrySaved());
      fs.ClearCalls();
      // Close repeats the earlier error without a new attempt. The calls were cleared, so the
      // MoveFileExA check below covers Close, the later Add and the destructor.
      EXPECT_EQ(ErrorOf([&] { log.Close(); }), error) << "closing says the log is not saved";
      log.Add(kStamp, "Later", "Restart");  // a later change saves nothing either
    }
    EXPECT_TRUE(fs.CallsOf("MoveFileExA").empty()) << "no save after the failed one";
    EXPECT_EQ(fs.Content(kLog), kOld);
    // Only the folder and the log remain, so the failed save left no file beside the log.
    EXPECT_EQ(fs.Paths(), (std::vector<std::string>{logtest::kFolder, kLog}));
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

// After a failed save, an explicit Save brings saving back, and the injected fault does not recur,
// as that Save's success shows.
TEST_F(LogFile, SavingAgainAfterAFailureTakesALoadOrASaveAskedFor) {
  fs_.AddFile(kLog, kOld);
  fs_.Fail(FakeFileSystem::Op::MoveFileEx, win::kErrorSharingViolation);
  TJvLogFile log(fs_, clock_);
  EXPECT_THROW(RunExecutorSteps(log), Exception);
  log.Save(kLog);  // asked for: writes the records, the failed entry with them
  EXPECT_TRUE(log.AddedEntrySaved());
  log.Add(kStamp, "Next", "Restart");  // saving by itself again
  EXPECT_EQ(fs_.Content(kLog), std::string(kOld) +
                                   "[3/14/2026 9:05:07 PM]Nightly backup>Power Off\r\n"
                                   "[3/14/2026 9:05:07 PM]Next>Restart\r\n");
  log.Close();
}

// AddedEntrySaved turns true once any save after the entry succeeds, even when a later save in the
// same Add raises.
TEST_F(LogFile, AnEntryIsSavedOnceAnySaveAfterItSucceeds) {
  fs_.AddFile(kLog, kOld);
  TJvLogFile log(fs_, clock_);
  EXPECT_FALSE(log.AddedEntrySaved());
  log.SetFileName(kLog);
  log.SetAutoSave(true);
  log.SetSizeLimit(1000);
  // The size limit's save succeeds, the Add's own fails: the entry is in the file all the same.
  fs_.Fail(FakeFileSystem::Op::MoveFileEx, win::kErrorSharingViolation, 1, 1);
  EXPECT_THROW(log.Add("Nightly backup", "Power Off"), Exception);
  EXPECT_TRUE(log.AddedEntrySaved());
  EXPECT_EQ(fs_.Content(kLog),
            std::string(kOld) + "[3/14/2026 9:05:07 PM]Nightly backup>Power Off\r\n");
  // An inactive Add adds no entry, so the flag stays as the last save left it.
  log.SetActive(false);
  log.Add(kStamp, "ignored", "x");
  EXPECT_TRUE(log.AddedEntrySaved()) << "an inactive Add adds nothing";
}

// The file beside the log is gone after every failure, whether a call fails or raises.
TEST_F(LogFile, TheFileBesideIsRemovedOnEveryFailure) {
  using Op = FakeFileSystem::Op;
  struct Row {
    const char* name;
    Op op;
    bool raises;  // the call raises instead of failing
  };
  const Row rows[] = {
      {"writing fails", Op::WriteFile, false},
      {"writing raises", Op::WriteFile, true},
      {"flushing fails", Op::FlushFileBuffers, false},
      {"flushing raises", Op::FlushFileBuffers, true},
      {"replacing fails", Op::MoveFileEx, false},
      {"replacing raises", Op::MoveFileEx, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddFile(kLog, kOld);
    TJvLogFile log(fs, clock_);
    // The writer number goes into the name of the file beside, here Log.dat.77.tmp.
    log.SetWriter(77);
    log.Add(kStamp, "Nightly backup", "Power Off");
    // Throw makes the call raise, while Fail makes it report the given error.
    if (row.raises)
      fs.Throw(row.op);
    else
      fs.Fail(row.op, win::kErrorWriteFault);
    EXPECT_ANY_THROW(log.Save(kLog));
    EXPECT_EQ(fs.Content(kLog), kOld);
    EXPECT_FALSE(fs.Exists("C:\\Dormivo\\Log.dat.77.tmp"));
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

// Two logs with different writers each move their own file beside over the log, and neither file
// remains afterwards.
TEST_F(LogFile, EachWriterWritesThroughAFileOfItsOwn) {
  fs_.AddFile(kLog, kOld);
  std::vector<std::string> besides;
  for (const uint32_t writer : {4242u, 4243u}) {
    TJvLogFile log(fs_, clock_);
    log.SetWriter(writer);
    log.Add(kStamp, "t", "a");
    // Cleared so that exactly one MoveFileExA, the save's replace, is collected per writer.
    fs_.ClearCalls();
    log.Save(kLog);
    const std::vector<std::string> moves = fs_.CallsOf("MoveFileExA");
    ASSERT_EQ(moves.size(), 1u);
    besides.push_back(moves[0]);
  }
  EXPECT_EQ(besides, (std::vector<std::string>{
                         "MoveFileExA(C:\\Dormivo\\Log.dat.4242.tmp,C:\\Dormivo\\Log.dat,9)",
                         "MoveFileExA(C:\\Dormivo\\Log.dat.4243.tmp,C:\\Dormivo\\Log.dat,9)"}));
  EXPECT_FALSE(fs_.Exists("C:\\Dormivo\\Log.dat.4242.tmp"));
  EXPECT_FALSE(fs_.Exists("C:\\Dormivo\\Log.dat.4243.tmp"));
}

}  // namespace
}  // namespace dormivo
