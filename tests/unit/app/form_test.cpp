// The notifier form's handlers one by one, against the fake desktop and a recording owner.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/form_design.h"
#include "app/uExecute.h"
#include "platform/exception.h"
#include "tests/fakes/fake_execution_steps.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_ui.h"
#include "tests/support/error_of.h"

namespace dormivo {
namespace {

// Stands in for the application object the form reports to. Terminate and Halt are only recorded
// in calls, with Halt's exit code in the text, so a test can see which ending a handler chose and
// how often. Dispatch drops every event, so nothing the form sends back reaches a loop.
class RecordingOwner final : public FormOwner, public EventSink {
 public:
  // Zero until the fixture stores the handle the fake desktop gives the application window.
  // ExecuteAction passes it on as app=.
  platform::WindowHandle handle = 0;
  std::vector<std::string> calls;
  platform::WindowHandle ApplicationHandle() const override { return handle; }
  // The fixed family 2 is what the forwarded ExecuteAction call shows as family=2.
  uint32_t PlatformFamily() const override { return 2; }
  void Terminate() override { calls.push_back("Terminate"); }
  void Halt(uint32_t exitCode) override {
    calls.push_back("Halt(" + std::to_string(exitCode) + ")");
  }
  void Dispatch(FormEvent) override {}
};

// Members are initialised in declaration order: ui must come before timers, and every fake before
// context, which keeps references to all of them. form stays empty until the constructor has made
// the windows it needs.
struct FormFixture {
  fakes::FakeUi ui;
  fakes::FakeProcess process;
  fakes::FakeFileSystem files;
  platform::AsciiText codePage;
  ExecutorSettings settings;
  fakes::FakeExecutionSteps steps;
  RecordingOwner owner;
  // Built from ui, so it has to stay declared after ui.
  TickTimers timers{ui};
  FormContext context{ui, timers, process, files, codePage, settings, steps, owner};
  std::unique_ptr<TfrmExecute> form;

