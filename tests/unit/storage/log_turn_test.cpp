// The executors' turn at the log: the lock's name, the bounded wait for the lock, and the
// retries when a file is held by another process.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/win_constants.h"
#include "storage/log_turn.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/fake_sync.h"

namespace dormivo {
namespace {

using fakes::FakeFileSystem;
using fakes::FakeSync;

// The log path shared by these tests; LogLockName and LogLockFileName derive the lock's names from
// it.
constexpr char kLog[] = "C:\\Dormivo\\Log.dat";

// Relative, lower-case, upper-case and slash spellings of the one file must give the same name, so
// executors that spell the path differently still meet at one mutex.
TEST(LogLockName, EverySpellingOfOnePathNamesOneLockAndOtherPathsOthers) {
  FakeFileSystem fs;
  // "Log.dat" among the spellings below resolves against this folder, so it names the same file as
  // kLog.
  fs.SetCurrentDirectory("C:\\Dormivo");
  const std::string name = LogLockName(fs, kLog);
  EXPECT_EQ(name.rfind("Global\\Dormivo.Log.", 0), 0u) << name;
  // The prefix is 19 characters, so the fixed length leaves 16 characters that depend on the path.
  EXPECT_EQ(name.size(), 35u);
  // "Global\" takes indexes 0 to 6, so searching from 7 checks that the rest of the name holds no
  // backslash.
  EXPECT_EQ(name.find('\\', 7), std::string::npos) << "no backslash after the namespace";
  for (const char* same :
       {"c:\\dormivo\\log.dat", "C:/Dormivo/Log.dat", "Log.dat", "C:\\DORMIVO\\LOG.DAT"}) {
    SCOPED_TRACE(same);
    EXPECT_EQ(LogLockName(fs, same), name);
  }
  for (const char* other :
       {"C:\\Dormivo2\\Log.dat", "D:\\Dormivo\\Log.dat", "C:\\Log.dat", "C:\\Dormivo\\Log.da"}) {
    SCOPED_TRACE(other);
    EXPECT_NE(LogLockName(fs, other), name);
  }
}

// The budget starts 256 ticks before the 32-bit tick count wraps and must still count the time
// spent instead of seeing the clock go backwards.
TEST(LogWaitBudget, CountsDownAcrossTheWrapOfTheTickCount) {
  FakeSync sync;
  sync.SetTickCount(0xFFFFFF00u);
  const LogWaitBudget budget(sync, kLogWaitMs);
  EXPECT_EQ(budget.Remaining(), 3000u);
  sync.Sleep(0x100 + 1000);  // past the wrap
  // 0x100 ticks reach the wrap to 0 and 1000 more pass it, so 1256 are spent and 1744 remain.
  EXPECT_EQ(budget.Remaining(), 3000u - 0x100 - 1000);
  sync.Sleep(5000);
  // 6256 ticks in all exceed the 3000 budget; Remaining stops at zero instead of wrapping to a
  // huge value.
  EXPECT_EQ(budget.Remaining(), 0u);
}

TEST(LogTurn, WaitsForTheLockAtMostTheBudgetAndAlwaysLetsItGo) {
  struct Row {
    const char* name;
    // Outer nullopt means no other holder; an inner nullopt means the holder never releases;
    // otherwise it releases after that many milliseconds.
    std::optional<std::optional<uint32_t>> heldByAnother;  // release after (nullopt: never)
    bool abandoned;
    bool failCreate;
    bool failWait;
    bool owned;
    bool raises;
    uint32_t waited;
  };
  // A release at exactly 3000 ms still gives the turn, while 3001 ms raises after the full 3000 ms
  // wait. Failing to create or to wait lets the step go on without the lock and without raising.
  const Row rows[] = {
      {"free", std::nullopt, false, false, false, true, false, 0},
      {"another executor's turn ends after 1.2 s", std::optional<uint32_t>(1200), false, false,
       false, true, false, 1200},
      {"another executor's turn ends just at the bound", std::optional<uint32_t>(3000), false,
       false, false, true, false, 3000},
      {"another executor keeps it past the bound", std::optional<uint32_t>(3001), false, false,
       false, false, true, 3000},
      {"another executor never lets it go", std::optional<uint32_t>(), false, false, false, false,
       true, 3000},
      {"left by a killed executor: taken over", std::nullopt, true, false, false, true, false, 0},
      {"no mutex to be had: on without it", std::nullopt, false, true, false, false, false, 0},
      {"the wait fails: on without it", std::nullopt, false, false, true, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    FakeSync sync;
    const std::string name = LogLockName(fs, kLog);
    if (row.heldByAnother)
      sync.HoldByAnother(name, *row.heldByAnother);
    if (row.abandoned)
      sync.AbandonByAnother(name);
    if (row.failCreate)
      sync.FailCreate();
    if (row.failWait)
      sync.FailWait();
    // kLogWaitMs is 3000, as the wait call checked below shows.
    const LogWaitBudget budget(sync, kLogWaitMs);
    bool raised = false;
    try {
      // The turn lives only inside the try, so its destructor runs before the checks below on
      // release and handles.
      const LogTurn turn(sync, fs, kLog, budget);
      EXPECT_EQ(turn.Owned(), row.owned);
      EXPECT_EQ(sync.Owned(name), row.owned);
    } catch (const Exception& e) {
      raised = true;
      EXPECT_EQ(std::string(e.what()),
                "The log \"C:\\Dormivo\\Log.dat\" is kept by another task for too long");
    }
    EXPECT_EQ(raised, row.raises);
    // The fake clock moves only through waits, so Elapsed is how long the turn waited.
    EXPECT_EQ(sync.Elapsed(), row.waited);
    EXPECT_EQ(
        sync.CallsOf("CreateMutexExA"),
        std::vector<std::string>{"CreateMutexExA(D:(A;;0x00100001;;;AU)," + name + ",0,0x100001)"});
    if (!row.failCreate) {
      // The whole budget goes into a single wait, and the handle is closed once even when the
      // constructor raised.
      EXPECT_EQ(sync.CallsOf("WaitForSingleObject"),
                std::vector<std::string>{"WaitForSingleObject(0x500,3000)"});
      EXPECT_EQ(sync.CallsOf("CloseHandle"), std::vector<std::string>{"CloseHandle(0x500)"});
    }
    // ReleaseMutex is called only when the turn owned the mutex.
    EXPECT_EQ(sync.CallsOf("ReleaseMutex").size(), row.owned ? 1u : 0u);
    // After the scope no row leaves the mutex owned or a handle open.
    EXPECT_FALSE(sync.Owned(name));
    EXPECT_EQ(sync.OpenHandleCount(), 0u);
  }
}

// An abandoned mutex is owned at once; because the first turn releases it, the second finds it
// free and neither waits.
TEST(LogTurn, ALockTakenOverFromAKilledExecutorIsReleasedForTheNext) {
  FakeFileSystem fs;
  FakeSync sync;
  const std::string name = LogLockName(fs, kLog);
  sync.AbandonByAnother(name);
  for (int executor = 0; executor < 2; ++executor) {
    const LogWaitBudget budget(sync, kLogWaitMs);
    const LogTurn turn(sync, fs, kLog, budget);
    EXPECT_TRUE(turn.Owned());
  }
  EXPECT_EQ(sync.Elapsed(), 0u) << "neither waited";
  EXPECT_EQ(sync.CallsOf("ReleaseMutex").size(), 2u);
}

class SharingRetry : public ::testing::Test {
 protected:
  SharingRetry() { fs_.AddFile(kLog, "old"); }
  // Another process opens the log without sharing.
  void HoldLog() {
    // Share mode 0 refuses every later opener until holder_ is closed.
    holder_ =
        fs_.CreateFileA(kLog, win::kGenericRead, 0, win::kOpenExisting, win::kFileAttributeNormal);
    ASSERT_NE(holder_, platform::kInvalidHandle);
  }
  platform::Handle OpenLog(platform::FileSystem& fs) {
    // Asks only for read sharing, which holder_'s share mode 0 denies with a sharing violation.
    return fs.CreateFileA(kLog, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                          win::kFileAttributeNormal);
  }

  FakeFileSystem fs_;
  FakeSync sync_;
  platform::Handle holder_ = platform::kInvalidHandle;
};

TEST_F(SharingRetry, AFileHeldForAMomentOpensOnceItIsLetGo) {
  HoldLog();
  // The hook gets the count of sleeps so far; closing the holder at the third sleep lets the
  // fourth try succeed.
  sync_.onSleep = [this](int sleeps) {
    if (sleeps == 3)
      fs_.CloseHandle(holder_);
  };
  const LogWaitBudget budget(sync_, kLogWaitMs);
  SharingRetryFileSystem retrying(fs_, sync_, budget);
  const platform::Handle file = OpenLog(retrying);
  ASSERT_NE(file, platform::kInvalidHandle);
  // A failed open before each of the three sleeps plus the successful one make four tries.
  EXPECT_EQ(fs_.CallsOf("CreateFileA").size(), 1u + 4u) << "the holder's open and four tries";
  EXPECT_EQ(sync_.CallsOf("Sleep"), std::vector<std::string>(3, "Sleep(20)"));
  fs_.CloseHandle(file);
}

TEST_F(SharingRetry, AFileHeldPastTheBoundFailsWithTheSharingViolation) {
  HoldLog();
  // Starting 16 ticks before the wrap puts the whole retry across it.
  sync_.SetTickCount(0xFFFFFFF0u);  // the wait crosses the tick count's wrap
  const LogWaitBudget budget(sync_, kLogWaitMs);
  // The lock's wait takes 1000 ms of the budget first, leaving 2000 ms for the retries; ClearCalls
  // keeps that Sleep out of the counts below.
  sync_.Sleep(1000);  // spent before: the lock's wait
  sync_.ClearCalls();
  SharingRetryFileSystem retrying(fs_, sync_, budget);
  EXPECT_EQ(OpenLog(retrying), platform::kInvalidHandle);
  EXPECT_EQ(retrying.GetLastError(), win::kErrorSharingViolation);
  // 1000 ms earlier plus 100 sleeps of 20 ms reach exactly 3000: the retries spend what the lock's
  // wait left, not a fresh budget.
  EXPECT_EQ(sync_.Elapsed(), 3000u) << "the budget in all, not per step";
  EXPECT_EQ(sync_.CallsOf("Sleep").size(), 100u);
  // 101 tries: the first and one after each of the 100 sleeps.
  EXPECT_EQ(fs_.CallsOf("CreateFileA").size(), 1u + 101u);
}

TEST_F(SharingRetry, OtherFailuresAreNotTriedAgain) {
  // Access denied on open ends at once after one try, unlike a sharing violation.
  fs_.DenyAccess(kLog);
  const LogWaitBudget budget(sync_, kLogWaitMs);
  SharingRetryFileSystem retrying(fs_, sync_, budget);
  EXPECT_EQ(OpenLog(retrying), platform::kInvalidHandle);
  EXPECT_EQ(retrying.GetLastError(), win::kErrorAccessDenied);
  EXPECT_TRUE(sync_.CallsOf("Sleep").empty());
  EXPECT_EQ(fs_.CallsOf("CreateFileA").size(), 1u);
}

TEST_F(SharingRetry, AReplaceOfAHeldLogIsTriedAgainWithinTheSameBound) {
  struct Row {
    const char* name;
    uint32_t error;
    int failures;    // -1: for as long as it is tried
    uint32_t spent;  // of the bound before the replace
    bool replaced;
    size_t sleeps;
  };
  // Unlike opening, a replace is tried again on access denied too. 145 failures after 100 ms spent
  // cost 2900 ms of sleeps, exactly what is left. A lasting hold from 0 ms gets 150 sleeps (3000
  // ms). With 2990 ms spent one sleep fits, and it must last at most 10 ms to keep Elapsed within
  // the bound. A path-not-found failure comes back without a sleep.
  const Row rows[] = {
      {"free at once", win::kErrorSharingViolation, 0, 0, true, 0},
      {"held for three tries (sharing violation)", win::kErrorSharingViolation, 3, 0, true, 3},
      {"held for three tries (access denied)", win::kErrorAccessDenied, 3, 0, true, 3},
      {"held 2.9 s, after 0.1 s of the bound was spent", win::kErrorSharingViolation, 145, 100,
       true, 145},
      {"held past the bound", win::kErrorSharingViolation, -1, 0, false, 150},
      {"held past what is left of the bound", win::kErrorAccessDenied, -1, 2990, false, 1},
      {"another failure is not tried again", win::kErrorPathNotFound, 1, 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    FakeSync sync;
    fs.AddFile(kLog, "old");
    // The temporary that replaces the log; its content "new" shows whether the move took place.
    fs.AddFile("C:\\Dormivo\\Log.dat.1.tmp", "new");
    // A count of -1 makes the move fail on every try.
    if (row.failures != 0)
      fs.Fail(FakeFileSystem::Op::MoveFileEx, row.error, 0, row.failures);
    const LogWaitBudget budget(sync, kLogWaitMs);
    // Spends part of the bound before the replace, as the lock's wait would; ClearCalls then keeps
    // that Sleep out of the counts.
    sync.Sleep(row.spent);
    sync.ClearCalls();
    SharingRetryFileSystem retrying(fs, sync, budget);
    EXPECT_EQ(
        retrying.MoveFileExA("C:\\Dormivo\\Log.dat.1.tmp", kLog, win::kMovefileReplaceExisting),
        row.replaced);
    EXPECT_EQ(fs.Content(kLog), row.replaced ? "new" : "old");
    EXPECT_EQ(sync.CallsOf("Sleep").size(), row.sleeps);
    if (!row.replaced)
      EXPECT_EQ(retrying.GetLastError(), row.error);
    // No row may overrun the bound, whatever its last sleep.
    EXPECT_LE(sync.Elapsed(), kLogWaitMs);
  }
}

TEST(LogFileLock, IsHeldWithoutSharingAndGoesWithItsHandle) {
  FakeFileSystem fs;
  FakeSync sync;
  fs.AddFolder("C:\\Dormivo");
  const std::string lockFile = LogLockFileName(kLog);
  // The lock file's name is the log's path with ".lock" appended.
  EXPECT_EQ(lockFile, "C:\\Dormivo\\Log.dat.lock");
  {
    const LogWaitBudget budget(sync, kLogWaitMs);
    const LogFileLock lock(fs, sync, kLog, budget);
    EXPECT_TRUE(fs.Exists(lockFile));
    // While the lock is held, a second opener is refused with a sharing violation.
    EXPECT_EQ(fs.CreateFileA(lockFile, win::kGenericRead, 7, win::kOpenExisting, 0x80),
              platform::kInvalidHandle)
        << "no second holder";
    EXPECT_EQ(fs.GetLastError(), win::kErrorSharingViolation);
  }
  // The file is deleted along with its handle, so no stale lock file is left to block the next
  // holder.
  EXPECT_FALSE(fs.Exists(lockFile)) << "deleted when closed";
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
  // A free lock file is had without sleeping.
  EXPECT_EQ(sync.Elapsed(), 0u);
}

TEST(LogFileLock, WaitsForTheHolderWhileTheBoundLasts) {
  struct Row {
    const char* name;
    uint32_t error;    // what the holder's file gives another opener
    int releaseAfter;  // sleeps; -1: never
    bool had;
    uint32_t waited;
  };
  // Five sharing violations cost five sleeps of 20 ms (100 ms). Two access-denied failures cost 40
  // ms, since a file the one before is deleting reports access denied. A lasting violation raises
  // after 3000 ms, and a missing path raises at once.
  const Row rows[] = {
      {"held by another executor for five tries", win::kErrorSharingViolation, 5, true, 100},
      {"being deleted by the one before", win::kErrorAccessDenied, 2, true, 40},
      {"held past the bound", win::kErrorSharingViolation, -1, false, 3000},
      {"no way to make it", win::kErrorPathNotFound, -1, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    FakeSync sync;
    fs.AddFolder("C:\\Dormivo");
    // CreateFile fails releaseAfter times, or on every try when that is -1.
    fs.Fail(FakeFileSystem::Op::CreateFile, row.error, 0,
            row.releaseAfter < 0 ? -1 : row.releaseAfter);
    const LogWaitBudget budget(sync, kLogWaitMs);
    bool had = false;
    try {
      const LogFileLock lock(fs, sync, kLog, budget);
      // Checked inside the scope, while the lock still holds the file.
      had = fs.Exists(LogLockFileName(kLog));
    } catch (const Exception& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("Cannot create file \"C:\\Dormivo\\Log.dat.lock\". ", 0), 0u)
          << e.what();
    }
    EXPECT_EQ(had, row.had);
    EXPECT_EQ(sync.Elapsed(), row.waited);
    // Whether the lock was had or not, no lock file and no handle are left behind.
    EXPECT_FALSE(fs.Exists(LogLockFileName(kLog)));
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

}  // namespace
}  // namespace dormivo
