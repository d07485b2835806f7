#include "app/tick_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_ui.h"

namespace dormivo {
namespace {

struct NoEvents final : EventSink {
  void Dispatch(FormEvent) override {}
};

// A fake desktop with one window for the timers, its counter starting at `counterAt0` and
// counting `frequency` a second.
struct TimerFixture {
  explicit TimerFixture(uint64_t counterAt0 = 0, int64_t frequency = 10'000'000) {
    ui.counterAt0 = counterAt0;
    ui.performanceFrequency = frequency;
    window = ui.CreateApplicationWindow("Notifier", sink);
  }
  // The delay of each SetTimer since the last call to this.
  std::vector<std::string> NewSetTimers() {
    std::vector<std::string> all = ui.CallsOf("SetTimer");
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    seen = all.size();
    return fresh;
  }
  NoEvents sink;
  fakes::FakeUi ui;
  platform::WindowHandle window = 0;
  size_t seen = 0;
};

std::string Set(uintptr_t id, uint32_t elapse) {
  return "SetTimer(0x100," + std::to_string(id) + "," + std::to_string(elapse) + ")";
}

TEST(TickTimers, SetsEachTimerAgainForTheDelayUntilItsNextDueTick) {
  struct Row {
    const char* name;
    std::vector<uint64_t> firedAt;  // ms after the timer was set at which each tick arrived
    std::vector<uint32_t> delays;   // the delay the timer was set again for after each
  };
  const Row rows[] = {
      {"on time", {1000, 2000, 3000}, {1000, 1000, 1000}},
      {"a late tick is made up by the next delay", {1000, 2040, 3000}, {1000, 960, 1000}},
      {"more than an interval late starts anew", {1000, 3500, 4500}, {1000, 1000, 1000}},
      {"due again within the shortest delay waits that", {1000, 2995}, {1000, 10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The counter far from 0, so that its start is not taken for the timer's.
    TimerFixture f(123'456'789'000);
    f.ui.Advance(777);
    TickTimers timers(f.ui);
    ASSERT_EQ(timers.SetTimer(f.window, 1, 1000), 1u);
    EXPECT_EQ(f.NewSetTimers(), std::vector<std::string>{Set(1, 1000)});
    uint64_t elapsed = 0;
    std::vector<std::string> expected;
    for (size_t i = 0; i < row.firedAt.size(); ++i) {
      f.ui.Advance(row.firedAt[i] - elapsed);
      elapsed = row.firedAt[i];
      EXPECT_TRUE(timers.Fired(f.window, 1));
      expected.push_back(Set(1, row.delays[i]));
    }
    EXPECT_EQ(f.NewSetTimers(), expected);
  }
}

TEST(TickTimers, AStoppedTimersQueuedTickIsNotHandledAndNotSetAgain) {
  TimerFixture f;
  TickTimers timers(f.ui);
  ASSERT_NE(timers.SetTimer(f.window, 2, 60000), 0u);
  EXPECT_TRUE(timers.KillTimer(f.window, 2));
  EXPECT_FALSE(f.ui.TimerRunning(2));
  f.ui.Advance(60000);
  EXPECT_FALSE(timers.Fired(f.window, 2));
  EXPECT_FALSE(timers.Fired(f.window, 7)) << "a timer never set";
  EXPECT_EQ(f.NewSetTimers(), std::vector<std::string>{Set(2, 60000)});
  EXPECT_FALSE(f.ui.TimerRunning(2));
}

TEST(TickTimers, SetAgainWithAnotherIntervalPlansFromTheNewStart) {
  TimerFixture f;
  TickTimers timers(f.ui);
  timers.SetTimer(f.window, 1, 1000);
  f.ui.Advance(1000);
  EXPECT_TRUE(timers.Fired(f.window, 1));
  f.ui.Advance(300);
  ASSERT_NE(timers.SetTimer(f.window, 1, 250), 0u);
  f.ui.Advance(260);  // 10 ms late
  EXPECT_TRUE(timers.Fired(f.window, 1));
  EXPECT_EQ(f.NewSetTimers(),
            (std::vector<std::string>{Set(1, 1000), Set(1, 1000), Set(1, 250), Set(1, 240)}));
  // The other timers keep their own schedules.
  timers.SetTimer(f.window, 3, 1000);
  f.ui.Advance(1000);
  EXPECT_TRUE(timers.Fired(f.window, 3));
  // Timer 1, last due at 1800 ms, is more than an interval late at 2560 ms and starts anew.
  EXPECT_TRUE(timers.Fired(f.window, 1));
  EXPECT_EQ(f.NewSetTimers(), (std::vector<std::string>{Set(3, 1000), Set(3, 1000), Set(1, 250)}));
}

TEST(TickTimers, ATimerTheSystemCannotMakeIsNotKept) {
  TimerFixture f;
  f.ui.failingTimers = {1};
  TickTimers timers(f.ui);
  EXPECT_EQ(timers.SetTimer(f.window, 1, 1000), 0u);
  f.ui.Advance(1000);
  EXPECT_FALSE(timers.Fired(f.window, 1));
  EXPECT_EQ(f.NewSetTimers(), std::vector<std::string>{Set(1, 1000)});
}

TEST(TickTimers, CounterMsConvertsWithoutOverflow) {
  struct Row {
    uint64_t count;
    uint64_t perSecond;
    uint64_t ms;
  };
  const Row rows[] = {
      {0, 10'000'000, 0},
      {9'999, 10'000'000, 0},  // under a millisecond
      {10'000, 10'000'000, 1},
      {12'345'678'901, 10'000'000, 1'234'567},
      {3'579'545ull * 3'600, 3'579'545, 3'600'000},  // an hour of the ACPI timer's rate
      {3'579'545ull * 7 + 3'579'544, 3'579'545, 7'999},
      // A year of a 3 GHz time-stamp counter: count * 1000 would overflow.
      {3'000'000'000ull * 31'536'000, 3'000'000'000, 31'536'000'000},
      {UINT64_MAX, 10'000'000, 1'844'674'407'370'955},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    EXPECT_EQ(CounterMs(row.count, row.perSecond), row.ms);
  }
}

TEST(TickTimers, NowIsTheCounterInMillisecondsOrTheTickCountWithoutOne) {
  struct Row {
    const char* name;
    uint64_t counterAt0;
    int64_t frequency;
    uint64_t nowAt2500;
  };
  const Row rows[] = {
      {"10 MHz from 0", 0, 10'000'000, 2500},
      // 2500 ms are 8'948'862.5 counts, of which the counter has counted 8'948'862: 2499.99 ms.
      {"ACPI timer rate, far on", 3'579'545ull * 86'400 * 400, 3'579'545,
       86'400'000ull * 400 + 2499},
      {"3 GHz after years", 3'000'000'000ull * 86'400 * 2000, 3'000'000'000,
       86'400'000ull * 2000 + 2500},
      {"no counter: the tick count", 99'000, 0, 2500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TimerFixture f(row.counterAt0, row.frequency);
    TickTimers timers(f.ui);
    f.ui.Advance(2500);
    EXPECT_EQ(timers.NowMs(), row.nowAt2500);
  }
}

}  // namespace
}  // namespace dormivo