  // modulePath uses backslashes. An empty settingsText leaves Settings.dat out, so the form falls
  // back to its defaults, e.g. NotifyTimer 10 in the first row below.
  FormFixture(const std::string& modulePath, const std::string& arguments,
              const std::string& settingsText) {
    process.modulePath = modulePath;
    // The module path is quoted and the arguments follow a blank, as a launched program's command
    // line looks. The form has to skip this first item to reach the action number.
    process.commandLine = "\"" + modulePath + "\" " + arguments;
    // Keeps everything up to and including the last backslash, e.g. "C:\Notifier.exe" gives "C:\".
    // With no backslash, rfind gives npos, which plus one wraps to 0 and yields an empty folder.
    const std::string folder = modulePath.substr(0, modulePath.rfind('\\') + 1);
    files.AddFile(modulePath, "MZ");
    // Settings.dat goes beside the module, in the folder the form derives from the module path.
    if (!settingsText.empty())
      files.AddFile(folder + "Settings.dat", settingsText);
    // The application window must exist first: its handle is both the owner's answer to
    // ApplicationHandle and the parent passed to CreateFormWindows.
    owner.handle = ui.CreateApplicationWindow("Notifier", owner);
    form = std::make_unique<TfrmExecute>(context, ui.CreateFormWindows(owner.handle));
  }
  // The text the form last wrote into its label window, read back from the fake.
  std::string Label() const { return ui.WindowOf(ui.Form().lbNotifier).text; }
};

TEST(Form, CreationReadsTheCommandLineFolderAndSettings) {
  struct Row {
    const char* name;
    std::string modulePath;
    std::string arguments;
    std::string settings;
    std::string appFolder;
    int32_t action;
    std::string title;
    int32_t secondsLeft;
    int32_t minutesLeft;
    std::string label;
  };
  // Worked from the rows: MinutesLeft is NotifyTimer / 60 + 2 in integer division (600 gives 12,
  // 59 gives 2, 60 gives 3). The label names SecondsLeft - 1, so NotifyTimer 1 says 0 seconds. A
  // missing or non-numeric first argument selects action 5. The second argument, with its quotes
  // removed, is the title, so an empty quoted one leaves "-c" as the title.
  const Row rows[] = {
      {"no arguments, no settings", "C:\\Program Files\\Dormivo\\Notifier.exe", "", "",
       "C:\\Program Files\\Dormivo\\", 5, "", 10, 2,
       "Turn Monitor Off will be executed in 9 seconds. "},
      {"drive root gets no second backslash", "C:\\Notifier.exe", "2 \"Nightly backup\" -c", "",
       "C:\\", 2, "Nightly backup", 10, 2, "Hibernate will be executed in 9 seconds. "},
      {"NotifyTimer 600", "D:\\x\\n.exe", "0 t", "[Settings]\nNotifyTimer=600\n", "D:\\x\\", 0, "t",
       600, 12, "Power Off will be executed in 599 seconds. "},
      {"NotifyTimer 1", "D:\\x\\n.exe", "1 t", "[Settings]\nNotifyTimer=1\n", "D:\\x\\", 1, "t", 1,
       2, "Restart will be executed in 0 seconds. "},
      {"NotifyTimer 59", "D:\\x\\n.exe", "", "[Settings]\nNotifyTimer=59\n", "D:\\x\\", 5, "", 59,
       2, "Turn Monitor Off will be executed in 58 seconds. "},
      {"NotifyTimer 60", "D:\\x\\n.exe", "", "[Settings]\nNotifyTimer=60\n", "D:\\x\\", 5, "", 60,
       3, "Turn Monitor Off will be executed in 59 seconds. "},
      {"NotifyTimer 0", "D:\\x\\n.exe", "", "[Settings]\nNotifyTimer=0\n", "D:\\x\\", 5, "", 0, 2,
       "Turn Monitor Off will be executed in -1 seconds. "},
      {"empty quoted argument moves -c into second place", "D:\\x\\n.exe", "3 \"\" -c", "",
       "D:\\x\\", 3, "-c", 10, 2, "Standby will be executed in 9 seconds. "},
      {"-1 is named Power Off", "D:\\x\\n.exe", "-1 t", "", "D:\\x\\", -1, "t", 10, 2,
       "Power Off will be executed in 9 seconds. "},
      {"quoted 3 with a blank is no number", "D:\\x\\n.exe", "\"3 \" t", "", "D:\\x\\", 5, "t", 10,
       2, "Turn Monitor Off will be executed in 9 seconds. "},
      {"largest NotifyTimer", "D:\\x\\n.exe", "7", "[Settings]\nNotifyTimer=2147483647\n",
       "D:\\x\\", 7, "", INT32_MAX, INT32_MAX / 60 + 2,
       "Screen Save will be executed in 2147483646 seconds. "},
  };
  // Each row gets a fresh fixture, so nothing set by one creation carries into the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormFixture f(row.modulePath, row.arguments, row.settings);
    // FormCreate reads the command line, the folder and the settings, and sets both counts, the
    // label, the bar and the timers in one call.
    f.form->FormCreate();
    EXPECT_EQ(f.form->AppFolder, row.appFolder);
    EXPECT_EQ(f.form->ActionIndex, row.action);
    EXPECT_EQ(f.form->TaskTitle, row.title);
    EXPECT_EQ(f.form->SecondsLeft, row.secondsLeft);
    EXPECT_EQ(f.form->MinutesLeft, row.minutesLeft);
    EXPECT_EQ(f.Label(), row.label);
    // The bar's maximum is the starting count, so its position can follow SecondsLeft down.
    EXPECT_EQ(f.ui.WindowOf(f.ui.Form().progressM).max, row.secondsLeft);
    EXPECT_TRUE(f.form->TimerEvent.Enabled());
    EXPECT_TRUE(f.form->TimerTer.Enabled());
    // Creation alone leaves the window hidden. It shows only from a tick or from ShowNotifier.
    EXPECT_FALSE(f.form->Showing());
    // FormCreate lets pending messages run exactly once.
    EXPECT_EQ(f.ui.ProcessMessagesCount(), 1);
  }
}

// A negative NotifyTimer makes the bar's range call throw. By then both timers run, but the label
// has not been written and keeps its design caption. MinutesLeft is -5 / 60 + 2, and -5 / 60
// truncates to 0, so it is 2.
TEST(Form, NegativeNotifyTimerFailsAtTheProgressBarAfterTheTimersStarted) {
  FormFixture f("C:\\d\\n.exe", "5", "[Settings]\nNotifyTimer=-5\n");
  try {
    f.form->FormCreate();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "TProgressBar property out of range");
  }
  EXPECT_TRUE(f.ui.TimerRunning(design::kTimerEventId));
  EXPECT_TRUE(f.ui.TimerRunning(design::kTimerTerId));
  EXPECT_EQ(f.Label(), design::kLbNotifier.caption);
  EXPECT_EQ(f.form->SecondsLeft, -5);
  EXPECT_EQ(f.form->MinutesLeft, 2);
}

