// The executor's windows as the platform makes them: the events its windows deliver, the windows
// of the notifier form, and the factory that creates them and runs the message loop. Declared by
// the executor, implemented by the window layer and by the fake desktop of the tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace dormivo {

// What reaches the executor from its windows.
enum class FormEvent {
  TimerEvent,     // WM_TIMER of the one-second countdown
  TimerTer,       // WM_TIMER of the sixty-second watchdog
  TimerButtons,   // WM_TIMER that ends the first second in which the buttons are held
  ActivateClick,  // btnActivate pressed
  DelayClick,     // btnDelay pressed
  CancelClick,    // btnCancel pressed
  EndSession,     // WM_ENDSESSION with wParam TRUE at the application window
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Runs the handler of one event. Nothing escapes it.
  virtual void Dispatch(FormEvent event) = 0;
};

// The windows of the notifier form, as its design lays them out. A window that could not be
// created is 0.
struct FormWindows {
  platform::WindowHandle form = 0;
  platform::WindowHandle lbAppName = 0;
  platform::WindowHandle lbNotifier = 0;
  platform::WindowHandle progressM = 0;
  platform::WindowHandle btnActivate = 0;
  platform::WindowHandle btnDelay = 0;
  platform::WindowHandle btnCancel = 0;
};

// Creates and destroys the executor's windows and runs its message loop.
class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  // The hidden top-level application window with the given title; its events and those of the
  // form go to `sink`. 0 when its window class could not be registered or the window could not
  // be created.
  virtual platform::WindowHandle CreateApplicationWindow(const std::string& title,
                                                         EventSink& sink) = 0;
  // The notifier form and its controls, owned by the application window and hidden. A window
  // that could not be made (its class not registered, CreateWindowExA failed) is 0.
  virtual FormWindows CreateFormWindows(platform::WindowHandle application) = 0;
  virtual void DestroyWindow(platform::WindowHandle window) = 0;
  // Runs the message loop until PostQuitMessage; returns its exit code.
  virtual int32_t RunMessageLoop() = 0;
};

}  // namespace dormivo
