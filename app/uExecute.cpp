#include "app/uExecute.h"

#include "actions/uShowdownLib.h"
#include "app/command_line.h"
#include "app/form_design.h"
#include "app/warning_announcement.h"
#include "cleaning/uFunction.h"
#include "platform/exception.h"
#include "platform/win_constants.h"

namespace dormivo {
namespace {

// The countdown's arithmetic is that of 32-bit integers: it wraps instead of overflowing, so
// extreme values of NotifyTimer behave predictably.
int32_t Minus(int32_t value, int32_t amount) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(amount));
}

}  // namespace

std::string NotifierText(const std::string& actionName, int32_t seconds) {
  return actionName + " will be executed in " + std::to_string(seconds) + " seconds. ";
}

std::string ExtractFilePath(const std::string& path, const platform::AnsiText& codePage) {
  size_t end = 0;  // one past the last delimiter
  for (size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (path[i] == '\\' || path[i] == ':') {
      end = i + 1;
      ++i;
    } else if (codePage.IsDBCSLeadByte(byte) && i + 1 < path.size()) {
      i += 2;
    } else {
      ++i;
    }
  }
  return path.substr(0, end);
}

std::optional<std::string> ModulePathForAnsiCalls(platform::ProcessApi& process,
                                                  const platform::AnsiText& codePage) {
  const std::u16string name = process.GetModuleFileNameW();
  if (name.empty())
    return std::nullopt;
  std::string ansi;
  if (codePage.WideCharToMultiByte(name, &ansi))
    return ansi;
  const std::u16string shortName = process.GetShortPathNameW(name);
  if (!shortName.empty() && codePage.WideCharToMultiByte(shortName, &ansi))
    return ansi;
  return std::nullopt;
}

TfrmExecute::TfrmExecute(FormContext& context, const FormWindows& windows)
    : lbNotifier(context.ui, windows.lbNotifier),
      ProgressM(context.ui, windows.progressM, 0, design::kProgressDesignMax),
      TimerEvent(context.timers, windows.form, design::kTimerEventId, design::kTimerEventInterval),
      TimerTer(context.timers, windows.form, design::kTimerTerId, design::kTimerTerInterval),
      TimerButtons(context.timers, windows.form, design::kTimerButtonsId, design::kButtonsHeldMs),
      WavPlayer(context.ui),
      context_(context),
      windows_(windows) {}

std::string TfrmExecute::ParamStr(int index) {
  return dormivo::ParamStr(context_.process.GetCommandLineA(), index,
                           context_.process.GetModuleFileNameA(), context_.codePage);
}

bool TfrmExecute::NotifyAndClean() {
  return ParamStr(3) == "-c";
}

bool TfrmExecute::Showing() {
  return context_.ui.IsWindowVisible(windows_.form);
}

// The application window is visible, as the process's taskbar button, exactly while the form is.
// The warning appears without taking the keyboard from the program the person is typing in: an
// Enter or a Space meant for that program must never press one of its buttons. For its first
// second the buttons are disabled as well, so that a click that was aimed at what was there a
// moment before lands on a greyed button and presses nothing.
void TfrmExecute::Show() {
  HoldButtons();
  context_.ui.ShowWindow(windows_.form, win::kSwShowNoActivate);
  context_.ui.ShowWindow(context_.owner.ApplicationHandle(), win::kSwShowNoActivate);
}

void TfrmExecute::Hide() {
  context_.ui.ShowWindow(windows_.form, win::kSwHide);
  context_.ui.ShowWindow(context_.owner.ApplicationHandle(), win::kSwHide);
}

void TfrmExecute::HoldButtons() {
  EnableButtons(false);
  // Restarted when the form shows again before a running second has ended.
  TimerButtons.SetEnabled(false);
  TimerButtons.SetEnabled(true);
  // Without the timer nothing would ever enable them again, and the warning could be neither
  // cancelled nor delayed: they are not held then.
  if (!TimerButtons.Enabled())
    EnableButtons(true);
}

void TfrmExecute::EnableButtons(bool enable) {
  for (platform::WindowHandle button :
       {windows_.btnActivate, windows_.btnDelay, windows_.btnCancel}) {
    context_.ui.EnableWindow(button, enable);
  }
}

void TfrmExecute::TimerButtonsTimer() {
  TimerButtons.SetEnabled(false);
  EnableButtons(true);
}