TEST(Form, WatchdogCountsMinutesFromNotifyTimer) {
  struct Row {
    int32_t notifyTimer;
    int ticksUntilHalt;
  };
  // -120 and below would start at zero or below and never count to zero: they end at once.
  const Row rows[] = {{1, 2}, {10, 2},  {59, 2},   {60, 3},   {600, 12},
                      {0, 2}, {-60, 1}, {-119, 1}, {-120, 1}, {-600, 1}};
  // Ticks until Halt follow MinutesLeft = NotifyTimer / 60 + 2, truncating toward zero: 60 gives
  // 3, -60 and -119 give 1, and -120 or -600 start at 0 or -8 yet still end on the first tick.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notifyTimer);
    FormFixture f("C:\\d\\n.exe", "5",
                  "[Settings]\nNotifyTimer=" + std::to_string(row.notifyTimer) + "\n");
    try {
      // For negative values FormCreate throws after the timers and counts are set, so the watchdog
      // can still be driven here.
      f.form->FormCreate();
    } catch (const Exception&) {
      // negative values: reported by the application, the countdown goes on
    }
    int ticks = 0;
    // The bound of 1000 keeps a watchdog that never halts from hanging the test; the assertions
    // below then report it.
    while (f.owner.calls.empty() && ticks < 1000) {
      f.form->TimerTerTimer();
      ++ticks;
    }
    EXPECT_EQ(ticks, row.ticksUntilHalt);
    // The watchdog ends the run with Halt(0) exactly once and never calls Terminate.
    EXPECT_EQ(f.owner.calls, std::vector<std::string>{"Halt(0)"});
  }
}

// Delay restarts both counts from 600 seconds, not from what was left. 3000 gives MinutesLeft 52,
// the press gives 600 / 60 + 2 = 12, and exactly 12 more watchdog ticks reach Halt.
TEST(Form, DelayRestartsTheWatchdogAtTwelveMinutes) {
  FormFixture f("C:\\d\\n.exe", "5 t -c", "[Settings]\nNotifyTimer=3000\n");
  f.form->FormCreate();
  EXPECT_EQ(f.form->MinutesLeft, 52);
  // One watchdog tick first, so the reset is seen replacing a count that has already moved.
  f.form->TimerTerTimer();
  f.form->btnDelayClick();
  EXPECT_EQ(f.form->SecondsLeft, 600);
  EXPECT_EQ(f.form->MinutesLeft, 12);
  int ticks = 0;
  while (f.owner.calls.empty() && ticks < 100) {
    f.form->TimerTerTimer();
    ++ticks;
  }
  EXPECT_EQ(ticks, 12);
}

TEST(Form, TickRunsTheSequenceOnlyAtExactlyZero) {
  FormFixture f("C:\\d\\n.exe", "5 t", "[Settings]\nNotifyTimer=2\n");
  f.form->FormCreate();
  f.form->SecondsLeft = 0;  // already at zero: the next tick goes below and never executes
  // Five ticks from 0 reach -5, and none of them runs anything. The sequence runs only on the tick
  // that brings the count to exactly 0.
  for (int i = 0; i < 5; ++i) f.form->TimerEventTimer();
  EXPECT_EQ(f.form->SecondsLeft, -5);
  EXPECT_TRUE(f.steps.Calls().empty());
  EXPECT_TRUE(f.owner.calls.empty());
  f.form->SecondsLeft = 1;
  f.form->TimerEventTimer();
  // Two stages, the log and the action, because without -c the cleaning stage is left out. The
  // sequence then ends the run through Terminate, not Halt.
  EXPECT_EQ(f.steps.Calls().size(), 2u);
  EXPECT_EQ(f.owner.calls, std::vector<std::string>{"Terminate"});
}

