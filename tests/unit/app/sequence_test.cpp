// The whole executor with the real execution stages (cleaning stage, TJvLogFile, actions) over
// the fakes of every platform service: what happens at the end of the countdown, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/platform_steps.h"
#include "platform/forwarding_file_system.h"
#include "platform/win_constants.h"
#include "storage/log_turn.h"
#include "tests/fakes/fake_clock_locale.h"
#include "tests/fakes/fake_com.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/fake_power.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_registry.h"
#include "tests/fakes/fake_shell.h"
#include "tests/fakes/fake_sync.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fakes/fake_url_cache.h"

namespace dormivo {
namespace {

// Path of the log file that every executor in these tests shares. The journaling wrappers and
// LeftBeside compare against it, and LogLockName derives the mutex name from it.
constexpr char kLog[] = "C:\\Dormivo\\Log.dat";

// Notes the log step (it reads the clock) in the shared journal.
class JournalingClock final : public platform::ClockLocale {
 public:
  // Holds references only, so the wrapped clock and the journal must outlive it. WholeRun
  // guarantees this by declaring both before this member.
  JournalingClock(platform::ClockLocale& inner, std::vector<std::string>& journal)
      : inner_(inner), journal_(journal) {}
  // The only journaled call. Reading the local time is the first thing the log step is seen to do,
  // so the first "log: " entry marks where that step began.
  void GetLocalTime(platform::SystemTime* time) override {
    journal_.push_back("log: GetLocalTime");
    inner_.GetLocalTime(time);
  }
  // The locale calls pass straight through, so the fake's United States formatting decides how the
  // log line's time is written.
  platform::LocaleId GetThreadLocale() override { return inner_.GetThreadLocale(); }
  std::optional<std::string> GetLocaleInfoA(platform::LocaleId locale, uint32_t lcType) override {
    return inner_.GetLocaleInfoA(locale, lcType);
  }
  bool FileTimeToLocalFileTime(uint64_t fileTime, uint64_t* local) override {
    return inner_.FileTimeToLocalFileTime(fileTime, local);
  }

 private:
  platform::ClockLocale& inner_;
  std::vector<std::string>& journal_;
};

// Notes the action's calls in the shared journal, and what Log.dat held at the first of them.
class JournalingPower final : public platform::PowerApi {
 public:
  // The file system is kept only to snapshot Log.dat at the moment the action begins.
  JournalingPower(fakes::FakePower& inner, fakes::FakeFileSystem& files,
                  std::vector<std::string>& journal)
      : inner_(inner), files_(files), journal_(journal) {}
  std::optional<std::string> logAtAction;

  // Calls that only prepare or query are forwarded without a note. Only the token open and the
  // calls that carry out an action are journaled.
  platform::Handle GetCurrentProcess() override { return inner_.GetCurrentProcess(); }
  bool OpenProcessToken(platform::Handle process, uint32_t access,
                        platform::Handle* token) override {
    // Noted as part of the action, so the Log.dat snapshot is taken before the privilege is even
    // requested.
    Note("OpenProcessToken");
    return inner_.OpenProcessToken(process, access, token);
  }
  bool LookupPrivilegeValueA(const char* system, const std::string& name,
                             platform::Luid* luid) override {
    return inner_.LookupPrivilegeValueA(system, name, luid);
  }
  bool AdjustTokenPrivileges(platform::Handle token, bool disableAll,
                             const platform::TokenPrivileges* state, uint32_t length,
                             platform::TokenPrivileges* previous, uint32_t* returned) override {
    return inner_.AdjustTokenPrivileges(token, disableAll, state, length, previous, returned);
  }
  bool CloseHandle(platform::Handle handle) override { return inner_.CloseHandle(handle); }
  bool ExitWindowsEx(uint32_t flags, uint32_t reason) override {
    Note("ExitWindowsEx");
    return inner_.ExitWindowsEx(flags, reason);
  }
  bool SetSystemPowerState(bool suspend, bool force) override {
    Note("SetSystemPowerState");
    return inner_.SetSystemPowerState(suspend, force);
  }
  // The "Turn Monitor Off" action is seen through this call (task number 5 in the tests).
  intptr_t SendMessageA(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
    Note("SendMessageA");
    return inner_.SendMessageA(window, message, wParam, lParam);
  }
  bool LockWorkStation() override {
    Note("LockWorkStation");
    return inner_.LockWorkStation();
  }
  bool GetVersionExA(platform::OsVersionInfo* info) override { return inner_.GetVersionExA(info); }

