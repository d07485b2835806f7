#include "app/application.h"

#include <new>

#include "actions/uShowdownLib.h"
#include "app/form_design.h"
#include "platform/win_constants.h"

namespace dormivo {

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + '.';
  return message;
}

std::string ExceptionMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

TApplication::TApplication(NotifierPlatform& platform, ExecutionSteps& steps)
    : platform_(platform), steps_(steps) {}

TApplication::~TApplication() = default;

int32_t TApplication::Run() {
  // The platform family, as the runtime reads it before anything else.
  platformFamily_ = QueryPlatformFamily(platform_.power);

  // The sampling unit's initialisation; its failure abandons start-up as a run-time error.
  try {
    cpuUsage_.Initialize(platform_.power);
  } catch (const RuntimeFailure& failure) {
    ShowMessageBox(0, RuntimeErrorMessage(kAbandonedExitCode, failure.Address()), "Error",
                   win::kMbOk);
    platform_.process.ExitProcess(kAbandonedExitCode);
    return static_cast<int32_t>(kAbandonedExitCode);
  }

  // The application object: COM for this thread, the hidden window, the title.
  comInitialized_ = platform_.process.CoInitialize() >= 0;
  title_ = design::kApplicationTitle;
  // A window the system cannot make (its class not registered, or the window itself) leaves the
  // executor without its countdown: start-up is abandoned, silently.
  handle_ = platform_.windows.CreateApplicationWindow(title_, *this);
  if (handle_ == 0)
    return Abandon();

  // The form, created hidden; its creation handler reads the command line and the settings and
  // starts the countdown.
  formWindows_ = platform_.windows.CreateFormWindows(handle_);
  if (!Whole(formWindows_))
    return Abandon();
  context_ = std::make_unique<FormContext>(FormContext{platform_.ui, timers_, platform_.process,
                                                       platform_.files, platform_.codePage,
                                                       settings_, steps_, *this});
  form_ = std::make_unique<TfrmExecute>(*context_, formWindows_);
  try {
    form_->FormCreate();
  } catch (...) {
    const std::string message = ExceptionMessage(std::current_exception());
    // An error after the countdown started is reported like any other, and the countdown goes
    // on. One before it (the settings could not be read) abandons start-up once its report has
    // been dismissed: that report owns no window, stays on top and comes to the foreground, so
    // that it is not left unseen behind the program the person is using.
    if (CountingDown())
      ShowException(message);
    else
      ShowMessageBox(0, ErrorReportText(message), title_,
                     win::kMbOk | win::kMbIconStop | win::kMbTopmost | win::kMbSetForeground);
  }
  if (halted_)
    return static_cast<int32_t>(haltCode_);
  // No countdown without both timers: the settings could not be read, or the system could not
  // make a timer.
  if (!CountingDown())
    return Abandon();

  platform_.windows.RunMessageLoop();
  if (halted_)
    return static_cast<int32_t>(haltCode_);
  Finalize();
  return 0;
}

int32_t TApplication::ShowMessageBox(platform::WindowHandle owner, const std::string& text,
                                     const std::string& caption, uint32_t type) {
  const platform::AnsiText& codePage = platform_.codePage;
  std::u16string shown;
  std::u16string wideText;
  std::u16string wideCaption;
  if (!form_ || form_->AppFolderName.empty() || form_->AppFolderInMessages.empty() ||
      !codePage.MultiByteToWideChar(form_->AppFolderInMessages, &shown) ||
      shown == form_->AppFolderName || !codePage.MultiByteToWideChar(text, &wideText) ||
      !codePage.MultiByteToWideChar(caption, &wideCaption))
    return platform_.ui.MessageBoxA(owner, text, caption, type);
  for (size_t at = wideText.find(shown); at != std::u16string::npos;
       at = wideText.find(shown, at + form_->AppFolderName.size())) {
    wideText.replace(at, shown.size(), form_->AppFolderName);
  }
  return platform_.ui.MessageBoxW(owner, wideText, wideCaption, type);
}

bool TApplication::Whole(const FormWindows& windows) {
  for (platform::WindowHandle window :
       {windows.form, windows.lbAppName, windows.lbNotifier, windows.progressM, windows.btnActivate,
        windows.btnDelay, windows.btnCancel}) {
    if (window == 0)
      return false;
  }
  return true;
}

bool TApplication::CountingDown() const {
  return form_ && form_->TimerEvent.Enabled() && form_->TimerTer.Enabled();
}

int32_t TApplication::Abandon() {
  Halt(kAbandonedExitCode);
  return static_cast<int32_t>(kAbandonedExitCode);
}

void TApplication::ShowException(const std::string& message) {
  // Owned by the form while it shows, so that the report stays above the topmost window.
  const platform::WindowHandle owner =
      form_ && platform_.ui.IsWindowVisible(formWindows_.form) ? formWindows_.form : handle_;
  ShowMessageBox(owner, ErrorReportText(message), title_, win::kMbOk | win::kMbIconStop);
}

template <typename Handler>
void TApplication::Guarded(Handler handler) {
  try {
    handler();
  } catch (...) {
    ShowException(ExceptionMessage(std::current_exception()));
  }
}

void TApplication::Dispatch(FormEvent event) {
  if (!form_ || finalized_)
    return;
  switch (event) {
    // Each timer is set for its next tick before its handler runs; a tick of a timer stopped
    // after its message was queued is not handled.
    case FormEvent::TimerEvent:
      if (form_->TimerEvent.Fired())
        Guarded([this] { form_->TimerEventTimer(); });
      break;
    case FormEvent::TimerTer:
      if (form_->TimerTer.Fired())
        Guarded([this] { form_->TimerTerTimer(); });
      break;
    case FormEvent::TimerButtons:
      if (form_->TimerButtons.Fired())
        Guarded([this] { form_->TimerButtonsTimer(); });
      break;
    case FormEvent::ActivateClick:
      Guarded([this] { form_->btnActivateClick(); });
      break;
    case FormEvent::DelayClick:
      Guarded([this] { form_->btnDelayClick(); });
      break;
    case FormEvent::CancelClick:
      Guarded([this] { form_->btnCancelClick(); });
      break;
    case FormEvent::EndSession:
      Halt(0);
      break;
  }
}

void TApplication::Terminate() {
  platform_.ui.PostQuitMessage(0);
}

void TApplication::Halt(uint32_t exitCode) {
  if (halted_)
    return;
  halted_ = true;
  haltCode_ = exitCode;
  Finalize();
  platform_.process.ExitProcess(exitCode);
}

void TApplication::Finalize() {
  if (finalized_)
    return;
  finalized_ = true;
  if (form_) {
    Guarded([this] { form_->FormDestroy(); });
    form_->WavPlayer.Destroy();
  }
  if (formWindows_.form != 0)
    platform_.windows.DestroyWindow(formWindows_.form);
  if (handle_ != 0)
    platform_.windows.DestroyWindow(handle_);
  if (comInitialized_)
    platform_.process.CoUninitialize();
  cpuUsage_.Finalize();
}

}  // namespace dormivo
