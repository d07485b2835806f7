/*
 * Runs the fake desktop: windows live in a map keyed by handle, made by CreateApplicationWindow
 * and CreateFormWindows and reached through Live, which throws for a missing or destroyed handle.
 * Most calls record themselves first, then read or change that state. Timers and scripted items
 * wait in their own containers until RunMessageLoop picks the earliest, moves the virtual clock to
 * it and dispatches to the EventSink given to CreateApplicationWindow, so that call must come
 * before the loop. After each countdown tick the loop takes a Snapshot, which needs the
 * application window, the form, its label and its bar to exist.
 */
#include "tests/fakes/fake_ui.h"

#include <algorithm>
#include <stdexcept>

#include "app/form_design.h"
#include "platform/win_constants.h"
#include "tests/fakes/call_text.h"

namespace dormivo::fakes {
namespace {

// Formats as {left,top,right,bottom}, e.g. {10,20,110,70}, for the recorded ClipCursor call.
std::string RectText(const platform::Rect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// UTF-16 as UTF-8; an unpaired surrogate is written as U+FFFD.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, and i skips the low half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // Byte count follows the code point: below 0x80 one, below 0x800 two, below 0x10000 three,
    // else four; e.g. 0xE9 becomes 0xC3 0xA9 (0xC0|3, 0x80|0x29).
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void FakeUi::At(uint64_t time, FormEvent event) {
  // script_ stays unsorted; RunMessageLoop scans it each round for the earliest time, and among
  // equal times takes the one added first.
  script_.push_back({time, event, {}});
}

void FakeUi::At(uint64_t time, std::function<void()> action) {
  script_.push_back({time, std::nullopt, std::move(action)});
}

bool FakeUi::TimerRunning(uintptr_t id) const {
  return timers_.count(id) != 0;
}

std::vector<uint64_t> FakeUi::Delivered(FormEvent event) const {
  std::vector<uint64_t> times;
  // Times come back in delivery order.
  for (const auto& [delivered, time] : delivered_) {
    if (delivered == event)
      times.push_back(time);
  }
  return times;
}

std::vector<std::string> FakeUi::CallsOf(const std::string& name) const {
  std::vector<std::string> out;
  for (const std::string& call : calls_) {
    // Matches the name followed by "(" at the start, so "SetTimer" matches
    // "SetTimer(0x100,1,1000)" but not a longer call name that merely begins with it.
    if (call.compare(0, name.size() + 1, name + "(") == 0)
      out.push_back(call);
  }
  return out;
}

// Reads through map at, so it throws std::out_of_range when the application window, form, label or
// bar was never made.
FakeUi::TickSnapshot FakeUi::Snapshot() const {
  TickSnapshot s;
  s.time = now_;
  s.formVisible = windows_.at(form_.form).visible;
  s.applicationVisible = windows_.at(application_).visible;
  s.label = windows_.at(form_.lbNotifier).text;
  s.position = windows_.at(form_.progressM).pos;
  s.clipped = clip_.has_value();
  return s;
}

platform::WindowHandle FakeUi::Add(const std::string& className, const std::string& text,
                                   platform::Rect rect) {
  // Handles start at 0x100 and step by 0x10 (0x100, 0x110, ...), and a handle is never handed out
  // twice, even after DestroyWindow; a new window starts hidden.
  const platform::WindowHandle handle = nextHandle_;
  nextHandle_ += 0x10;
  Window& w = windows_[handle];
  w.className = className;
  w.text = text;
  w.rect = rect;
  return handle;
}

FakeUi::Window& FakeUi::Live(platform::WindowHandle handle) {
  auto it = windows_.find(handle);
  // Throwing makes a test fail at once when the code under test uses a handle that was never made
  // or was destroyed.
  if (it == windows_.end() || it->second.destroyed)
    throw std::logic_error("no window " + Hex(handle));
  return it->second;
}

bool FakeUi::ShowWindow(platform::WindowHandle window, int32_t showCommand) {
  Record("ShowWindow(" + Hex(window) + "," + std::to_string(showCommand) + ")");
  Window& w = Live(window);
  const bool was = w.visible;
  // Any command other than SW_HIDE shows the window; the previous visibility is returned.
  w.visible = showCommand != win::kSwHide;
  return was;
}

bool FakeUi::IsWindowVisible(platform::WindowHandle window) {
  auto it = windows_.find(window);
  // Neither records nor throws: an unknown or destroyed handle simply reads as hidden.
  return it != windows_.end() && !it->second.destroyed && it->second.visible;
}

bool FakeUi::GetWindowRect(platform::WindowHandle window, platform::Rect* rect) {
  Record("GetWindowRect(" + Hex(window) + ")");
  *rect = Live(window).rect;
  return true;
}

bool FakeUi::SetWindowTextA(platform::WindowHandle window, const std::string& text) {
  Record("SetWindowTextA(" + Hex(window) + "," + text + ")");
  Live(window).text = text;
  return true;
}

intptr_t FakeUi::SendMessageA(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  Record("SendMessageA(" + Hex(window) + "," + Hex(message) + "," +
         std::to_string(static_cast<int32_t>(wParam)) + "," +
         std::to_string(static_cast<int32_t>(lParam)) + ")");
  Window& w = Live(window);
  // Only progress bars answer; any other class gets 0 for every message, after the call is
  // recorded and the handle checked.
  if (w.className != "msctls_progress32")
    return 0;
  const auto clamp = [&w](int32_t value) {
    // The upper bound is max(min, max), so an inverted range such as min 50, max 10 pins every
    // position at 50 and std::clamp never sees its bounds reversed.
    return std::clamp(value, w.min, std::max(w.min, w.max));
  };
  switch (message) {
    case win::kPbmSetPos: {
      const int32_t previous = w.pos;
      // Answers the previous position: with range 0..100 and pos 40, setting 150 stores 100 and
      // returns 40.
      w.pos = clamp(static_cast<int32_t>(wParam));
      return previous;
    }
    case win::kPbmGetPos:
      return w.pos;
    case win::kPbmSetRange32:
      w.min = static_cast<int32_t>(wParam);
      w.max = static_cast<int32_t>(lParam);
      // A new range re-clamps the current position: pos 80 under a new range 0..50 becomes 50.
      w.pos = clamp(w.pos);
      return 0;
    default:
      return 0;
  }
}

bool FakeUi::EnableWindow(platform::WindowHandle window, bool enable) {
  Record("EnableWindow(" + Hex(window) + "," + (enable ? "1" : "0") + ")");
  Window& w = Live(window);
  // Returns whether the window was disabled before the call.
  const bool wasDisabled = !w.enabled;
  w.enabled = enable;
  return wasDisabled;
}

bool FakeUi::SetWindowPos(platform::WindowHandle window, platform::WindowHandle insertAfter,
                          int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  Record("SetWindowPos(" + Hex(window) + "," + Hex(insertAfter) + "," + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(cx) + "," + std::to_string(cy) + "," +
         Hex(flags) + ")");
  Window& w = Live(window);
  // Without SWP_NOMOVE the window moves to x,y keeping its size; without SWP_NOSIZE it then takes
  // cx by cy from its top-left. E.g. {0,0,100,50} with 10,20,200,80 and no flags becomes
  // {10,20,110,70}, then {10,20,210,100}.
  if (!(flags & win::kSwpNoMove)) {
    const int32_t width = w.rect.right - w.rect.left;
    const int32_t height = w.rect.bottom - w.rect.top;
    w.rect = {x, y, x + width, y + height};
  }
  if (!(flags & win::kSwpNoSize)) {
    w.rect.right = w.rect.left + cx;
    w.rect.bottom = w.rect.top + cy;
  }
  // The handler runs after the move, so it sees the new rectangle.
  if (onSetWindowPos_)
    onSetWindowPos_();
  return true;
}

platform::WindowHandle FakeUi::SetFocus(platform::WindowHandle window) {
  Record("SetFocus(" + Hex(window) + ")");
  // Accepts any handle, even one never made, and returns the previous focus (0 at first).
  const platform::WindowHandle previous = focus_;
  focus_ = window;
  return previous;
}

bool FakeUi::IsChild(platform::WindowHandle parent, platform::WindowHandle window) {
  // Only the form has children, and only its six controls; a control that could not be made is 0
  // and never matches.
  if (parent == 0 || parent != form_.form)
    return false;
  for (platform::WindowHandle child : {form_.lbAppName, form_.lbNotifier, form_.progressM,
                                       form_.btnActivate, form_.btnDelay, form_.btnCancel}) {
    if (child != 0 && child == window)
      return true;
  }
  return false;
}

uint32_t FakeUi::GetDpiForWindow(platform::WindowHandle window) {
  // Checked only so a bad handle throws; every window answers the same DPI.
  Live(window);
  return windowDpi;
}

bool FakeUi::GetClipCursor(platform::Rect* rect) {
  *rect = clip_.value_or(platform::Rect{0, 0, kScreenWidth, kScreenHeight});
  return true;
}

bool FakeUi::ClipCursor(const platform::Rect* rect) {
  Record(rect ? "ClipCursor(" + RectText(*rect) + ")" : "ClipCursor(null)");
  if (rect)
    clip_ = *rect;
  else
    clip_.reset();
  return true;
}

bool FakeUi::QueryPerformanceCounter(int64_t* count) {
  *count =
      static_cast<int64_t>(counterAt0 + now_ * static_cast<uint64_t>(performanceFrequency) / 1000);
  return true;
}

bool FakeUi::QueryPerformanceFrequency(int64_t* frequency) {
  // A zero or negative frequency fails and leaves *frequency unchanged.
  if (performanceFrequency <= 0)
    return false;
  *frequency = performanceFrequency;
  return true;
}

uintptr_t FakeUi::SetTimer(platform::WindowHandle window, uintptr_t id, uint32_t elapse) {
  Record("SetTimer(" + Hex(window) + "," + std::to_string(id) + "," + std::to_string(elapse) + ")");
  Live(window);
  // A failing id returns 0 after the call is recorded and the window checked, and sets nothing; an
  // existing timer with that id keeps running.
  if (std::find(failingTimers.begin(), failingTimers.end(), id) != failingTimers.end())
    return 0;
  // A timer set again keeps its place among the timers due at the same moment, as the system
  // changes its entry in place.
  auto existing = timers_.find(id);
  const uint64_t order = existing != timers_.end() ? existing->second.order : timerOrder_++;
  // Setting again restarts the countdown from now with the new interval: set at 3000 ms with 1000
  // ms, it is due at 4000.
  timers_[id] = Timer{window, elapse, now_ + elapse, order};
  return id;
}

bool FakeUi::KillTimer(platform::WindowHandle window, uintptr_t id) {
  Record("KillTimer(" + Hex(window) + "," + std::to_string(id) + ")");
  // The window argument is ignored; the timer is removed by id alone.
  return timers_.erase(id) != 0;
}

bool FakeUi::PlaySoundA(const char* sound, platform::Handle module, uint32_t flags) {
  Record(std::string("PlaySoundA(") + (sound ? sound : "null") + "," + Hex(module) + "," +
         Hex(flags) + ")");
  return true;
}

int32_t FakeUi::MessageBoxA(platform::WindowHandle owner, const std::string& text,
                            const std::string& caption, uint32_t type) {
  Record("MessageBoxA(" + Hex(owner) + "," + text + "," + caption + "," + Hex(type) + ")");
  messageBoxes_.push_back({owner, text, caption, type});
  // The handler runs after the box is stored; every box then answers IDOK.
  if (onMessageBox_)
    onMessageBox_();
  return win::kIdOk;
}

int32_t FakeUi::MessageBoxW(platform::WindowHandle owner, const std::u16string& text,
                            const std::u16string& caption, uint32_t type) {
  const std::string utf8Text = Utf8(text);
  const std::string utf8Caption = Utf8(caption);
  Record("MessageBoxW(" + Hex(owner) + "," + utf8Text + "," + utf8Caption + "," + Hex(type) + ")");
  messageBoxes_.push_back({owner, utf8Text, utf8Caption, type, true});
  if (onMessageBox_)
    onMessageBox_();
  return win::kIdOk;
}

bool FakeUi::SetLiveSetting(platform::WindowHandle window, int32_t liveSetting) {
  Record("SetLiveSetting(" + Hex(window) + "," + std::to_string(liveSetting) + ")");
  Live(window);
  return liveSettingSupported;
}

void FakeUi::NotifyWinEvent(uint32_t event, platform::WindowHandle window, int32_t objectId,
                            int32_t childId) {
  Record("NotifyWinEvent(" + Hex(event) + "," + Hex(window) + "," + std::to_string(objectId) + "," +
         std::to_string(childId) + ")");
  // Keeps the window's text and the form's visibility as they are now; Live throws for a destroyed
  // window after the call is already recorded.
  winEvents_.push_back({now_, event, window, Live(window).text, IsWindowVisible(form_.form)});
}

bool FakeUi::UiaRaiseNotificationEvent(platform::WindowHandle window, int32_t notificationKind,
                                       int32_t notificationProcessing, const std::string& text,
                                       const std::string& activityId) {
  Record("UiaRaiseNotificationEvent(" + Hex(window) + "," + std::to_string(notificationKind) + "," +
         std::to_string(notificationProcessing) + "," + text + "," + activityId + ")");
  Live(window);
  return uiaNotificationsSupported;
}

void FakeUi::PostQuitMessage(int32_t exitCode) {
  Record("PostQuitMessage(" + std::to_string(exitCode) + ")");
  // Only the first exit code is kept; later calls are recorded but do not change it.
  if (!quit_)
    quit_ = exitCode;
}

platform::WindowHandle FakeUi::CreateApplicationWindow(const std::string& title, EventSink& sink) {
  Record("CreateApplicationWindow(" + title + ")");
  // The sink is kept even when the window fails, so the loop still has somewhere to dispatch.
  sink_ = &sink;
  if (failApplicationWindow)
    return 0;
  // The application window is an empty rectangle at the screen's centre, (640,512).
  const int32_t x = kScreenWidth / 2;
  const int32_t y = kScreenHeight / 2;
  application_ = Add(design::kApplicationClass, title, {x, y, x, y});
  return application_;
}

FormWindows FakeUi::CreateFormWindows(platform::WindowHandle application) {
  Record("CreateFormWindows(" + Hex(application) + ")");
  Live(application);
  if (failForm)
    return {};
  const int32_t left = (kScreenWidth - design::kClientWidth) / 2;
  // The form is its client size centred on the fake screen; each control sits at its design offset
  // plus kFrameWidth from the form's corner.
  const int32_t top = (kScreenHeight - design::kClientHeight) / 2;
  form_.form = Add(design::kFormClass, design::kFormCaption,
                   {left, top, left + design::kClientWidth, top + design::kClientHeight});
  const auto child = [&](const design::Control& c, const char* className) {
    // The failing control comes back as 0, is never added, and uses up no handle.
    if (c.id == failControl)
      return platform::WindowHandle{0};
    const int32_t x = left + design::kFrameWidth + c.left;
    const int32_t y = top + design::kFrameWidth + c.top;
    const platform::WindowHandle h = Add(className, c.caption, {x, y, x + c.width, y + c.height});
    // Controls start visible while the form itself starts hidden.
    windows_[h].visible = true;
    return h;
  };
  form_.lbAppName = child(design::kLbAppName, "Static");
  form_.lbNotifier = child(design::kLbNotifier, "Static");
  form_.progressM = child(design::kProgressM, "msctls_progress32");
  // Only a bar that was made gets the design maximum; its min and pos stay 0.
  if (form_.progressM != 0)
    windows_[form_.progressM].max = design::kProgressDesignMax;
  form_.btnActivate = child(design::kBtnActivate, "Button");
  form_.btnDelay = child(design::kBtnDelay, "Button");
  form_.btnCancel = child(design::kBtnCancel, "Button");
  return form_;
}

void FakeUi::DestroyWindow(platform::WindowHandle window) {
  Record("DestroyWindow(" + Hex(window) + ")");
  Window& w = Live(window);
  w.destroyed = true;
  w.visible = false;
  // Destroying the form also destroys its controls and drops the timers set on the form;
  // destroying any other window touches only that window.
  if (window == form_.form) {
    for (platform::WindowHandle child : {form_.lbAppName, form_.lbNotifier, form_.progressM,
                                         form_.btnActivate, form_.btnDelay, form_.btnCancel}) {
      if (child != 0)
        windows_[child].destroyed = true;
    }
    for (auto it = timers_.begin(); it != timers_.end();) {
      it = it->second.window == window ? timers_.erase(it) : std::next(it);
    }
  }
}

int32_t FakeUi::RunMessageLoop() {
  Record("RunMessageLoop()");
  // Each round compares the earliest timer (ties by set order) with the earliest scripted item;
  // the script wins only when strictly earlier, so a timer due at the same moment goes first.
  while (!quit_ && !ended_) {
    auto timer = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (timer == timers_.end() || it->second.due < timer->second.due ||
          (it->second.due == timer->second.due && it->second.order < timer->second.order)) {
        timer = it;
      }
    }
    auto scripted = script_.end();
    for (auto it = script_.begin(); it != script_.end(); ++it) {
      if (scripted == script_.end() || it->time < scripted->time)
        scripted = it;
    }
    const bool useScript =
        scripted != script_.end() && (timer == timers_.end() || scripted->time < timer->second.due);
    if (!useScript && timer == timers_.end())
      return -1;  // nothing would ever happen again
    const uint64_t time = useScript ? scripted->time : timer->second.due;
    // Past the limit (4 hours, 14'400'000 ms, by default) it returns -1, leaving the item pending
    // and the clock where it was.
    if (time > timeLimit_)
      return -1;
    // max keeps the clock from running back after Advance: with now at 5000 and a timer due at
    // 4000, the tick is delivered at 5000.
    now_ = std::max(now_, time);
    if (useScript) {
      // Taken out and erased before it runs, so the handler can call At without invalidating the
      // iterator.
      Scripted item = std::move(*scripted);
      script_.erase(scripted);
      if (item.event) {
        delivered_.emplace_back(*item.event, now_);
        sink_->Dispatch(*item.event);
      } else {
        item.action();
      }
    } else {
      const uintptr_t id = timer->first;
      // Rescheduled from its old due time, not from now, and before dispatch, so a SetTimer or
      // KillTimer in the handler has the last word.
      timer->second.due += timer->second.interval;
      // Any id other than the event and buttons timers is delivered as TimerTer.
      const auto event = id == design::kTimerEventId     ? FormEvent::TimerEvent
                         : id == design::kTimerButtonsId ? FormEvent::TimerButtons
                                                         : FormEvent::TimerTer;
      delivered_.emplace_back(event, now_);
      sink_->Dispatch(event);
      if (event == FormEvent::TimerEvent)
        ticks_.push_back(Snapshot());
    }
  }
  // Ending through EndLoop without a quit message returns 0.
  return quit_ ? *quit_ : 0;
}

}  // namespace dormivo::fakes