// INT32_MIN throws at creation like any negative value. The next tick still sees SecondsLeft equal
// to NotifyTimer and shows the window, and its decrement wraps the count round to INT32_MAX.
TEST(Form, CountdownArithmeticWrapsAtTheSmallestInteger) {
  FormFixture f("C:\\d\\n.exe", "5 t -c", "[Settings]\nNotifyTimer=-2147483648\n");
  EXPECT_THROW(f.form->FormCreate(), Exception);
  f.form->TimerEventTimer();  // shows the window: SecondsLeft equals NotifyTimer
  EXPECT_EQ(f.form->SecondsLeft, INT32_MAX);
  EXPECT_TRUE(f.form->Showing());
  // The range call threw, so the bar keeps its design maximum of 100 and the huge count is cut to
  // it.
  EXPECT_EQ(f.ui.WindowOf(f.ui.Form().progressM).pos, 100) << "kept within the bar's range";
  f.form->TimerEventTimer();
  // The following tick's label names INT32_MAX - 1, one below the wrapped count.
  EXPECT_EQ(f.Label(), "Turn Monitor Off will be executed in 2147483646 seconds. ");
}

// PlaySound=1 with a file name makes ShowNotifier play it. The confinement rectangle must equal
// the form's window rectangle, whose size is the design client size.
TEST(Form, ShowNotifierConfinesTheCursorToTheFormOnce) {
  FormFixture f("C:\\d\\n.exe", "6 t -c", "[Settings]\nPlaySound=1\nSoundFileName=s.wav\n");
  f.form->FormCreate();
  f.form->ShowNotifier();
  platform::Rect bounds;
  f.ui.GetWindowRect(f.ui.Form().form, &bounds);
  EXPECT_EQ(f.ui.Clip(), bounds);
  EXPECT_EQ(bounds.right - bounds.left, design::kClientWidth);
  EXPECT_EQ(bounds.bottom - bounds.top, design::kClientHeight);
  EXPECT_TRUE(f.ui.IsWindowVisible(f.owner.handle));
  // Position 9 is one below the default count of 10, like the label.
  EXPECT_EQ(f.ui.WindowOf(f.ui.Form().progressM).pos, 9);
  // Already showing: the position and the confinement stay; the sound plays again.
  f.ui.SendMessageA(f.ui.Form().progressM, 0x402, 4, 0);
  f.form->ShowNotifier();
  EXPECT_EQ(f.ui.WindowOf(f.ui.Form().progressM).pos, 4);
  // One ClipCursor across both calls; the sound, by contrast, is asked for each time.
  EXPECT_EQ(f.ui.CallsOf("ClipCursor").size(), 1u);
  EXPECT_EQ(
      f.ui.CallsOf("PlaySoundA"),
      (std::vector<std::string>{"PlaySoundA(s.wav,0x0,0x20001)", "PlaySoundA(s.wav,0x0,0x20001)"}));
}

TEST(Form, ShowNotifierShowsTheWarningWithoutTakingTheKeyboard) {
  FormFixture f("C:\\d\\n.exe", "6 t -c", "[Settings]\nNotifyTimer=5\n");
  f.form->FormCreate();
  f.form->ShowNotifier();
  // SW_SHOWNOACTIVATE for the form and for its taskbar button: the program in use keeps the
  // keyboard, so that keys typed there never reach the warning's buttons.
  const auto shown = [](platform::WindowHandle window) {
    // 64 bytes hold the prefix, up to 16 hex digits of the handle and the closing ",4)".
    char call[64];
    std::snprintf(call, sizeof call, "ShowWindow(0x%llx,4)",
                  static_cast<unsigned long long>(window));
    return std::string(call);
  };
  // Order matters: the form is shown before the application window.
  EXPECT_EQ(f.ui.CallsOf("ShowWindow"),
            (std::vector<std::string>{shown(f.ui.Form().form), shown(f.owner.handle)}));
  EXPECT_TRUE(f.ui.IsWindowVisible(f.ui.Form().form));
}

