#include "app/warning_window.h"

#include "platform/win_constants.h"

namespace dormivo {

void WarningWindow::LayOut(uint32_t dpi) {
  layout_ = LayoutForDpi(dpi);
  surface_.ApplyLayout(layout_);
}

void WarningWindow::CentreIn(const platform::Rect& workArea) {
  for (int pass = 0; pass < 2; ++pass) {
    const platform::Rect r = CentredIn(workArea, layout_.clientWidth, layout_.clientHeight);
    // Moving the form onto a monitor of another DPI makes the system send WM_DPICHANGED while
    // it moves; the form is placed here, not at the system's suggestion.
    placing_ = true;
    ui_.SetWindowPos(form_, win::kHwndTopmost, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     win::kSwpNoActivate);
    placing_ = false;
    // Where the system reports the window's own DPI, it has the last word: a monitor that
    // reported another DPI than the window now gets (a process the system keeps at one DPI)
    // lays the form out once more.
    const uint32_t actual = ui_.GetDpiForWindow(form_);
    if (actual == 0 || actual == layout_.dpi)
      return;
    LayOut(actual);
  }
}

void WarningWindow::Created(platform::WindowHandle form, uint32_t windowDpi,
                            const platform::Rect& workArea) {
  form_ = form;
  LayOut(windowDpi);
  CentreIn(workArea);
}

void WarningWindow::BeforeShowWindow(int32_t showCommand) {
  // Placed each time it appears (also when it comes back after Delay), not when it is shown
  // again while on the screen.
  if (showCommand == win::kSwHide || ui_.IsWindowVisible(form_))
    return;
  const MonitorArea monitor = surface_.CursorMonitor();
  if (monitor.dpi != layout_.dpi)
    LayOut(monitor.dpi);
  CentreIn(monitor.workArea);
}

void WarningWindow::AfterShowWindow(int32_t showCommand) {
  if (showCommand == win::kSwHide)
    focus_ = 0;
}

void WarningWindow::DpiChanged(uint32_t dpi, const platform::Rect* suggested) {
  platform::Rect before;
  ui_.GetWindowRect(form_, &before);
  if (dpi != layout_.dpi)
    LayOut(dpi);
  if (placing_ || !suggested)
    return;  // CentreIn puts the form where it belongs
  // The suggested top-left corner, with the size the layout gives (the suggested size, up to
  // rounding).
  ui_.SetWindowPos(form_, 0, suggested->left, suggested->top, layout_.clientWidth,
                   layout_.clientHeight, win::kSwpNoZorder | win::kSwpNoActivate);
  // The cursor stays confined to the warning, wherever it went; a confinement that was not the
  // warning's is left alone.
  platform::Rect clip;
  if (ui_.IsWindowVisible(form_) && ui_.GetClipCursor(&clip) && clip == before) {
    platform::Rect after;
    if (ui_.GetWindowRect(form_, &after))
      ui_.ClipCursor(&after);
  }
}

void WarningWindow::TakeFocus() {
  // Never a button first: the form itself takes the focus, so that Enter and Space press
  // nothing; Tab leads to the buttons and their mnemonics press them. A control the person had
  // chosen before the form went inactive gets the focus back.
  ui_.SetFocus(focus_ != 0 ? focus_ : form_);
}

void WarningWindow::Activated(bool byClick) {
  // Turned to by a click, the form takes keys at once. Activated any other way (the system
  // passing the activation on when the window in use closes, Alt+Tab, the taskbar button) it
  // holds keys back for a moment: they were most likely typed for the program that was in use.
  keysFrom_ = byClick ? 0 : ui_.GetTickCount64() + kKeyGuardMs;
  TakeFocus();
}

void WarningWindow::Deactivated() {
  const platform::WindowHandle focused = ui_.GetFocus();
  if (focused != 0 && ui_.IsChild(form_, focused))
    focus_ = focused;
}

void WarningWindow::ApplicationFocused() {
  // The taskbar button was chosen: the form takes the activation and the focus.
  if (ui_.IsWindowVisible(form_))
    TakeFocus();
}

bool WarningWindow::KeyHeldBack() {
  return keysFrom_ != 0 && ui_.GetTickCount64() < keysFrom_;
}

bool WarningWindow::IgnoresSystemCommand(uintptr_t command) {
  // Minimise and restore would hide or move the warning. Every other system command (monitor
  // power, screen saver, ...) is the system's.
  switch (static_cast<uint32_t>(command) & 0xFFF0u) {
    case win::kScMinimize:
    case win::kScRestore:
      return true;
    default:
      return false;
  }
}

int32_t WarningWindow::MouseActivate() {
  // The click that brings the warning forward also goes to the control under it: one click
  // presses a button. A click meant for the program that was in use, landing where the warning
  // has just appeared, finds the buttons still disabled (their first second).
  return win::kMaActivate;
}

}  // namespace dormivo
