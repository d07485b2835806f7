// A fake desktop for the native tests: the executor's windows with their texts, visibility, enabled
// state, rectangles and progress-bar state (the bar keeps its position within its range, as the
// real control does), the cursor confinement, the message timers on a virtual clock, sounds,
// message boxes, the accessibility events with the text of their window at that moment, and a
// message loop that delivers the timers and scripted clicks in time order. Every call is recorded
// with its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/form_windows.h"
#include "platform/ui.h"

namespace dormivo::fakes {

class FakeUi final : public platform::Ui, public WindowFactory {
 public:
  // The screen the form is centred on.
  static constexpr int32_t kScreenWidth = 1280;
  static constexpr int32_t kScreenHeight = 1024;

  struct Window {
    std::string className;
    std::string text;
    bool visible = false;
    bool destroyed = false;
    bool enabled = true;
    platform::Rect rect;
    int32_t min = 0;  // progress bars
    int32_t max = 100;
    int32_t pos = 0;
  };

  // What the form looked like right after one tick of the countdown was handled.
  struct TickSnapshot {
    uint64_t time = 0;  // virtual milliseconds since the loop started
    bool formVisible = false;
    bool applicationVisible = false;
    std::string label;
    int32_t position = 0;
    bool clipped = false;
    friend bool operator==(const TickSnapshot&, const TickSnapshot&) = default;
  };

  // --- Script of the message loop (virtual milliseconds since the loop started).
  // Delivers `event` at `time`; timers due at the same moment go first.
  void At(uint64_t time, FormEvent event);
  // Runs `action` at `time` (for looking at the state between ticks).
  void At(uint64_t time, std::function<void()> action);
  // The loop gives up (returning -1) once the virtual clock passes this.
  void SetTimeLimit(uint64_t limit) { timeLimit_ = limit; }
  // Ends the loop at once, as a process that ends does (wired to ExitProcess by the tests).
  void EndLoop() { ended_ = true; }
  // Runs `handler` for every message box instead of answering it at once.
  void OnMessageBox(std::function<void()> handler) { onMessageBox_ = std::move(handler); }
  // Runs `handler` inside every SetWindowPos, after the window has moved (as Windows sends
  // WM_DPICHANGED while it moves a window onto a monitor of another DPI).
  void OnSetWindowPos(std::function<void()> handler) { onSetWindowPos_ = std::move(handler); }
  // Moves the virtual clock on (outside the message loop).
  void Advance(uint64_t ms) { now_ += ms; }
  // The performance counter runs with the virtual clock: it reads counterAt0 at 0 ms and counts
  // performanceFrequency a second (10 MHz, as on Windows 10, by default). A frequency of 0 makes
  // QueryPerformanceFrequency fail.
  uint64_t counterAt0 = 0;
  int64_t performanceFrequency = 10'000'000;
  // What GetDpiForWindow answers for every window: 0, a system without the call, by default.
  uint32_t windowDpi = 0;
  // The timer ids SetTimer fails for (returning 0), as on a system out of timers.
  std::vector<uintptr_t> failingTimers;
  // Which of the windows cannot be made: the application window, the form, or one control (by
  // its design id).
  bool failApplicationWindow = false;
  bool failForm = false;
  int32_t failControl = 0;

  // --- What happened.
  uint64_t Now() const { return now_; }
  const Window& WindowOf(platform::WindowHandle handle) const { return windows_.at(handle); }
  const FormWindows& Form() const { return form_; }
  platform::WindowHandle Application() const { return application_; }
  const std::optional<platform::Rect>& Clip() const { return clip_; }
  platform::WindowHandle Focus() const { return focus_; }
  bool TimerRunning(uintptr_t id) const;
  std::optional<int32_t> QuitCode() const { return quit_; }
  const std::vector<TickSnapshot>& Ticks() const { return ticks_; }
  // Times at which each event was delivered.
  std::vector<uint64_t> Delivered(FormEvent event) const;
  // Each call like "ShowWindow(0x200,5)", "PlaySoundA(C:\\a.wav,0,0x20001)",
  // "MessageBoxA(0x100,text,Notifier,0x10)", "MessageBoxW(0,text in UTF-8,Notifier,0x10)".
  const std::vector<std::string>& Calls() const { return calls_; }
  std::vector<std::string> CallsOf(const std::string& name) const;
  // A box shown with MessageBoxW has its text and caption here in UTF-8, and `wide` set.
  struct MessageBox {
    platform::WindowHandle owner;
    std::string text;
    std::string caption;
    uint32_t type;
    bool wide = false;
  };
  const std::vector<MessageBox>& MessageBoxes() const { return messageBoxes_; }
  // Each accessibility event raised, with the virtual time and the text its window had then.
  struct WinEvent {
    uint64_t time = 0;
    uint32_t event = 0;
    platform::WindowHandle window = 0;
    std::string text;
    bool visible = false;  // the form was on the screen
    friend bool operator==(const WinEvent&, const WinEvent&) = default;
    friend void PrintTo(const WinEvent& e, std::ostream* out) {
      *out << "{" << e.time << " ms, event " << e.event << ", window " << e.window << ", \""
           << e.text << "\", " << (e.visible ? "shown" : "hidden") << "}";
    }
  };
  const std::vector<WinEvent>& WinEvents() const { return winEvents_; }
  // What the system supports of the accessibility calls (a Windows 10 1709 or later by default).
  bool liveSettingSupported = true;
  bool uiaNotificationsSupported = true;
  int ProcessMessagesCount() const { return processMessages_; }
  TickSnapshot Snapshot() const;