// Force=0 from Settings.dat, family 2 from the owner and app=0x100, the fake's handle for the
// application window, are all passed on. The stage's false result comes back unchanged.
TEST(Form, ExecuteActionForwardsTheSettingsAndTheApplicationWindow) {
  FormFixture f("C:\\d\\n.exe", "6 t", "[Settings]\nForce=0\n");
  f.form->FormCreate();
  f.steps.actionResult = false;
  EXPECT_FALSE(f.form->ExecuteAction(4));
  EXPECT_EQ(f.steps.Calls(),
            std::vector<std::string>{"ExecuteAction(4,force=0,family=2,app=0x100)"});
}

TEST(Form, ExtractFilePathKeepsDoubleByteCharacters) {
  class LeadByteText final : public platform::AnsiText {
   public:
    // Leaves case alone, so the expected paths compare byte for byte.
    std::string CharUpperBuffA(std::string text) const override { return text; }
    // Bytes 0x81 to 0x9F start a two-byte character here, so the byte after one is never taken as
    // a delimiter.
    bool IsDBCSLeadByte(unsigned char b) const override { return b >= 0x81 && b <= 0x9F; }
  };
  // 0x95 0x5C is one character whose second byte is a backslash: no delimiter.
  EXPECT_EQ(ExtractFilePath("C:\\a\\\x95\\n.exe", LeadByteText()), "C:\\a\\");
  // Here a second backslash follows the pair. It is a delimiter, so the path keeps the pair and
  // ends after that backslash.
  EXPECT_EQ(ExtractFilePath("C:\\a\\\x95\\\\n.exe", LeadByteText()), "C:\\a\\\x95\\\\");
  // With plain ASCII text 0x95 is an ordinary byte, so the backslash after it ends the path.
  EXPECT_EQ(ExtractFilePath("C:\\a\\\x95\\n.exe", platform::AsciiText()), "C:\\a\\\x95\\");
  // A drive colon also counts as a delimiter.
  EXPECT_EQ(ExtractFilePath("C:n.exe", platform::AsciiText()), "C:");
  // No delimiter at all gives an empty path.
  EXPECT_EQ(ExtractFilePath("n.exe", platform::AsciiText()), "");
}

// A single-byte code page whose characters are those of Unicode up to U+00FF, as 1252 holds the
// accented Latin letters.
class Latin1Text final : public platform::AnsiText {
 public:
  std::string CharUpperBuffA(std::string text) const override { return text; }
  bool IsDBCSLeadByte(unsigned char) const override { return false; }
  // Each UTF-16 unit below 0x100 becomes the same byte and any other becomes '?'. The result is
  // still written in full, and the return is false as soon as one '?' was put in.
  bool WideCharToMultiByte(const std::u16string& text, std::string* ansi) const override {
    // Cleared first, so nothing of the caller's previous string is kept.
    ansi->clear();
    bool whole = true;
    for (const char16_t c : text) {
      ansi->push_back(c < 0x100 ? static_cast<char>(c) : '?');
      whole = whole && c < 0x100;
    }
    return whole;
  }
};

TEST(AnsiText, TheDefaultCodePageReadsTheBytesOfASCIIAndRefusesAnyOther) {
  struct Row {
    std::string ansi;
    bool read;
    std::u16string text;
  };
  const Row rows[] = {
      {"", true, u""},
      {"C:\\app\\?????\\Notifier.exe", true, u"C:\\app\\?????\\Notifier.exe"},
      {std::string("\x7F\x01", 2), true, u"\u007F\u0001"},
      {"Caf\xE9", false, u""},
      {"\x80", false, u""},
  };
  // The ASCII code page takes bytes up to 0x7F one to one, control bytes included. Bytes 0xE9 and
  // 0x80 make it fail, and the output is then left empty.
  const platform::AsciiText ascii;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ansi);
    // Starts non-empty, so the rows show the output is overwritten on success and cleared on
    // failure.
    std::u16string text = u"left over";
    EXPECT_EQ(ascii.MultiByteToWideChar(row.ansi, &text), row.read);
    EXPECT_EQ(text, row.text);
  }
}

