// The whole executor from process start to exit code, against the fake desktop, process, power
// calls, file system and execution stages, with the message loop on a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form_design.h"
#include "platform/win_constants.h"
#include "tests/fakes/fake_execution_steps.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/fake_power.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_ui.h"

namespace dormivo {
namespace {

// Ends in a backslash, like the folder part of the module path, so file names can be appended
// directly.
constexpr char kFolder[] = "C:\\Dormivo\\";

// Settings.dat with the given lines under [Settings].
std::string SettingsFile(const std::vector<std::string>& lines) {
  // Lines end in CR LF.
  std::string text = "[Settings]\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The whole application on fakes. The platform and TApplication keep references to the members
// above them, so declaration order is initialisation order and must stay so.
struct Process {
  fakes::FakeUi ui;
  fakes::FakeProcess process;
  fakes::FakePower power;
  fakes::FakeFileSystem files;
  platform::AsciiText codePage;
  fakes::FakeExecutionSteps steps;
  // The fake desktop fills both of the first two places the platform takes.
  NotifierPlatform platform{ui, ui, process, power, files, codePage};
  TApplication app{platform, steps};
  // When each stage was called, on the virtual clock.
  std::vector<std::pair<std::string, uint64_t>> stageTimes;

  Process(const std::string& arguments, const std::vector<std::string>& settings) {
    // The module name unquoted, then the arguments.
    process.commandLine = "Notifier.exe " + arguments;
    process.modulePath = std::string(kFolder) + "Notifier.exe";
    files.AddFolder("C:\\Dormivo");
    files.AddFile(std::string(kFolder) + "Notifier.exe", "MZ");
    files.AddFile(std::string(kFolder) + "Settings.dat", SettingsFile(settings));
    // The fake ExitProcess ends the virtual loop, so a run ended by the watchdog, a failure or the
    // end of a session still returns from Start.
    process.onExit = [this](uint32_t) { ui.EndLoop(); };
    // Stamps each stage with the virtual time. A test that replaces onCall has to record the stage
    // itself, as several below do.
    steps.onCall = [this](const std::string& stage) { stageTimes.emplace_back(stage, ui.Now()); };
  }
  // Run's return is the exit code, 0 or 217 in these tests.
  int32_t Start() { return app.Run(); }
  std::string Label() const { return ui.WindowOf(ui.Form().lbNotifier).text; }
};

std::string Text(const char* action, int seconds) {
  return NotifierText(action, seconds);
}

// The ticks of a ten-second countdown whose window shows from the first tick on.
std::vector<fakes::FakeUi::TickSnapshot> ShownTicks(const char* action) {
  std::vector<fakes::FakeUi::TickSnapshot> ticks;
  // Tick k falls at k * 1000 ms and shows 10 - k in both label and bar. The form and the
  // application window show on ticks 1 to 9. At the tenth tick the sequence hides them, while the
  // cursor stays confined.
  for (int k = 1; k <= 10; ++k) {
    const bool last = k == 10;
    ticks.push_back({static_cast<uint64_t>(k) * 1000, !last, !last,
                     Text(action, k == 1 ? 9 : 10 - k), 10 - k, true});
  }
  return ticks;
}

// The ticks of a ten-second countdown with no window.
std::vector<fakes::FakeUi::TickSnapshot> HiddenTicks(const char* action) {
  std::vector<fakes::FakeUi::TickSnapshot> ticks;
  for (int k = 1; k <= 10; ++k) {
    // Hidden: the label keeps the 9 written at creation, the bar stays at 0 and nothing is
    // confined.
    ticks.push_back({static_cast<uint64_t>(k) * 1000, false, false, Text(action, 9), 0, false});
  }
  return ticks;
}

TEST(Notifier, RunsTheCountdownTickByTick) {
  struct Row {
    const char* name;
    std::string arguments;
    std::vector<std::string> settings;
    std::vector<fakes::FakeUi::TickSnapshot> ticks;
    std::vector<std::string> sounds;
    std::vector<std::string> stages;
  };
  // Each log stage names Log.dat in the program's folder, then the title and the action's name.
  const std::string log = std::string("WriteLog(") + kFolder + "Log.dat|";
  // Only exactly "-c" turns on the window, the file sound and the cleaning stage; Notify=0 keeps
  // the window off but not the other two. The single null PlaySoundA in every row is the stop call
  // at destruction, so an empty SoundFileName plays nothing.
  const Row rows[] = {
      {"no -c: no window, no sound, no cleaning",
       "5 Backup",
       {"PlaySound=1", "SoundFileName=C:\\w.wav"},
       HiddenTicks("Turn Monitor Off"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {log + "Backup|Turn Monitor Off)", "ExecuteAction(5,force=1,family=2,app=0x100)"}},
      {"-c: window from the first tick, counting down",
       "6 \"Nightly backup\" -c",
       {},
       ShownTicks("Lock Work Station"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {"CleaningStage(0x110)", log + "Nightly backup|Lock Work Station)",
        "ExecuteAction(6,force=1,family=2,app=0x100)"}},
      {"-c with PlaySound: the sound once at the first tick",
       "7 t -c",
       {"PlaySound=1", "SoundFileName=C:\\Media\\chimes.wav"},
       ShownTicks("Screen Save"),
       {"PlaySoundA(C:\\Media\\chimes.wav,0x0,0x20001)", "PlaySoundA(null,0x0,0x20000)"},
       {"CleaningStage(0x110)", log + "t|Screen Save)",
        "ExecuteAction(7,force=1,family=2,app=0x100)"}},
      {"-c with Notify false: no window, but the sound and the cleaning",
       "7 t -c",
       {"Notify=0", "PlaySound=1", "SoundFileName=C:\\w.wav"},
       HiddenTicks("Screen Save"),
       {"PlaySoundA(C:\\w.wav,0x0,0x20001)", "PlaySoundA(null,0x0,0x20000)"},
       {"CleaningStage(0x110)", log + "t|Screen Save)",
        "ExecuteAction(7,force=1,family=2,app=0x100)"}},
      {"PlaySound with an empty file name plays nothing",
       "7 t -c",
       {"PlaySound=1"},
       ShownTicks("Screen Save"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {"CleaningStage(0x110)", log + "t|Screen Save)",
        "ExecuteAction(7,force=1,family=2,app=0x100)"}},
      {"-C is not -c",
       "0 t -C",
       {"Force=0"},
       HiddenTicks("Power Off"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {log + "t|Power Off)", "ExecuteAction(0,force=0,family=2,app=0x100)"}},
      {"/c is not -c",
       "1 t /c",
       {},
       HiddenTicks("Restart"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {log + "t|Restart)", "ExecuteAction(1,force=1,family=2,app=0x100)"}},
      {"-cc is not -c",
       "4 t -cc",
       {},
       HiddenTicks("Log out"),
       {"PlaySoundA(null,0x0,0x20000)"},
       {log + "t|Log out)", "ExecuteAction(4,force=1,family=2,app=0x100)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run(row.arguments, row.settings);
    EXPECT_EQ(run.Start(), 0);
    EXPECT_EQ(run.ui.Ticks(), row.ticks);
    EXPECT_EQ(run.ui.CallsOf("PlaySoundA"), row.sounds);
    EXPECT_EQ(run.steps.Calls(), row.stages);
    ASSERT_FALSE(run.stageTimes.empty());
    // Every stage runs at 10000 ms, the tenth tick of the default count.
    for (const auto& [stage, time] : run.stageTimes) EXPECT_EQ(time, 10000u) << stage;
    EXPECT_EQ(run.ui.QuitCode(), 0);
    // The run ended through the quit message with 0, not through ExitProcess.
    EXPECT_FALSE(run.process.ExitCode().has_value());
    EXPECT_TRUE(run.ui.MessageBoxes().empty());
    EXPECT_FALSE(run.ui.Clip().has_value()) << "released when the form is destroyed";
  }
}

TEST(Notifier, StartsInOrderAndCleansUpInOrder) {
  Process run("5 t", {});
  EXPECT_EQ(run.Start(), 0);
  // First the windows, then the countdown timer 1 at 1000 ms and the watchdog 2 at 60000 ms, then
  // the bar's call carrying the count 10 and the label; only then the loop.
  const std::vector<std::string> expected = {
      "CreateApplicationWindow(Notifier)",
      "CreateFormWindows(0x100)",
      "SetTimer(0x110,1,1000)",
      "SetTimer(0x110,2,60000)",
      "SendMessageA(0x140,0x406,0,10)",
      "SetWindowTextA(0x130,Turn Monitor Off will be executed in 9 seconds. )",
      "RunMessageLoop()",
  };
  // Only the first seven calls are compared here; what the ticks do is checked by the test above.
  std::vector<std::string> start(run.ui.Calls().begin(), run.ui.Calls().begin() + 7);
  EXPECT_EQ(start, expected);
  EXPECT_EQ(run.ui.ProcessMessagesCount(), 1);
  // TimerEvent was already stopped by the sequence; destroying the form stops the watchdog.
  const std::vector<std::string> end(run.ui.Calls().end() - 5, run.ui.Calls().end());
  // On the way out: quit with 0, cursor released and sound stopped, then the form's window
  // destroyed before the application window.
  EXPECT_EQ(end, (std::vector<std::string>{"PostQuitMessage(0)", "ClipCursor(null)",
                                           "PlaySoundA(null,0x0,0x20000)", "DestroyWindow(0x110)",
                                           "DestroyWindow(0x100)"}));
  // The version is read twice (platform family, sampling unit) before COM and the windows.
  EXPECT_EQ(run.power.Calls(), (std::vector<std::string>{"GetVersionExA()", "GetVersionExA()"}));
  // CoInitialize once and undone once.
  EXPECT_EQ(run.process.Calls(), (std::vector<std::string>{"CoInitialize", "CoUninitialize"}));
  // With no NotifyTimer line the default is 10.
  EXPECT_EQ(run.app.Settings().NotifyTimer, 10);
}

TEST(Notifier, FailedComInitialisationIsNotUndone) {
  Process run("5 t", {"NotifyTimer=1"});
  // An error result from CoInitialize is not paired with CoUninitialize, yet the run goes on and
  // still logs and acts.
  run.process.coInitializeResult = static_cast<int32_t>(0x80004005u);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(run.process.Calls(), std::vector<std::string>{"CoInitialize"});
  EXPECT_EQ(run.steps.Calls().size(), 2u);
}

TEST(Notifier, ActivateRunsTheSequenceOnTheNextTick) {
  Process run("6 t -c", {});
  fakes::FakeUi::TickSnapshot afterClick;
  // Activate at 3500 hides the window and releases the cursor but leaves the count alone. The next
  // tick, at 4000, runs the sequence, which stops TimerEvent, so no later tick arrives.
  run.ui.At(3500, FormEvent::ActivateClick);
  run.ui.At(3600, [&] { afterClick = run.ui.Snapshot(); });
  EXPECT_EQ(run.Start(), 0);
  EXPECT_FALSE(afterClick.formVisible);
  EXPECT_FALSE(afterClick.applicationVisible);
  EXPECT_FALSE(afterClick.clipped);
  EXPECT_EQ(run.ui.Delivered(FormEvent::TimerEvent),
            (std::vector<uint64_t>{1000, 2000, 3000, 4000}));
  // Cleaning, log and action, the last at 4000.
  ASSERT_EQ(run.stageTimes.size(), 3u);
  EXPECT_EQ(run.stageTimes.back(), (std::pair<std::string, uint64_t>{"ExecuteAction", 4000}));
  // The window did not come back at the executing tick.
  EXPECT_EQ(run.ui.CallsOf("ClipCursor").size(), 3u);  // confine, Activate, FormDestroy
}

TEST(Notifier, ActivateWithNotifyTimerOneShowsTheWindowAgainThenExecutes) {
  // Pressed before the first tick, so SecondsLeft is 1 = NotifyTimer at the next tick.
  Process run("5 t -c", {"NotifyTimer=1"});
  run.ui.At(500, FormEvent::ActivateClick);
  bool shownAtCleaning = true;
  bool clippedAtCleaning = false;
  // Replaces the stamp-only hook, so it records the stage itself and also samples the form and the
  // cursor at cleaning.
  run.steps.onCall = [&](const std::string& stage) {
    run.stageTimes.emplace_back(stage, run.ui.Now());
    if (stage == "CleaningStage") {
      shownAtCleaning = run.ui.IsWindowVisible(run.ui.Form().form);
      clippedAtCleaning = run.ui.Clip().has_value();
    }
  };
  EXPECT_EQ(run.Start(), 0);
  const std::vector<std::string> shows = run.ui.CallsOf("ShowWindow");
  // Activate hides; the tick shows the window and the application window, neither taking the
  // keyboard, then the sequence hides both.
  EXPECT_EQ(shows, (std::vector<std::string>{"ShowWindow(0x110,0)", "ShowWindow(0x100,0)",
                                             "ShowWindow(0x110,4)", "ShowWindow(0x100,4)",
                                             "ShowWindow(0x110,0)", "ShowWindow(0x100,0)"}));
  // The sequence hid the form before cleaning but left the cursor confined.
  EXPECT_FALSE(shownAtCleaning);
  EXPECT_TRUE(clippedAtCleaning) << "the confinement is not released by the sequence";
  ASSERT_EQ(run.stageTimes.size(), 3u);
  EXPECT_EQ(run.stageTimes.front().second, 1000u);
  // A single tick both showed the window and ran the sequence.
  EXPECT_EQ(run.ui.Ticks().size(), 1u);
}

TEST(Notifier, DelayHidesAndWarnsAgainWhenTheCountPassesNotifyTimer) {
  struct Row {
    int notifyTimer;
    std::vector<uint64_t> warnedAgainAt;  // ticks that show the window after the Delay
  };
  // Delay at 2500 sets the count to 600. The tick at 3000 sees 600 and each later tick one less.
  // The count therefore meets NotifyTimer 10 at 593000 and 600 at 3000, and never meets 601. The
  // action comes when the count reaches 0 at 602000.
  const Row rows[] = {
      {10, {593000}},
      {600, {3000}},
      {601, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notifyTimer);
    Process run("5 t -c", {"NotifyTimer=" + std::to_string(row.notifyTimer)});
    fakes::FakeUi::TickSnapshot afterDelay;
    run.ui.At(2500, FormEvent::DelayClick);
    run.ui.At(2600, [&] { afterDelay = run.ui.Snapshot(); });
    EXPECT_EQ(run.Start(), 0);
    EXPECT_FALSE(afterDelay.formVisible);
    EXPECT_FALSE(afterDelay.clipped);
    std::vector<uint64_t> shownAgain;
    const auto& ticks = run.ui.Ticks();
    // Starts from the visibility just after the press, so only a show after it counts.
    bool before = afterDelay.formVisible;
    for (const auto& tick : ticks) {
      // Ticks before the press belong to the first warning, not the repeat.
      if (tick.time < 2500)
        continue;
      if (tick.formVisible && !before)
        shownAgain.push_back(tick.time);
      before = tick.formVisible;
    }
    EXPECT_EQ(shownAgain, row.warnedAgainAt);
    for (uint64_t at : row.warnedAgainAt) {
      const auto it =
          std::find_if(ticks.begin(), ticks.end(), [at](const auto& t) { return t.time == at; });
      // The tick shows the window and then counts down, so the bar reads NotifyTimer - 1.
      EXPECT_EQ(it->position, row.notifyTimer - 1);
      // The text says what the bar says, not what it said when Delay was pressed.
      EXPECT_EQ(it->label, Text("Turn Monitor Off", row.notifyTimer - 1));
      EXPECT_TRUE(it->clipped);
    }
    // 600 ticks after the press, and before the watchdog (12 minutes after the press).
    ASSERT_EQ(run.stageTimes.size(), 3u);
    // 3000 + 599 * 1000 ms: the count that restarted at 600 reaches 0 there.
    EXPECT_EQ(run.stageTimes.back().second, 602000u);
    // The watchdog never fired.
    EXPECT_FALSE(run.process.ExitCode().has_value());
  }
}

TEST(Notifier, AnnouncesTheWarningWhenItAppearsAndOnceMoreAtTenSecondsLeft) {
  struct Announcement {
    uint64_t time;
    int32_t seconds;  // in the label's text at that moment
  };
  struct Row {
    const char* name;
    std::string arguments;
    std::vector<std::string> settings;
    uint64_t delayAt;  // 0: no Delay
    bool olderSystem;  // no live setting, no UI Automation notification (as Wine 8)
    std::vector<Announcement> expected;
  };
  // An announcement comes when the warning appears and at the tick whose label says 10, only once
  // when both fall together. NotifyTimer 14 appears at 1000 with 13 and says 10 at 4000. After a
  // Delay at 5500 the count of 600 is back at 14 before the tick of 592000, and it says 10 at
  // 595000.
  const Row rows[] = {
      {"NotifyTimer 8: as it appears", "5 t -c", {"NotifyTimer=8"}, 0, false, {{1000, 7}}},
      {"NotifyTimer 14: as it appears and at ten seconds left",
       "5 t -c",
       {"NotifyTimer=14"},
       0,
       false,
       {{1000, 13}, {4000, 10}}},
      {"NotifyTimer 11: it appears with ten left, once",
       "5 t -c",
       {"NotifyTimer=11"},
       0,
       false,
       {{1000, 10}}},
      {"NotifyTimer 600 and Delay: as it appears, as it comes back, and at ten left",
       "5 t -c",
       {"NotifyTimer=600"},
       2500,
       false,
       {{1000, 599}, {3000, 599}, {592000, 10}}},
      {"NotifyTimer 14 and Delay after ten left: both again when it comes back",
       "5 t -c",
       {"NotifyTimer=14"},
       5500,
       false,
       {{1000, 13}, {4000, 10}, {592000, 13}, {595000, 10}}},
      {"a system without live regions or notifications still gets the events",
       "5 t -c",
       {"NotifyTimer=14"},
       0,
       true,
       {{1000, 13}, {4000, 10}}},
      {"no -c: nothing", "5 t", {"NotifyTimer=14"}, 0, false, {}},
      {"Notify off: nothing", "5 t -c", {"NotifyTimer=14", "Notify=0"}, 0, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run(row.arguments, row.settings);
    // The fake reports both features absent for the older-system row; the expectations below are
    // the same for every row.
    run.ui.liveSettingSupported = !row.olderSystem;
    run.ui.uiaNotificationsSupported = !row.olderSystem;
    // delayAt 0 means no press.
    if (row.delayAt)
      run.ui.At(row.delayAt, FormEvent::DelayClick);
    EXPECT_EQ(run.Start(), 0);
    const auto& events = run.ui.WinEvents();
    ASSERT_EQ(events.size(), row.expected.size());
    std::vector<std::string> notifications;
    // Each event has to come at the listed time, for the label, carrying the label's text at that
    // moment.
    for (size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      const std::string text = Text("Turn Monitor Off", row.expected[i].seconds);
      EXPECT_EQ(events[i],
                (fakes::FakeUi::WinEvent{row.expected[i].time, win::kEventObjectLiveRegionChanged,
                                         run.ui.Form().lbNotifier, text, true}));
      notifications.push_back("UiaRaiseNotificationEvent(0x130,4,1," + text +
                              ",Dormivo.Notifier.Warning)");
    }
    // Each event for the label's own object, and each with a notification carrying its text.
    std::vector<std::string> expectedEvents(events.size(), "NotifyWinEvent(0x8019,0x130,-4,0)");
    EXPECT_EQ(run.ui.CallsOf("NotifyWinEvent"), expectedEvents);
    EXPECT_EQ(run.ui.CallsOf("UiaRaiseNotificationEvent"), notifications);
    // The label is made an assertive live region once, before its first event.
    const std::vector<std::string>& calls = run.ui.Calls();
    const auto live = std::find(calls.begin(), calls.end(), "SetLiveSetting(0x130,2)");
    EXPECT_EQ(run.ui.CallsOf("SetLiveSetting").size(), events.empty() ? 0u : 1u);
    if (!events.empty()) {
      // The live setting is applied before the first event is sent.
      EXPECT_LT(live - calls.begin(),
                std::find(calls.begin(), calls.end(), expectedEvents.front()) - calls.begin());
    }
  }
}

// What a press did, seen from the outside: the time of the action (0: none), whether the window
// still showed just after the press, and when the loop ended.
struct PressOutcome {
  uint64_t actionAt = 0;
  bool shownAfter = false;
  uint64_t endedAt = 0;
  // Compared field by field, so a row can state its whole outcome as one value.
  friend bool operator==(const PressOutcome&, const PressOutcome&) = default;
};

// Schedules the press and a look 1 ms later, runs the whole process, then takes the last
// ExecuteAction stamp and the virtual time at the end.
PressOutcome Press(Process& run, FormEvent button, uint64_t at) {
  PressOutcome outcome;
  run.ui.At(at, button);
  // Captures outcome by reference; the lambda runs inside Start, while outcome still lives.
  run.ui.At(at + 1, [&] { outcome.shownAfter = run.ui.IsWindowVisible(run.ui.Form().form); });
  EXPECT_EQ(run.Start(), 0);
  for (const auto& [stage, time] : run.stageTimes) {
    if (stage == "ExecuteAction")
      outcome.actionAt = time;
  }
  outcome.endedAt = run.ui.Now();
  return outcome;
}

TEST(Notifier, ButtonsPressNothingInTheFirstSecondAfterTheWarningAppears) {
  // The warning appears at the tick of 1000 ms; its buttons count from 2000 ms on.
  struct Row {
    const char* name;
    FormEvent button;
    uint64_t at;
    PressOutcome outcome;
  };
  // The times are absolute: 1999 is 999 ms after the warning. A press that is too early changes
  // nothing, so the action stays at 10000 with the window still up. Activate in time acts on the
  // next tick at 3000. Delay restarts at 600 and acts at 602000. Cancel ends the loop at once with
  // no action.
  const Row rows[] = {
      {"Activate at 999 ms", FormEvent::ActivateClick, 1999, {10000, true, 10000}},
      {"Activate at 1000 ms", FormEvent::ActivateClick, 2000, {3000, false, 3000}},
      {"Delay at 999 ms", FormEvent::DelayClick, 1999, {10000, true, 10000}},
      {"Delay at 1000 ms", FormEvent::DelayClick, 2000, {602000, false, 602000}},
      {"Cancel at 999 ms", FormEvent::CancelClick, 1999, {10000, true, 10000}},
      {"Cancel at 1000 ms", FormEvent::CancelClick, 2000, {0, false, 2000}},
      {"Cancel at once", FormEvent::CancelClick, 1000, {10000, true, 10000}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run("6 t -c", {});
    EXPECT_EQ(Press(run, row.button, row.at), row.outcome);
    // Every ignored press must leave the whole countdown as if it had not happened.
    if (row.outcome.actionAt == 10000) {
      // The countdown went on as if nothing had been pressed.
      EXPECT_EQ(run.ui.Ticks(), ShownTicks("Lock Work Station"));
    }
  }
}

TEST(Notifier, TheButtonsAreDisabledBeforeTheWarningShowsAndEnabledASecondLater) {
  Process run("6 t -c", {"NotifyTimer=600"});
  std::vector<std::pair<uint64_t, std::vector<bool>>> states;
  const auto look = [&](uint64_t at) {
    // at is captured by value because the scheduled lambda runs during Start, after look has
    // returned. run and states outlive it and are taken by reference.
    run.ui.At(at, [&run, &states, at] {
      std::vector<bool> enabled;
      for (platform::WindowHandle b :
           {run.ui.Form().btnActivate, run.ui.Form().btnDelay, run.ui.Form().btnCancel}) {
        enabled.push_back(run.ui.WindowOf(b).enabled);
      }
      states.emplace_back(at, enabled);
    });
  };
  // Shown at 1000, enabled at 2000; Delay at 2500 hides it, the tick of 3000 shows it again,
  // enabled at 4000. A Cancel in that second presses nothing, one at its end cancels.
  for (uint64_t at : {999, 1999, 2000, 2999, 3999, 4000}) look(at);
  run.ui.At(2500, FormEvent::DelayClick);
  run.ui.At(3999, FormEvent::CancelClick);
  run.ui.At(4000, FormEvent::CancelClick);
  EXPECT_EQ(run.Start(), 0);
  const std::vector<bool> on(3, true);
  const std::vector<bool> off(3, false);
  // At 999 the window has not appeared and the buttons are still on. They are off only in the held
  // second after each showing.
  EXPECT_EQ(states, (std::vector<std::pair<uint64_t, std::vector<bool>>>{
                        {999, on}, {1999, off}, {2000, on}, {2999, on}, {3999, off}, {4000, on}}));
  // The Cancel at 3999 fell in the held second; the one at 4000 ended the run, so no stage ran.
  EXPECT_EQ(run.ui.Now(), 4000u) << "the second Cancel ended the run";
  EXPECT_TRUE(run.steps.Calls().empty());

  // Each time: the three buttons disabled before the window shows, then the second's timer, and
  // at its end the timer stopped and the buttons enabled.
  std::vector<std::string> guard;
  for (const std::string& call : run.ui.Calls()) {
    if (call.rfind("EnableWindow(", 0) == 0 || call.rfind("ShowWindow(0x110,", 0) == 0 ||
        call.find("Timer(0x110,3") != std::string::npos) {
      guard.push_back(call);
    }
  }
  // The second's timer is set again for its next tick before its handler stops it.
  const std::vector<std::string> oneWarning = {"EnableWindow(0x150,0)", "EnableWindow(0x160,0)",
                                               "EnableWindow(0x170,0)", "SetTimer(0x110,3,1000)",
                                               "ShowWindow(0x110,4)",   "SetTimer(0x110,3,1000)",
                                               "KillTimer(0x110,3)",    "EnableWindow(0x150,1)",
                                               "EnableWindow(0x160,1)", "EnableWindow(0x170,1)"};
  std::vector<std::string> expected = oneWarning;
  expected.push_back("ShowWindow(0x110,0)");  // Delay
  expected.insert(expected.end(), oneWarning.begin(), oneWarning.end());
  EXPECT_EQ(guard, expected);

  // The countdown went on throughout: 599 at the first tick, 598 at the second, and 599 again at
  // the tick that shows it after Delay (the count restarted at 600).
  std::vector<int32_t> positions;
  for (const auto& tick : run.ui.Ticks()) positions.push_back(tick.position);
  // 599 and 598, then 599 and 598 again after Delay put the count back at 600.
  EXPECT_EQ(positions, (std::vector<int32_t>{599, 598, 599, 598}));
}

TEST(Notifier, ATickOfAStoppedTimerIsNotHandled) {
  // A WM_TIMER still queued when its timer was stopped: here the buttons' timer of a run that
  // shows no warning, whose handler would enable the buttons.
  Process run("5 t", {});
  // Delivers a buttons-timer tick although that timer was never set, since no warning shows
  // without -c.
  run.ui.At(2500, FormEvent::TimerButtons);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(run.ui.Delivered(FormEvent::TimerButtons), std::vector<uint64_t>{2500});
  // The handler did not act on it: no button was touched and no timer 3 was set.
  EXPECT_TRUE(run.ui.CallsOf("EnableWindow").empty());
  for (const std::string& call : run.ui.CallsOf("SetTimer"))
    EXPECT_EQ(call.find("SetTimer(0x110,3,"), std::string::npos) << call;
  EXPECT_EQ(run.ui.Ticks().size(), 10u) << "the countdown went on";
}

TEST(Notifier, CancelEndsWithoutCleaningLoggingOrActing) {
  Process run("0 t -c", {"Recycle=1"});
  run.ui.At(2500, FormEvent::CancelClick);
  EXPECT_EQ(run.Start(), 0);
  const std::vector<std::string>& calls = run.ui.Calls();
  const auto quit = std::find(calls.begin(), calls.end(), "PostQuitMessage(0)");
  ASSERT_NE(quit, calls.end());
  // Cancel stops the countdown and then the watchdog, then quits, with nothing in between.
  EXPECT_EQ(
      std::vector<std::string>(quit - 2, quit + 1),
      (std::vector<std::string>{"KillTimer(0x110,1)", "KillTimer(0x110,2)", "PostQuitMessage(0)"}));
  // Even with Recycle=1 set, nothing is cleaned, logged or performed.
  EXPECT_TRUE(run.steps.Calls().empty());
  EXPECT_EQ(run.ui.QuitCode(), 0);
  // Ticks at 1000 and 2000 only.
  EXPECT_EQ(run.ui.Ticks().size(), 2u);
  EXPECT_FALSE(run.ui.Clip().has_value());
}

TEST(Notifier, WatchdogEndsARunThatNeverCountsToZero) {
  struct Row {
    int notifyTimer;
    uint64_t endsAt;  // ms
  };
  // The watchdog allows NotifyTimer / 60 + 2 minutes, truncating toward zero, with at least one
  // tick. 0 to -59 give 2 minutes (120000 ms). -60 and below give 1 or less and end at the first
  // watchdog tick, at 60000 ms.
  const Row rows[] = {{0, 120000},   {-1, 120000},  {-59, 120000}, {-60, 60000},
                      {-119, 60000}, {-120, 60000}, {-121, 60000}, {INT32_MIN, 60000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notifyTimer);
    Process run("5 t", {"NotifyTimer=" + std::to_string(row.notifyTimer)});
    EXPECT_EQ(run.Start(), 0);
    // Ended by ExitProcess(0), not by a quit message, and without any stage.
    EXPECT_EQ(run.process.ExitCode(), 0u);
    EXPECT_EQ(run.ui.Now(), row.endsAt);
    EXPECT_TRUE(run.steps.Calls().empty());
    EXPECT_FALSE(run.ui.QuitCode().has_value());
    // The normal clean-up still ran.
    EXPECT_EQ(run.ui.CallsOf("DestroyWindow").size(), 2u);
    EXPECT_EQ(run.process.Calls().back(), "ExitProcess(0)");
  }
}

TEST(Notifier, NegativeNotifyTimerReportsTheProgressBarAndCountsOn) {
  Process run("5 t", {"NotifyTimer=-5"});
  bool timersRunningAtReport = false;
  // Samples both timers at the moment the box appears.
  run.ui.OnMessageBox([&] {
    timersRunningAtReport =
        run.ui.TimerRunning(design::kTimerEventId) && run.ui.TimerRunning(design::kTimerTerId);
  });
  EXPECT_EQ(run.Start(), 0);
  ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
  const auto& box = run.ui.MessageBoxes()[0];
  EXPECT_EQ(box.text, "TProgressBar property out of range.");
  EXPECT_EQ(box.caption, "Notifier");
  EXPECT_EQ(box.type, win::kMbOk | win::kMbIconStop);
  // Owned by the application window, unlike the boxes of the runs that end with 217.
  EXPECT_EQ(box.owner, run.ui.Application());
  EXPECT_TRUE(timersRunningAtReport);
  // The label keeps its design caption because the failure came before it was written; the bar
  // keeps its maximum of 100.
  EXPECT_EQ(run.Label(), "Task will be executed.");
  EXPECT_EQ(run.ui.WindowOf(run.ui.Form().progressM).max, 100);
  EXPECT_EQ(run.ui.ProcessMessagesCount(), 0) << "steps 8 and 9 did not run";
  // The count passes below zero without executing; the watchdog ends it after two minutes.
  EXPECT_EQ(run.ui.Ticks().size(), 120u);
  EXPECT_TRUE(run.steps.Calls().empty());
  EXPECT_EQ(run.process.ExitCode(), 0u);
}

TEST(Notifier, ActionNumbersOutsideTheTableAreLoggedAsPowerOffAndNotPerformed) {
  struct Row {
    const char* argument;
    std::vector<std::string> stages;
  };
  const std::string log = std::string("WriteLog(") + kFolder + "Log.dat|t|";
  // A number outside the table is still logged, under Power Off, but no action is performed.
  // "$FFFFFFFF" is read as such a number too, while "x" is no number and falls back to action 5.
  const Row rows[] = {
      {"9", {log + "Power Off)"}},
      {"8", {log + "Power Off)"}},
      {"-1", {log + "Power Off)"}},
      {"$FFFFFFFF", {log + "Power Off)"}},
      {"0", {log + "Power Off)", "ExecuteAction(0,force=1,family=2,app=0x100)"}},
      {"3", {log + "Standby)", "ExecuteAction(3,force=1,family=2,app=0x100)"}},
      {"7", {log + "Screen Save)", "ExecuteAction(7,force=1,family=2,app=0x100)"}},
      {"x", {log + "Turn Monitor Off)", "ExecuteAction(5,force=1,family=2,app=0x100)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    Process run(std::string(row.argument) + " t", {"NotifyTimer=2"});
    EXPECT_EQ(run.Start(), 0);
    EXPECT_EQ(run.steps.Calls(), row.stages);
  }
}

TEST(Notifier, SequenceRunsCleaningThenLogThenActionAndStopsAtAFailure) {
  struct Row {
    const char* name;
    bool failCleaning;
    bool failLog;
    bool actionResult;
    std::vector<std::string> stages;
  };
  const Row rows[] = {
      {"all succeed", false, false, true, {"CleaningStage", "WriteLog", "ExecuteAction"}},
      {"failing cleaning skips the log and the action", true, false, true, {"CleaningStage"}},
      {"failing log skips the action", false, true, true, {"CleaningStage", "WriteLog"}},
      {"an action that fails changes nothing",
       false,
       false,
       false,
       {"CleaningStage", "WriteLog", "ExecuteAction"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run("2 t -c", {"NotifyTimer=3", "Cache=1", "History=1"});
    run.steps.failCleaning = row.failCleaning;
    run.steps.failLog = row.failLog;
    run.steps.actionResult = row.actionResult;
    // Must hold at every stage call: both windows hidden, the countdown stopped and the watchdog
    // still running.
    bool hiddenAndStopped = true;
    run.steps.onCall = [&](const std::string& stage) {
      run.stageTimes.emplace_back(stage, run.ui.Now());
      hiddenAndStopped = hiddenAndStopped && !run.ui.IsWindowVisible(run.ui.Form().form) &&
                         !run.ui.IsWindowVisible(run.ui.Application()) &&
                         !run.ui.TimerRunning(design::kTimerEventId) &&
                         run.ui.TimerRunning(design::kTimerTerId);
    };
    EXPECT_EQ(run.Start(), 0);
    std::vector<std::string> stages;
    for (const auto& [stage, time] : run.stageTimes) stages.push_back(stage);
    EXPECT_EQ(stages, row.stages);
    EXPECT_TRUE(hiddenAndStopped);
    // Cache and History reach the cleaning stage as set; Recycle, not set, stays off.
    EXPECT_TRUE(run.steps.CleaningSettings().Cache);
    EXPECT_TRUE(run.steps.CleaningSettings().History);
    EXPECT_FALSE(run.steps.CleaningSettings().Recycle);
    EXPECT_TRUE(run.ui.MessageBoxes().empty()) << "failures in the sequence are silent";
    EXPECT_EQ(run.ui.QuitCode(), 0);
  }
}

TEST(Notifier, UnreadableSettingsAreReportedAndEndTheProcessWith217) {
  Process run("0 t -c", {});
  run.files.DenyAccess(std::string(kFolder) + "Settings.dat");
  // Start returns 217, and the process exits with it too.
  EXPECT_EQ(run.Start(), 217);
  ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(run.ui.MessageBoxes()[0].text,
            "Cannot open file \"C:\\Dormivo\\Settings.dat\". Access is denied.");
  EXPECT_EQ(run.ui.MessageBoxes()[0].caption, "Notifier");
  // Owned by no window (not the hidden application window), on top and in the foreground, so
  // that the person sees it before the scheduler is told of the failure.
  EXPECT_EQ(run.ui.MessageBoxes()[0].type,
            win::kMbOk | win::kMbIconStop | win::kMbTopmost | win::kMbSetForeground);
  EXPECT_EQ(run.ui.MessageBoxes()[0].owner, 0u);
  EXPECT_EQ(run.process.ExitCode(), 217u);
  // The failure comes before any timer, before the loop and before any stage.
  EXPECT_TRUE(run.ui.CallsOf("SetTimer").empty());
  EXPECT_TRUE(run.ui.CallsOf("RunMessageLoop").empty());
  EXPECT_TRUE(run.steps.Calls().empty());
  // Ended through the normal clean-up.
  EXPECT_EQ(run.process.Calls(),
            (std::vector<std::string>{"CoInitialize", "CoUninitialize", "ExitProcess(217)"}));
  EXPECT_EQ(run.ui.CallsOf("DestroyWindow").size(), 2u);
  EXPECT_EQ(run.app.Settings().NotifyTimer, 0) << "nothing of the settings was assigned";
}

TEST(Notifier, WindowAndTimerCreationFailingEndsStartUpWith217) {
  struct Row {
    const char* name;
    bool failApplicationWindow;
    bool failForm;
    int32_t failControl;
    std::vector<uintptr_t> failingTimers;
    size_t destroyed;  // windows destroyed by the clean-up
  };
  // destroyed counts the windows made before the failure: none when the application window fails,
  // that one when the form fails, and both when a control or a timer fails.
  const Row rows[] = {
      {"the application window", true, false, 0, {}, 0},
      {"the form", false, true, 0, {}, 1},
      {"a control of the form", false, false, IDC_BTNCANCEL, {}, 2},
      {"the countdown's timer", false, false, 0, {design::kTimerEventId}, 2},
      {"the watchdog's timer", false, false, 0, {design::kTimerTerId}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run("0 t -c", {});
    run.ui.failApplicationWindow = row.failApplicationWindow;
    run.ui.failForm = row.failForm;
    run.ui.failControl = row.failControl;
    run.ui.failingTimers = row.failingTimers;
    EXPECT_EQ(run.Start(), 217);
    EXPECT_EQ(run.process.ExitCode(), 217u);
    EXPECT_TRUE(run.steps.Calls().empty()) << "nothing cleaned, logged or performed";
    EXPECT_TRUE(run.ui.MessageBoxes().empty());
    EXPECT_TRUE(run.ui.CallsOf("RunMessageLoop").empty());
    // Neither timer is left running, even when only the other one failed.
    EXPECT_FALSE(run.ui.TimerRunning(design::kTimerEventId));
    EXPECT_FALSE(run.ui.TimerRunning(design::kTimerTerId));
    EXPECT_EQ(run.ui.CallsOf("DestroyWindow").size(), row.destroyed);
    EXPECT_EQ(run.process.Calls(),
              (std::vector<std::string>{"CoInitialize", "CoUninitialize", "ExitProcess(217)"}));
  }
}

TEST(Notifier, WithoutTheButtonsTimerTheButtonsAreNotHeld) {
  // No timer could end the held second: the buttons are enabled at once rather than never.
  Process run("0 t -c", {});
  run.ui.failingTimers = {design::kTimerButtonsId};
  bool enabled = false;
  // At 1200, inside the second that would otherwise be held, the button is already on.
  run.ui.At(1200, [&] { enabled = run.ui.WindowOf(run.ui.Form().btnCancel).enabled; });
  run.ui.At(1500, FormEvent::CancelClick);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(run.ui.Now(), 1500u) << "Cancel pressed in the first second";
  EXPECT_TRUE(run.steps.Calls().empty());
}

TEST(Notifier, FailedVersionQueryOfTheSamplingUnitIsRuntimeError217) {
  Process run("0 t -c", {});
  run.power.Fail(fakes::FakePower::Op::GetVersionEx, 0, -1);
  // The failure ends the run before COM and before any window: only ExitProcess(217) is called.
  EXPECT_EQ(run.Start(), 217);
  ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
  const auto& box = run.ui.MessageBoxes()[0];
  EXPECT_EQ(box.caption, "Error");
  const std::string prefix = "Runtime error 217 at ";
  ASSERT_EQ(box.text.compare(0, prefix.size(), prefix), 0) << box.text;
  const std::string address = box.text.substr(prefix.size());
  // The text ends in an address: two upper-case hex digits per byte of a pointer, not all of them
  // zero.
  EXPECT_EQ(address.size(), sizeof(void*) * 2);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(address.find_first_not_of('0'), std::string::npos);
  EXPECT_EQ(run.process.Calls(), std::vector<std::string>{"ExitProcess(217)"});
  EXPECT_TRUE(run.ui.CallsOf("CreateApplicationWindow").empty());
}

TEST(Notifier, FailedFirstVersionQueryLeavesPlatformFamilyZero) {
  Process run("5 t", {"NotifyTimer=1"});
  run.power.Fail(fakes::FakePower::Op::GetVersionEx, 0, 1);
  // A failed first query does not stop the run; the family passed on to the action is then 0.
  EXPECT_EQ(run.Start(), 0);
  ASSERT_EQ(run.steps.Calls().size(), 2u);
  EXPECT_EQ(run.steps.Calls()[1], "ExecuteAction(5,force=1,family=0,app=0x100)");
}

TEST(Notifier, EndOfSessionEndsAtOnceThroughTheCleanUp) {
  Process run("0 t -c", {"PlaySound=1", "SoundFileName=a.wav"});
  run.ui.At(2500, FormEvent::EndSession);
  run.ui.At(2500, FormEvent::ActivateClick);  // never delivered: the process has ended
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(run.process.ExitCode(), 0u);
  // The run ended at the moment of the press.
  EXPECT_EQ(run.ui.Now(), 2500u);
  EXPECT_TRUE(run.ui.Delivered(FormEvent::ActivateClick).empty());
  EXPECT_TRUE(run.steps.Calls().empty());
  EXPECT_FALSE(run.ui.Clip().has_value());
  // The sound's stop call and the cursor release still ran.
  EXPECT_EQ(run.ui.CallsOf("PlaySoundA").back(), "PlaySoundA(null,0x0,0x20000)");
  EXPECT_EQ(run.process.Calls(),
            (std::vector<std::string>{"CoInitialize", "CoUninitialize", "ExitProcess(0)"}));
}

TEST(Notifier, ErrorReportAddsAFullStopAfterLettersAndDigits) {
  struct Row {
    const char* message;
    const char* shown;
  };
  // A full stop is added only after some last characters. Letters, digits, '/' and the byte 0xE9
  // get one; '.', '!', ')', a blank and '-' do not; an empty message stays empty.
  const Row rows[] = {
      {"Cannot open", "Cannot open."},
      {"Code 9", "Code 9."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"(x)", "(x)"},
      {"trailing ", "trailing "},
      {"", ""},
      {"a-", "a-"},
      {"a/", "a/."},
      {"caf\xE9", "caf\xE9."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ErrorReportText(row.message), row.shown);
  }
}

TEST(Notifier, AFolderNamedOutsideTheCodePageIsReachedByItsShortName) {
  Process run("6 t", {"NotifyTimer=2"});
  const std::u16string greek = u"C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Notifier.exe";
  run.process.moduleWide = greek;
  // The short name points into the folder that holds Settings.dat, so the settings, the log and
  // the action all use that folder.
  run.process.shortPaths[greek] = u"C:\\Dormivo\\NOTIFIER.EXE";  // the short form of the folder
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(run.app.Settings().NotifyTimer, 2) << "Settings.dat was read beside the program";
  EXPECT_EQ(run.steps.Calls(),
            (std::vector<std::string>{"WriteLog(C:\\Dormivo\\Log.dat|t|Lock Work Station)",
                                      "ExecuteAction(6,force=1,family=2,app=0x100)"}));
  EXPECT_TRUE(run.ui.MessageBoxes().empty());
}

TEST(Notifier, AFolderWithoutAUsableNameIsReportedAndEndsWith217) {
  Process run("6 t", {"NotifyTimer=2"});
  // No short name is listed, so the fake hands back the Greek name, which the ASCII code page
  // cannot hold.
  run.process.moduleWide = u"C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Notifier.exe";
  EXPECT_EQ(run.Start(), 217);
  ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
  // The box names the folder by its real name, not by the "?" the code page writes for it.
  EXPECT_TRUE(run.ui.MessageBoxes()[0].wide);
  EXPECT_EQ(run.ui.MessageBoxes()[0].text,
            "Cannot use the folder of \"C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Notifier.exe\": "
            "its name has letters that the system's code page lacks, and it has no short name "
            "without them.");
  EXPECT_EQ(run.ui.MessageBoxes()[0].caption, "Notifier");
  EXPECT_EQ(run.process.ExitCode(), 217u);
  EXPECT_TRUE(run.ui.CallsOf("SetTimer").empty());
  EXPECT_TRUE(run.steps.Calls().empty()) << "nothing cleaned, logged or performed";
  EXPECT_EQ(run.app.Settings().NotifyTimer, 0) << "no run on default settings";
}

TEST(Notifier, MessagesNameTheFolderByItsRealName) {
  // The fake code page holds only ASCII: Greek and Chinese names are outside it.
  const std::u16string greek = u"C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Notifier.exe";
  const std::u16string chinese = u"C:\\app\\\u4EFB\u52A1\\Notifier.exe";
  struct Row {
    const char* name;
    std::optional<std::u16string> module;  // unset: C:\Dormivo\Notifier.exe
    std::map<std::u16string, std::u16string> shortPaths;
    bool failShortPath;
    std::string folderForCalls;  // where the ANSI calls look for the settings, "" for nowhere
    bool wide;
    std::string text;  // UTF-8 where wide
  };
  const std::string unreadable = "Cannot open file \"";
  const Row rows[] = {
      {"a folder within the code page: the box as the code page writes it",
       std::nullopt,
       {},
       false,
       kFolder,
       false,
       unreadable + "C:\\Dormivo\\Settings.dat\". Access is denied."},
      {"a Greek folder by its short name: the box names the Greek folder",
       greek,
       {{greek, u"C:\\app\\____~WI4\\NOTIFIER.EXE"}},
       false,
       "C:\\app\\____~WI4\\",
       true,
       unreadable + "C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Settings.dat\". Access is denied."},
      {"a Chinese folder without a short name: the box names the Chinese folder",
       chinese,
       {},
       true,
       "",
       true,
       "Cannot use the folder of \"C:\\app\\\u4EFB\u52A1\\Notifier.exe\": its name has letters "
       "that the system's code page lacks, and it has no short name without them."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Process run("6 t", {"NotifyTimer=2"});
    // An unset optional keeps the fake's default module name.
    run.process.moduleWide = row.module;
    run.process.shortPaths = row.shortPaths;
    run.process.failShortPath = row.failShortPath;
    // Where the ANSI calls can reach a folder, a Settings.dat that cannot be opened is put there,
    // so the run fails with a message that names it.
    if (!row.folderForCalls.empty()) {
      // AddFolder takes the folder without its final backslash.
      run.files.AddFolder(row.folderForCalls.substr(0, row.folderForCalls.size() - 1));
      run.files.AddFile(row.folderForCalls + "Settings.dat", SettingsFile({"NotifyTimer=2"}));
      run.files.DenyAccess(row.folderForCalls + "Settings.dat");
    }
    EXPECT_EQ(run.Start(), 217);
    ASSERT_EQ(run.ui.MessageBoxes().size(), 1u);
    const fakes::FakeUi::MessageBox& box = run.ui.MessageBoxes()[0];
    // A box that names a folder outside the code page is shown as wide text, with the real name
    // carried in UTF-8.
    EXPECT_EQ(box.wide, row.wide);
    EXPECT_EQ(box.text, row.text);
    EXPECT_EQ(box.caption, "Notifier");
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.type, win::kMbOk | win::kMbIconStop | win::kMbTopmost | win::kMbSetForeground);
    EXPECT_EQ(run.ui.CallsOf(row.wide ? "MessageBoxA" : "MessageBoxW").size(), 0u);
  }
}

}  // namespace
}  // namespace dormivo
