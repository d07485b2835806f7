// The user-interface calls the executor makes: its windows, their placement and focus, the message
// timers, the cursor confinement, the warning sound and the message boxes. Each call mirrors the
// Windows call of the same name with its arguments, so the native tests drive the form with a
// fake window and the real layer stays a thin forwarder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace dormivo::platform {

// A rectangle in screen coordinates (RECT).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Ui {
 public:
  virtual ~Ui() = default;

  virtual bool ShowWindow(WindowHandle window, int32_t showCommand) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual bool GetWindowRect(WindowHandle window, Rect* rect) = 0;
  virtual bool SetWindowTextA(WindowHandle window, const std::string& text) = 0;
  virtual intptr_t SendMessageA(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) = 0;
  // A disabled control takes no mouse or keyboard input and is drawn greyed.
  virtual bool EnableWindow(WindowHandle window, bool enable) = 0;

  // Moves, sizes and orders a window; `insertAfter` is a window or win::kHwndTopmost, and the
  // SWP flags say which of position, size and order stay as they are.
  virtual bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                            int32_t cx, int32_t cy, uint32_t flags) = 0;
  // The keyboard focus of this thread: SetFocus returns the window that had it.
  virtual WindowHandle SetFocus(WindowHandle window) = 0;
  virtual WindowHandle GetFocus() = 0;
  // Whether `window` is a child (or a child of a child) of `parent`.
  virtual bool IsChild(WindowHandle parent, WindowHandle window) = 0;
  // The DPI the system has given the window (GetDpiForWindow); 0 where the system has no such
  // call (before Windows 10 1607).
  virtual uint32_t GetDpiForWindow(WindowHandle window) = 0;
  // Milliseconds since the system started (GetTickCount64): a clock that never goes back.
  virtual uint64_t GetTickCount64() = 0;
  // The performance counter (QueryPerformanceCounter) and its counts per second
  // (QueryPerformanceFrequency): a monotonic clock finer than GetTickCount64's, whose frequency
  // does not change while the system runs.
  virtual bool QueryPerformanceCounter(int64_t* count) = 0;
  virtual bool QueryPerformanceFrequency(int64_t* frequency) = 0;

  // Confines the cursor to the rectangle; nullptr releases it.
  virtual bool ClipCursor(const Rect* rect) = 0;
  // The rectangle the cursor is confined to (the whole screen when it is not confined).
  virtual bool GetClipCursor(Rect* rect) = 0;

  // A WM_TIMER of the given id for the window every `elapse` ms; setting an existing id again
  // restarts it. The executor sets each of its timers again at every tick, for the delay until its
  // next tick on the performance counter, so that the ticks do not drift.
  virtual uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t elapse) = 0;
  virtual bool KillTimer(WindowHandle window, uintptr_t id) = 0;

  // Plays a sound; `sound` nullptr (with SND_FILENAME) stops the one playing.
  virtual bool PlaySoundA(const char* sound, Handle module, uint32_t flags) = 0;

  virtual int32_t MessageBoxA(WindowHandle owner, const std::string& text,
                              const std::string& caption, uint32_t type) = 0;
  // The same box with text and caption in UTF-16, for names the code page cannot write.
  virtual int32_t MessageBoxW(WindowHandle owner, const std::u16string& text,
                              const std::u16string& caption, uint32_t type) = 0;

  // Accessibility, for a screen reader to hear what changes in a window without the focus.
  // Annotates a window's client object with a UI Automation live setting (IAccPropServices::
  // SetHwndProp with LiveSetting_Property_GUID and the value as VT_I4: 1 polite, 2 assertive),
  // making it a live region. False where the system does not support it (Wine answers
  // E_NOTIMPL), which is no error: the events below are raised all the same.
  virtual bool SetLiveSetting(WindowHandle window, int32_t liveSetting) = 0;
  // Raises an accessibility event, such as EVENT_OBJECT_LIVEREGIONCHANGED, for an object of a
  // window; clients that listen (a screen reader's WinEvent hook) are told of it.
  virtual void NotifyWinEvent(uint32_t event, WindowHandle window, int32_t objectId,
                              int32_t childId) = 0;
  // Raises a UI Automation notification carrying `text` for a window's element (its host
  // provider). False where the system has no UiaRaiseNotificationEvent (before Windows 10 1709,
  // and Wine 8).
  virtual bool UiaRaiseNotificationEvent(WindowHandle window, int32_t notificationKind,
                                         int32_t notificationProcessing, const std::string& text,
                                         const std::string& activityId) = 0;

  // Ends the message loop with this exit code (WM_QUIT).
  virtual void PostQuitMessage(int32_t exitCode) = 0;
  // Lets the messages already waiting in the queue run, then returns.
  virtual void ProcessMessages() = 0;
};

}  // namespace dormivo::platform