 private:
  // Only the first noted call fills logAtAction. Later calls of the same action cannot replace the
  // snapshot with content read after the action started.
  void Note(const std::string& call) {
    journal_.push_back("action: " + call);
    if (!logAtAction)
      logAtAction = files_.Content(kLog).value_or("<none>");
  }
  fakes::FakePower& inner_;
  fakes::FakeFileSystem& files_;
  std::vector<std::string>& journal_;
};

// Notes in the shared journal every open and replacement of Log.dat by the log step, and whether
// the executors' lock was owned at that moment.
class JournalingFiles final : public platform::ForwardingFileSystem {
 public:
  // Wraps the raw fake and shares the journal and the sync fake, which it asks about lock
  // ownership.
  JournalingFiles(fakes::FakeFileSystem& inner, fakes::FakeSync& sync,
                  std::vector<std::string>& journal)
      : ForwardingFileSystem(inner), sync_(sync), journal_(journal) {}
  // Noted before forwarding, so the recorded lock state is the one at the moment of the open.
  platform::Handle CreateFileA(const std::string& path, uint32_t access, uint32_t share,
                               uint32_t disposition, uint32_t flags) override {
    Note("file: CreateFileA(" + path + ")");
    return ForwardingFileSystem::CreateFileA(path, access, share, disposition, flags);
  }
  // A replacement of Log.dat by the file written beside it, so each save appears here once it is
  // complete.
  bool MoveFileExA(const std::string& from, const std::string& to, uint32_t flags) override {
    Note("file: MoveFileExA(" + from + "," + to + ")");
    return ForwardingFileSystem::MoveFileExA(from, to, flags);
  }

 private:
  void Note(const std::string& call) {
    // Asks the sync fake whether this process owns the mutex named from kLog through this file
    // system. Tests search the entries for " locked".
    journal_.push_back(call + (sync_.Owned(LogLockName(*this, kLog)) ? " locked" : " unlocked"));
  }
  fakes::FakeSync& sync_;
  std::vector<std::string>& journal_;
};

// Members are built in declaration order: each wrapper, platform and the application come after
// the fakes they take by reference. Moving one above what it names would give it a reference to an
// object not yet built.
struct WholeRun {
  std::vector<std::string> journal;
  fakes::FakeUi ui;
  fakes::FakeProcess process;
  fakes::FakePower fakePower;
  fakes::FakeFileSystem files;
  platform::AsciiText codePage;
  fakes::FakeClockLocale fakeClock;
  fakes::FakeShell shell;
  fakes::FakeUrlCache urlCache;
  fakes::FakeRegistry registry;
  fakes::FakeCom com;
  // The three journaling wrappers are what make the log step and the action visible in the shared
  // journal.
  JournalingClock clock{fakeClock, journal};
  JournalingPower power{fakePower, files, journal};
  fakes::FakeSync sync;
  JournalingFiles logFiles{files, sync, journal};
  // The cleaning platform gets the raw fakes. Its work is journaled only by the shell and URL
  // cache fakes, which the constructor points at the journal.
  CleaningPlatform cleaning{shell, urlCache, registry, com, files};
  // The execution steps get the journaling clock, file system and power wrappers, so log-step
  // reads, saves and the action all land in one ordered journal.
  PlatformExecutionSteps steps{cleaning, logFiles, clock, power, sync};
  // The notifier itself uses the raw file system, so its own reads (settings, module) produce no
  // "file: " entries.
  NotifierPlatform platform{ui, ui, process, power, files, codePage};
  TApplication app{platform, steps};