void TfrmExecute::FormCreate() {
  // The folder by a name that the ANSI calls of the settings and the log can open. Without one,
  // start-up is abandoned: a run on default settings that logs nowhere would do the task unseen,
  // or not at all.
  const std::optional<std::string> module =
      ModulePathForAnsiCalls(context_.process, context_.codePage);
  const std::u16string moduleName = context_.process.GetModuleFileNameW();
  AppFolderName = moduleName.substr(0, moduleName.find_last_of(u"\\:") + 1);
  if (!module) {
    std::string shown;
    context_.codePage.WideCharToMultiByte(moduleName, &shown);
    if (shown.empty())
      throw Exception("Cannot find the path of this program");
    AppFolderInMessages = ExtractFilePath(shown, context_.codePage);
    throw Exception("Cannot use the folder of \"" + shown +
                    "\": its name has letters that the system's code page lacks, and it has no "
                    "short name without them");
  }
  AppFolder = AddTrailingBackslash(ExtractFilePath(*module, context_.codePage));
  AppFolderInMessages = AppFolder;
  ActionIndex = ActionIndexFromArgument(ParamStr(1));
  TaskTitle = ParamStr(2);
  LoadSettings(AppFolder, context_.settings, context_.files, context_.codePage);
  const int32_t notifyTimer = context_.settings.NotifyTimer;
  SecondsLeft = notifyTimer;
  MinutesLeft = notifyTimer / 60 + 2;
  TimerEvent.SetEnabled(true);
  TimerTer.SetEnabled(true);
  ProgressM.SetMax(notifyTimer);
  lbNotifier.SetCaption(
      NotifierText(ActionName(static_cast<uint32_t>(ActionIndex)), Minus(SecondsLeft, 1)));
  context_.ui.ProcessMessages();
}

void TfrmExecute::TimerEventTimer() {
  if (Showing()) {
    ProgressM.SetPosition(Minus(ProgressM.Position(), 1));
    const int32_t seconds = Minus(SecondsLeft, 1);
    lbNotifier.SetCaption(NotifierText(ActionName(static_cast<uint32_t>(ActionIndex)), seconds));
    if (AnnouncementDue(true, false, appearedWith_, seconds))
      lbNotifier.Announce();
  }
  if (SecondsLeft == context_.settings.NotifyTimer && NotifyAndClean())
    ShowNotifier();
  SecondsLeft = Minus(SecondsLeft, 1);
  // Only exactly zero runs the sequence: a countdown already below zero never does.
  if (SecondsLeft == 0)
    RunExecution();
}

void TfrmExecute::ShowNotifier() {
  const ExecutorSettings& settings = context_.settings;
  if (settings.Notify && !Showing()) {
    // The text says what the bar shows, also when the warning comes back after Delay: it was
    // last set before the warning was hidden.
    appearedWith_ = Minus(settings.NotifyTimer, 1);
    ProgressM.SetPosition(appearedWith_);
    lbNotifier.SetCaption(
        NotifierText(ActionName(static_cast<uint32_t>(ActionIndex)), appearedWith_));
    Show();
    platform::Rect bounds;
    context_.ui.GetWindowRect(windows_.form, &bounds);
    context_.ui.ClipCursor(&bounds);
    if (AnnouncementDue(Showing(), true, appearedWith_, appearedWith_))
      lbNotifier.Announce();
  }
  if (settings.PlaySound) {
    WavPlayer.SetFileName(settings.SoundFileName);
    WavPlayer.Play();
  }
}

void TfrmExecute::RunExecution() {
  // Any failure ends the sequence where it was raised, silently: a failed cleaning stage skips
  // the log and the action, a failed log skips the action. The process ends in every case.
  try {
    TimerEvent.SetEnabled(false);
    Hide();  // the cursor confinement ends with the process
    if (NotifyAndClean())
      context_.steps.CleaningStage(windows_.form, context_.settings);
    context_.steps.WriteLog(AppFolder + "Log.dat", TaskTitle,
                            ActionName(static_cast<uint32_t>(ActionIndex)));
    if (ActionIndex >= 0 && ActionIndex <= 7)
      ExecuteAction(ActionIndex);
  } catch (...) {
  }
  context_.owner.Terminate();
}

bool TfrmExecute::ExecuteAction(int32_t index) {
  return context_.steps.ExecuteAction(static_cast<uint32_t>(index), context_.settings.Force,
                                      context_.owner.PlatformFamily(),
                                      context_.owner.ApplicationHandle());
}

void TfrmExecute::TimerTerTimer() {
  MinutesLeft = Minus(MinutesLeft, 1);
  // Exactly zero ends the process for every NotifyTimer above -120. From -120 down the count
  // starts at zero or below and would never reach zero: such a run ends at the first watchdog
  // tick instead.
  if (MinutesLeft <= 0)
    context_.owner.Halt(0);
}

void TfrmExecute::btnActivateClick() {
  if (ButtonsHeld())
    return;  // a disabled button presses nothing, whatever sent the press
  context_.ui.ClipCursor(nullptr);
  Hide();
  SecondsLeft = 1;
}

void TfrmExecute::btnDelayClick() {
  if (ButtonsHeld())
    return;
  context_.ui.ClipCursor(nullptr);
  Hide();
  SecondsLeft = 600;
  MinutesLeft = 12;
}

void TfrmExecute::btnCancelClick() {
  if (ButtonsHeld())
    return;
  TimerEvent.SetEnabled(false);
  TimerTer.SetEnabled(false);
  context_.owner.Terminate();
}

void TfrmExecute::FormDestroy() {
  TimerEvent.SetEnabled(false);
  context_.ui.ClipCursor(nullptr);
}

}  // namespace dormivo