// ModulePathForAnsiCalls converts the module's wide name. Only when that fails does it ask once
// for the short name. It returns nothing when the short name also fails to convert, when it cannot
// be had, or when the name is empty.
TEST(ModulePathForAnsiCalls, TakesTheNameWhereItConvertsAndElseTheShortNameWhereThatDoes) {
  const Latin1Text latin1;
  const platform::AsciiText ascii;
  const std::u16string greek = u"C:\\app\\\u03A9\u03BC\u03AD\u03B3\u03B1\\Notifier.exe";
  const std::u16string chinese = u"C:\\app\\\u4EFB\u52A1\\Notifier.exe";
  const std::u16string cafe = u"C:\\app\\Caf\u00E9\\Notifier.exe";
  struct Row {
    const char* name;
    const platform::AnsiText& codePage;
    std::u16string module;
    std::map<std::u16string, std::u16string> shortPaths;  // the rest come back as they are
    bool failShortPath;
    std::optional<std::string> path;
    bool askedForShortName;
  };
  const Row rows[] = {
      {"plain ASCII",
       latin1,
       u"C:\\Program Files\\Dormivo\\Notifier.exe",
       {},
       false,
       "C:\\Program Files\\Dormivo\\Notifier.exe",
       false},
      {"accented Latin within the code page",
       latin1,
       cafe,
       {},
       false,
       "C:\\app\\Caf\xE9\\Notifier.exe",
       false},
      {"accented Latin outside the code page: its short name",
       ascii,
       cafe,
       {{cafe, u"C:\\app\\CAF_~EZK\\NOTIFIER.EXE"}},
       false,
       "C:\\app\\CAF_~EZK\\NOTIFIER.EXE",
       true},
      {"Greek: its short name",
       latin1,
       greek,
       {{greek, u"C:\\app\\____~WI4\\NOTIFIER.EXE"}},
       false,
       "C:\\app\\____~WI4\\NOTIFIER.EXE",
       true},
      {"Chinese: its short name",
       latin1,
       chinese,
       {{chinese, u"C:\\app\\__~~~OPK\\NOTIFIER.EXE"}},
       false,
       "C:\\app\\__~~~OPK\\NOTIFIER.EXE",
       true},
      {"Greek on a volume that keeps no short names", latin1, greek, {}, false, std::nullopt, true},
      {"Chinese, and the short name cannot be had", latin1, chinese, {}, true, std::nullopt, true},
      {"no module name at all", latin1, u"", {}, false, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh fake for each row, so Calls() counts only this row's short-name requests.
    fakes::FakeProcess process;
    process.moduleWide = row.module;
    process.shortPaths = row.shortPaths;
    process.failShortPath = row.failShortPath;
    // On a volume with no short names the fake hands back the long name, which still does not
    // convert, hence nullopt.
    EXPECT_EQ(ModulePathForAnsiCalls(process, row.codePage), row.path);
    EXPECT_EQ(process.Calls().size(), row.askedForShortName ? 1u : 0u);
  }
}

// The form's own message writes the unconvertible letters as '?' and has no full stop. The box the
// notifier tests see shows the real name and adds the stop.
TEST(Form, AFolderWithoutAUsableNameFailsCreationBeforeAnythingIsRead) {
  FormFixture f("C:\\x\\n.exe", "5 t", "[Settings]\nNotifyTimer=3\n");
  f.process.moduleWide = u"C:\\app\\\u4EFB\u52A1\\Notifier.exe";
  EXPECT_EQ(testsupport::ErrorOf([&] { f.form->FormCreate(); }),
            "Cannot use the folder of \"C:\\app\\??\\Notifier.exe\": its name has letters "
            "that the system's code page lacks, and it has no short name without them");
  // The failure comes before AppFolder is set, before Settings.dat is opened or searched for, and
  // before either timer starts.
  EXPECT_EQ(f.form->AppFolder, "");
  EXPECT_TRUE(f.files.CallsOf("CreateFileA").empty()) << "no settings read";
  EXPECT_TRUE(f.files.CallsOf("FindFirstFileA").empty());
  EXPECT_FALSE(f.form->TimerEvent.Enabled());
  EXPECT_FALSE(f.form->TimerTer.Enabled());
}

}  // namespace
}  // namespace dormivo