  // Every run gets a three-second notify timer. The row's settings are appended after it in the
  // same section.
  WholeRun(const std::string& arguments, const std::string& settings) {
    process.commandLine = "Notifier.exe " + arguments;
    process.modulePath = "C:\\Dormivo\\Notifier.exe";
    // Ends the fake message loop when the process exits, so app.Run returns instead of waiting for
    // more messages.
    process.onExit = [this](uint32_t) { ui.EndLoop(); };
    files.AddFile("C:\\Dormivo\\Notifier.exe", "MZ");
    files.AddFile("C:\\Dormivo\\Settings.dat", "[Settings]\r\nNotifyTimer=3\r\n" + settings);
    // With the United States locale, the fake's hour 21 is written as 9 PM, which is why every
    // expected line reads 9:05:07 PM.
    fakeClock.UseUnitedStates();
    fakeClock.SetTime({2026, 3, 6, 14, 21, 5, 7, 0});
    shell.SetJournal(&journal);
    urlCache.SetJournal(&journal);
    // One ordinary entry and one cookie entry, so a cache cleaning can be checked by which one
    // survives.
    urlCache.AddEntry("http://example.com/page", win::kNormalCacheEntry);
    urlCache.AddEntry("Cookie:user@example.com/", win::kCookieCacheEntry);
    sync.SetJournal(&journal);
  }
  // The journal's entries that start with `prefix`.
  std::vector<std::string> All(const std::string& prefix) const {
    // Keeps the journal's order, so a caller can compare entries as well as count them.
    std::vector<std::string> out;
    for (const std::string& entry : journal) {
      if (entry.compare(0, prefix.size(), prefix) == 0)
        out.push_back(entry);
    }
    return out;
  }
  // The index in the journal of the last entry that starts with `prefix`, or -1.
  long Last(const std::string& prefix) const {
    // Counts down without wrapping: a size of 3 visits 2, 1, 0 and then stops. An empty journal
    // skips the loop and returns -1.
    for (size_t i = journal.size(); i-- > 0;) {
      if (journal[i].compare(0, prefix.size(), prefix) == 0)
        return static_cast<long>(i);
    }
    return -1;
  }
  // The index in the journal of the first entry that starts with `prefix`, or -1.
  long First(const std::string& prefix) const {
    // Returns the earliest match, so ordering checks compare the first appearance of each stage.
    for (size_t i = 0; i < journal.size(); ++i) {
      if (journal[i].compare(0, prefix.size(), prefix) == 0)
        return static_cast<long>(i);
    }
    return -1;
  }
};

TEST(WholeSequence, CleansThenLogsThenActsOnTheRealStages) {
  // Task 6 is Lock Work Station. The quoted words become the line's title, and -c turns cleaning
  // on; the next test shows that without it nothing is cleaned.
  WholeRun run("6 \"Nightly backup\" -c", "Recycle=1\r\nCache=1\r\n");
  EXPECT_EQ(run.app.Run(), 0);
  const long recycle = run.First("SHEmptyRecycleBinA");
  const long cache = run.First("DeleteUrlCacheEntry");
  const long log = run.First("log: ");
  const long action = run.First("action: LockWorkStation");
  // Asserted first, so that a missing stage (-1) is not mistaken for an early one in the
  // comparisons below.
  ASSERT_GE(recycle, 0);
  ASSERT_GE(cache, 0);
  ASSERT_GE(log, 0);
  ASSERT_GE(action, 0);
  EXPECT_LT(recycle, cache);
  EXPECT_LT(cache, log);
  EXPECT_LT(log, action);
  const std::string line = "[3/14/2026 9:05:07 PM]Nightly backup>Lock Work Station\r\n";
  // The snapshot taken at the first action call already holds the full line, so the save finished
  // before the action started.
  EXPECT_EQ(run.power.logAtAction, line) << "the log was saved before the action";
  EXPECT_EQ(run.files.Content(kLog), line);
  // The cache cleaning removed the ordinary entry and kept the cookie.
  EXPECT_EQ(run.urlCache.Urls(), std::vector<std::string>{"Cookie:user@example.com/"});
  EXPECT_EQ(run.ui.QuitCode(), 0);
}

TEST(WholeSequence, WithoutTheFlagNothingIsCleaned) {
  // Recycle and Cache are on in the settings, but the missing -c flag keeps both from running.
  WholeRun run("5 t", "Recycle=1\r\nCache=1\r\n");
  EXPECT_EQ(run.app.Run(), 0);
  EXPECT_EQ(run.First("SHEmptyRecycleBinA"), -1);
  // Both cache entries survive because no cleaning ran.
  EXPECT_EQ(run.urlCache.Urls().size(), 2u);
  EXPECT_EQ(run.files.Content(kLog), "[3/14/2026 9:05:07 PM]t>Turn Monitor Off\r\n");
  EXPECT_GE(run.First("action: SendMessageA"), 0);
}

TEST(WholeSequence, AFailureStopsTheSequenceSilently) {
  struct Row {
    const char* name;
    const char* settings;
    bool holdLog;
    // nullopt means Log.dat was never created.
    std::optional<std::string> log;  // Log.dat afterwards
  };
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n";
  const Row rows[] = {
      // The URL history class is not registered: the stage fails after the typed addresses.
      {"failing cleaning stage: no log, no action", "History=1\r\n", false, std::nullopt},
      {"log that cannot be opened: no action", "", true, earlier},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WholeRun run("6 t -c", row.settings);
    // Log.dat exists with an earlier line but cannot be opened. The expected content is that line
    // unchanged, showing the failed step wrote nothing.
    if (row.holdLog) {
      run.files.AddFile(kLog, earlier);
      run.files.DenyAccess(kLog);
    }
    EXPECT_EQ(run.app.Run(), 0);
    EXPECT_EQ(run.files.Content(kLog), row.log);
    EXPECT_EQ(run.First("action: "), -1);
    // A failure in any stage is silent: no message box, and the quit code stays 0.
    EXPECT_TRUE(run.ui.MessageBoxes().empty());
    EXPECT_EQ(run.ui.QuitCode(), 0);
  }
}

TEST(WholeSequence, TheLockIsOwnedFromBeforeTheLogIsReadUntilItIsReplaced) {
  WholeRun run("6 t", "");
  run.files.AddFile(kLog, "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n");
  EXPECT_EQ(run.app.Run(), 0);
  // Computed over the raw file system; tests compare it with the name the journaling wrapper uses.
  const std::string name = LogLockName(run.files, kLog);
  const long created = run.First("CreateMutexExA(");
  const long waited = run.First("WaitForSingleObject(");
  const long released = run.First("ReleaseMutex(");
  const long closed = run.First("CloseHandle(");
  ASSERT_GE(created, 0);
  // The exact text the sync fake journals for the create, with the lock's name between the
  // descriptor and the flags.
  EXPECT_EQ(run.journal[static_cast<size_t>(created)],
            "CreateMutexExA(D:(A;;0x00100001;;;AU)," + name + ",0,0x100001)");
  // The wait on the mutex is bounded at 3000 ms, the same bound the later rows run into.
  EXPECT_EQ(run.journal[static_cast<size_t>(waited)], "WaitForSingleObject(0x500,3000)");
  EXPECT_LT(created, waited);
  // The lock is taken before Log.dat is first opened, so the earlier content read cannot change
  // before the save.
  EXPECT_LT(waited, run.First("file: CreateFileA(C:\\Dormivo\\Log.dat)")) << "before the read";
  // The lock is released only after the third and last replacement.
  EXPECT_LT(run.Last("file: MoveFileExA("), released) << "after the last replacement";
  EXPECT_LT(released, closed);
  // The mutex handle is closed before the action, so the action runs outside the lock.
  EXPECT_LT(closed, run.First("action: LockWorkStation"));
  // Every open and replacement of the log step, the load and all three saves, is in the turn.
  const std::vector<std::string> files = run.All("file: ");
  EXPECT_EQ(run.All("file: MoveFileExA(").size(), 3u);
  for (const std::string& call : files) EXPECT_NE(call.find(" locked"), std::string::npos) << call;
  // No mutex handle is left open, and no fake time passed because nobody else held the lock.
  EXPECT_EQ(run.sync.OpenHandleCount(), 0u);
  EXPECT_EQ(run.sync.Elapsed(), 0u) << "no wait when nobody else logs";
}

TEST(WholeSequence, TasksThatFallDueTogetherWaitTheirTurnAtMostThreeSecondsInAll) {
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n";
  const std::string line = "[3/14/2026 9:05:07 PM]t>Lock Work Station\r\n";
  struct Row {
    const char* name;
    // Another executor holds the lock for this long (nullopt: not at all; 0: never lets go).
    std::optional<uint32_t> lockHeld;
    bool lockAbandoned;
    // Another process holds Log.dat open without sharing until the executor's Nth pause (0:
    // longer than the executor waits; -1: not at all).
    int fileHeldSleeps;
    bool logged;
    uint32_t waited;  // milliseconds, as the fake tick count sees them
  };
  // For the fifth row, the lock wait of 2500 ms plus fifty pauses (1 s by the row's name) gives
  // 3500 ms. That exceeds the 3000 ms bound, so the step gives up at 3000 ms with no line and no
  // action.
  const Row rows[] = {
      {"another executor's turn ends after 2 s", 2000, false, -1, true, 2000},
      {"another executor keeps the lock", 0, false, -1, false, 3000},
      {"the lock was left by a killed executor", std::nullopt, true, -1, true, 0},
      {"Log.dat held for the first three tries", std::nullopt, false, 3, true, 60},
      {"Log.dat held past the bound", std::nullopt, false, 0, false, 3000},
      {"2.5 s for the lock, then Log.dat held 1 s more: over the bound in all", 2500, false, 50,
       false, 3000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WholeRun run("6 t", "");
    run.files.AddFile(kLog, earlier);
    const std::string name = LogLockName(run.files, kLog);
    if (row.lockHeld)
      run.sync.HoldByAnother(name, *row.lockHeld == 0 ? std::nullopt : row.lockHeld);
    if (row.lockAbandoned)
      run.sync.AbandonByAnother(name);
    // Opened with sharing 0, so the log step's own opens of Log.dat fail until this handle is
    // closed.
    platform::Handle holder = platform::kInvalidHandle;
    if (row.fileHeldSleeps >= 0) {
      holder = run.files.CreateFileA(kLog, win::kGenericRead, 0, win::kOpenExisting,
                                     win::kFileAttributeNormal);
      ASSERT_NE(holder, platform::kInvalidHandle);
    }
    // Runs at each pause of the log step and closes the holder at the row's chosen pause. Rows
    // with 0 or -1 never close it here.
    run.sync.onSleep = [&](int sleeps) {
      if (sleeps == row.fileHeldSleeps)
        run.files.CloseHandle(holder);
    };
    EXPECT_EQ(run.app.Run(), 0);
    // When logged, the new line follows the earlier one. Otherwise Log.dat is left exactly as it
    // was.
    EXPECT_EQ(run.files.Content(kLog), row.logged ? earlier + line : earlier);
    EXPECT_EQ(run.All("action: LockWorkStation").size(), row.logged ? 1u : 0u);
    EXPECT_EQ(run.sync.Elapsed(), row.waited);
    if (row.lockHeld && *row.lockHeld == 0) {
      // With the lock never gained, the log step must not touch Log.dat at all.
      EXPECT_TRUE(run.All("file: ").empty()) << "nothing read or written without the lock";
    }
    // Even when the lock was abandoned or never gained, this process ends up not owning it.
    EXPECT_FALSE(run.sync.Owned(name));
    EXPECT_EQ(run.sync.OpenHandleCount(), 0u);
    EXPECT_TRUE(run.ui.MessageBoxes().empty());
    EXPECT_EQ(run.ui.QuitCode(), 0);
  }
}

TEST(WholeSequence, WithoutAMutexTheLogStepStillRunsAndRetries) {
  WholeRun run("6 t", "");
  // Mutex creation fails, so the log step proceeds without a lock.
  run.sync.FailCreate();
  run.files.AddFile(kLog, "");
  const platform::Handle holder = run.files.CreateFileA(
      kLog, win::kGenericRead, 0, win::kOpenExisting, win::kFileAttributeNormal);
  run.sync.onSleep = [&](int sleeps) {
    // Closes the holder at the second pause, so the step's retries of the open must continue until
    // then.
    if (sleeps == 2)
      run.files.CloseHandle(holder);
  };
  EXPECT_EQ(run.app.Run(), 0);
  EXPECT_EQ(run.files.Content(kLog), "[3/14/2026 9:05:07 PM]t>Lock Work Station\r\n");
  EXPECT_EQ(run.All("action: LockWorkStation").size(), 1u);
  // Without a mutex there is nothing to wait on, yet the file retries still ran and the line was
  // written.
  EXPECT_TRUE(run.sync.CallsOf("WaitForSingleObject").empty());
}

// What is left in the application folder besides the program and its settings.
std::vector<std::string> LeftBeside(const fakes::FakeFileSystem& files) {
  // Anything here beyond the program, its settings and Log.dat is a file left behind by a save.
  std::vector<std::string> out;
  for (const std::string& path : files.Paths()) {
    if (path != "C:\\Dormivo" && path != "C:\\Dormivo\\Notifier.exe" &&
        path != "C:\\Dormivo\\Settings.dat" && path != kLog)
      out.push_back(path);
  }
  return out;
}

TEST(WholeSequence, AReplaceOfAHeldLogIsTriedAgainAndTheTaskLogsAndActsOrNeither) {
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n";
  const std::string line = "[3/14/2026 9:05:07 PM]t>Lock Work Station\r\n";
  struct Row {
    const char* name;
    uint32_t error;
    // A count of 149 refusals is the "2.98 s" row: it still ends inside the bound, so the 150th
    // replacement succeeds and the line is written.
    int failures;  // of the first replacements; -1: every one
    bool logged;
  };
  const Row rows[] = {
      {"held once", win::kErrorSharingViolation, 1, true},
      {"held for ten tries, refused as access denied", win::kErrorAccessDenied, 10, true},
      {"held for 2.98 s", win::kErrorSharingViolation, 149, true},
      {"held past the bound", win::kErrorSharingViolation, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WholeRun run("6 t", "");
    run.files.AddFile(kLog, earlier);
    // Fails the given number of replacements from the first one on (no skip), each with the row's
    // error.
    run.files.Fail(fakes::FakeFileSystem::Op::MoveFileEx, row.error, 0, row.failures);
    EXPECT_EQ(run.app.Run(), 0);
    EXPECT_EQ(run.files.Content(kLog), row.logged ? earlier + line : earlier);
    EXPECT_EQ(run.All("action: LockWorkStation").size(), row.logged ? 1u : 0u);
    // However long the file is held, the step spends no more than the log wait bound in fake time.
    EXPECT_LE(run.sync.Elapsed(), kLogWaitMs);
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // on a non-empty list.
    EXPECT_TRUE(LeftBeside(run.files).empty()) << LeftBeside(run.files).front();
    // No file handle stays open, whether the replacement finally worked or gave up.
    EXPECT_EQ(run.files.OpenHandleCount(), 0u);
  }
}

TEST(WholeSequence, AFailedSaveInTheLogStepLeavesNoLineAndNoActionThoughLaterSavesWouldWork) {
  using Op = fakes::FakeFileSystem::Op;
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n";
  struct Row {
    const char* name;
    Op op;
    uint32_t error;
    // How many matching calls go through before the one that fails.
    int skip;
  };
  const Row rows[] = {
      // The file calls of the step: the lock file, the load, then the log and the file beside
      // for each save.
      {"the first replacement fails", Op::MoveFileEx, win::kErrorWriteFault, 0},
      {"the first file beside cannot be made", Op::CreateFile, win::kErrorDiskFull, 3},
      {"the first write fails", Op::WriteFile, win::kErrorDiskFull, 0},
      {"the first flush fails", Op::FlushFileBuffers, win::kErrorWriteFault, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WholeRun run("6 t", "");
    run.files.AddFile(kLog, earlier);
    // For the CreateFile row, a skip of 3 lets the lock file, the load and the first open of the
    // log through. The fourth call, the first file beside, fails.
    run.files.Fail(row.op, row.error, row.skip, 1);
    EXPECT_EQ(run.app.Run(), 0);
    // The earlier content stays untouched, so a half-done save never shows up in Log.dat.
    EXPECT_EQ(run.files.Content(kLog), earlier);
    EXPECT_EQ(run.All("action: ").size(), 0u);
    // Only a failing move reaches MoveFileExA once. The other failures stop the step before any
    // replacement.
    EXPECT_EQ(run.All("file: MoveFileExA(").size(), row.op == Op::MoveFileEx ? 1u : 0u)
        << "no save after the failed one";
    EXPECT_TRUE(LeftBeside(run.files).empty()) << LeftBeside(run.files).front();
    EXPECT_EQ(run.ui.QuitCode(), 0);
  }
}

// A file system that, at one of its calls, first lets another executor run its whole log step.
class InterleavingFiles final : public platform::ForwardingFileSystem {
 public:
  // Passing -1 for the call index never matches, which turns the wrapper into a plain call
  // counter.
  InterleavingFiles(platform::FileSystem& inner, int at, std::function<void()> other)
      : ForwardingFileSystem(inner), at_(at), other_(std::move(other)) {}
  // The number of file calls made through this wrapper. Calls that `other` makes on the inner
  // system are not counted.
  int Calls() const { return calls_; }

  platform::Handle CreateFileA(const std::string& path, uint32_t access, uint32_t share,
                               uint32_t disposition, uint32_t flags) override {
    Point();
    return ForwardingFileSystem::CreateFileA(path, access, share, disposition, flags);
  }
  bool ReadFile(platform::Handle file, void* buffer, uint32_t size, uint32_t* done) override {
    Point();
    return ForwardingFileSystem::ReadFile(file, buffer, size, done);
  }
  bool WriteFile(platform::Handle file, const void* buffer, uint32_t size,
                 uint32_t* done) override {
    Point();
    return ForwardingFileSystem::WriteFile(file, buffer, size, done);
  }
  bool FlushFileBuffers(platform::Handle file) override {
    Point();
    return ForwardingFileSystem::FlushFileBuffers(file);
  }
  bool CloseHandle(platform::Handle handle) override {
    Point();
    return ForwardingFileSystem::CloseHandle(handle);
  }
  platform::Handle FindFirstFileA(const std::string& pattern, platform::FindData* data) override {
    Point();
    return ForwardingFileSystem::FindFirstFileA(pattern, data);
  }
  bool DeleteFileA(const std::string& path) override {
    Point();
    return ForwardingFileSystem::DeleteFileA(path);
  }
  bool MoveFileExA(const std::string& from, const std::string& to, uint32_t flags) override {
    Point();
    return ForwardingFileSystem::MoveFileExA(from, to, flags);
  }

 private:
  // Compares the count from before the increment, so an index of 0 runs `other` ahead of the very
  // first call. It fires at most once.
  void Point() {
    if (calls_++ == at_ && other_)
      other_();
  }
  int at_;
  std::function<void()> other_;
  int calls_ = 0;
};

// One executor's log step on a shared file system, with its own view of the named mutex.
struct LogStep {
  fakes::FakeSync sync;
  fakes::FakeClockLocale clock;
  fakes::FakeShell shell;
  fakes::FakeUrlCache urlCache;
  fakes::FakeRegistry registry;
  fakes::FakeCom com;
  fakes::FakeFileSystem unused;
  CleaningPlatform cleaning{shell, urlCache, registry, com, unused};
  fakes::FakePower power;

  // The tests expect this id in the name of the file beside the log, such as Log.dat.1.tmp for
  // process 1.
  explicit LogStep(uint32_t processId) {
    sync.processId = processId;
    clock.UseUnitedStates();
    clock.SetTime({2026, 3, 6, 14, 21, 5, 7, 0});
  }
  // Whether the step succeeded, which is when the action follows.
  bool Run(platform::FileSystem& files, const std::string& title) {
    // Built anew per call over the given file system, so the same step can run on a counting
    // wrapper or on the raw fake.
    PlatformExecutionSteps steps{cleaning, files, clock, power, sync};
    try {
      steps.WriteLog(kLog, title, "Lock Work Station");
      return true;
    } catch (...) {
      return false;
    }
  }
};

TEST(WholeSequence, AnExecutorRefusedTheMutexSharesNoFileAndLosesNoLineWhereverItComesIn) {
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier>Restart\r\n";
  // The leading "]" ties the match to the end of a timestamp. The search then moves one past each
  // hit to count repeats.
  const auto lines = [](const std::string& log, const std::string& title) {
    const std::string line = "]" + title + ">Lock Work Station\r\n";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  // A first run with no interleaving counts the file calls of one log step, so the loop below can
  // cover every point.
  int total = 0;
  {
    fakes::FakeFileSystem files;
    files.AddFile(kLog, earlier);
    InterleavingFiles counting(files, -1, nullptr);
    LogStep first(1);
    ASSERT_TRUE(first.Run(counting, "First"));
    total = counting.Calls();
  }
  ASSERT_GE(total, 10);
  int otherLogged = 0;
  // An index equal to total never matches any call, so the last pass is the case where the other
  // executor does not come in at all.
  for (int at = 0; at <= total; ++at) {
    SCOPED_TRACE("the other executor comes in at call " + std::to_string(at));
    fakes::FakeFileSystem files;
    files.AddFile(kLog, earlier);
    LogStep first(1);
    LogStep other(2);
    other.sync.FailCreate();  // the mutex was made by another user, with security that shuts it out
    bool otherDone = false;
    // The call record is cleared before and after the other run. The .tmp check inside sees only
    // its calls, and the check below sees only the first executor's later calls.
    InterleavingFiles interleaving(files, at, [&] {
      files.ClearCalls();
      otherDone = other.Run(files, "Other");
      // Its file beside the log, if it made one, is its own.
      for (const std::string& call : files.CallsOf("CreateFileA")) {
        if (call.find(".tmp,") != std::string::npos)
          EXPECT_NE(call.find("Log.dat.2.tmp"), std::string::npos) << call;
      }
      files.ClearCalls();
    });
    const bool firstDone = first.Run(interleaving, "First");
    const std::string log = files.Content(kLog).value_or("");
    // The first executor always holds the mutex, so it must succeed wherever the other one comes
    // in.
    EXPECT_TRUE(firstDone);
    // Each title appears exactly once when its step reported success and never otherwise, so no
    // line is lost or doubled.
    EXPECT_EQ(lines(log, "First"), firstDone ? 1u : 0u) << log;
    EXPECT_EQ(lines(log, "Other"), otherDone ? 1u : 0u) << log;
    // The earlier line must still open the file after every interleaving.
    EXPECT_EQ(log.rfind(earlier, 0), 0u) << log;
    for (const std::string& call : files.CallsOf("CreateFileA")) {
      if (call.find(".tmp,") != std::string::npos)
        EXPECT_NE(call.find("Log.dat.1.tmp"), std::string::npos) << call;
    }
    // Only the folder and Log.dat remain, so neither executor left a file beside the log.
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"C:\\Dormivo", kLog}));
    EXPECT_EQ(files.OpenHandleCount(), 0u);
    otherLogged += otherDone ? 1 : 0;
  }
  // Summed over all entry points, so it suffices that some interleaving lets the refused executor
  // log.
  EXPECT_GE(otherLogged, 1) << "the other executor logs when it comes in before the turn";
}

}  // namespace
}  // namespace dormivo