  // platform::Ui
  bool ShowWindow(platform::WindowHandle window, int32_t showCommand) override;
  bool IsWindowVisible(platform::WindowHandle window) override;
  bool GetWindowRect(platform::WindowHandle window, platform::Rect* rect) override;
  bool SetWindowTextA(platform::WindowHandle window, const std::string& text) override;
  intptr_t SendMessageA(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;
  bool EnableWindow(platform::WindowHandle window, bool enable) override;
  bool SetWindowPos(platform::WindowHandle window, platform::WindowHandle insertAfter, int32_t x,
                    int32_t y, int32_t cx, int32_t cy, uint32_t flags) override;
  platform::WindowHandle SetFocus(platform::WindowHandle window) override;
  platform::WindowHandle GetFocus() override { return focus_; }
  bool IsChild(platform::WindowHandle parent, platform::WindowHandle window) override;
  uint32_t GetDpiForWindow(platform::WindowHandle window) override;
  uint64_t GetTickCount64() override { return now_; }
  bool QueryPerformanceCounter(int64_t* count) override;
  bool QueryPerformanceFrequency(int64_t* frequency) override;
  bool ClipCursor(const platform::Rect* rect) override;
  bool GetClipCursor(platform::Rect* rect) override;
  uintptr_t SetTimer(platform::WindowHandle window, uintptr_t id, uint32_t elapse) override;
  bool KillTimer(platform::WindowHandle window, uintptr_t id) override;
  bool PlaySoundA(const char* sound, platform::Handle module, uint32_t flags) override;
  int32_t MessageBoxA(platform::WindowHandle owner, const std::string& text,
                      const std::string& caption, uint32_t type) override;
  int32_t MessageBoxW(platform::WindowHandle owner, const std::u16string& text,
                      const std::u16string& caption, uint32_t type) override;
  bool SetLiveSetting(platform::WindowHandle window, int32_t liveSetting) override;
  void NotifyWinEvent(uint32_t event, platform::WindowHandle window, int32_t objectId,
                      int32_t childId) override;
  bool UiaRaiseNotificationEvent(platform::WindowHandle window, int32_t notificationKind,
                                 int32_t notificationProcessing, const std::string& text,
                                 const std::string& activityId) override;
  void PostQuitMessage(int32_t exitCode) override;
  void ProcessMessages() override { ++processMessages_; }

  // WindowFactory
  platform::WindowHandle CreateApplicationWindow(const std::string& title,
                                                 EventSink& sink) override;
  FormWindows CreateFormWindows(platform::WindowHandle application) override;
  void DestroyWindow(platform::WindowHandle window) override;
  int32_t RunMessageLoop() override;

 private:
  struct Timer {
    platform::WindowHandle window;
    uint32_t interval;
    uint64_t due;
    uint64_t order;  // when it was set, for timers due together
  };
  struct Scripted {
    uint64_t time;
    std::optional<FormEvent> event;
    std::function<void()> action;
  };

  platform::WindowHandle Add(const std::string& className, const std::string& text,
                             platform::Rect rect);
  Window& Live(platform::WindowHandle handle);
  void Record(const std::string& call) { calls_.push_back(call); }

  std::map<platform::WindowHandle, Window> windows_;
  platform::WindowHandle nextHandle_ = 0x100;
  platform::WindowHandle application_ = 0;
  FormWindows form_;
  EventSink* sink_ = nullptr;
  std::optional<platform::Rect> clip_;
  std::map<uintptr_t, Timer> timers_;
  uint64_t timerOrder_ = 0;
  std::vector<Scripted> script_;
  std::vector<std::pair<FormEvent, uint64_t>> delivered_;
  std::vector<TickSnapshot> ticks_;
  std::vector<MessageBox> messageBoxes_;
  std::vector<WinEvent> winEvents_;
  std::function<void()> onMessageBox_;
  std::function<void()> onSetWindowPos_;
  platform::WindowHandle focus_ = 0;
  std::vector<std::string> calls_;
  std::optional<int32_t> quit_;
  uint64_t now_ = 0;
  uint64_t timeLimit_ = 4ull * 3600 * 1000;
  bool ended_ = false;
  int processMessages_ = 0;
};

}  // namespace dormivo::fakes
