// How the warning window behaves towards the person and the system, decided here and carried out
// through calls that mirror Windows: where it is placed when it shows (laid out for the DPI of the
// monitor that holds the cursor and centred in that monitor's work area, on top), how it follows
// a DPI change (laid out anew at the suggested place, the cursor confinement following it), what
// an activation does (keys held back for a second unless it was a click, and never a button
// first), which system commands and closes it ignores, and that the click which activates it
// also reaches the control under it. The window layer reports what Windows tells it and does what
// this unit answers.
#pragma once

#include <cstdint>

#include "app/form_layout.h"
#include "platform/ui.h"

namespace dormivo {

// A monitor as the layer finds it: its work area (the screen without the taskbar) and its DPI.
struct MonitorArea {
  platform::Rect workArea;
  uint32_t dpi = kDesignDpi;
};

// The form's fonts and controls, and the monitors, in the window layer.
class FormSurface {
 public:
  virtual ~FormSurface() = default;
  // Gives the controls their fonts and rectangles for `layout` and the form its client size,
  // keeping the form's top-left corner.
  virtual void ApplyLayout(const FormLayout& layout) = 0;
  // The monitor that holds the cursor (the primary one when none does).
  virtual MonitorArea CursorMonitor() = 0;
};

class WarningWindow {
 public:
  // How long after an activation other than by a click the form ignores keys.
  static constexpr uint64_t kKeyGuardMs = 1000;

  WarningWindow(platform::Ui& ui, FormSurface& surface) : ui_(ui), surface_(surface) {}
  WarningWindow(const WarningWindow&) = delete;
  WarningWindow& operator=(const WarningWindow&) = delete;

  const FormLayout& Layout() const { return layout_; }

  // The form was created, hidden, with the DPI the system gave it, on a monitor with this work
  // area: laid out for that DPI and centred there.
  void Created(platform::WindowHandle form, uint32_t windowDpi, const platform::Rect& workArea);
  // ShowWindow(form, showCommand) is about to run. A form that appears is laid out for the DPI of
  // the monitor that holds the cursor and centred in its work area, on top.
  void BeforeShowWindow(int32_t showCommand);
  // ShowWindow(form, showCommand) ran. A hidden form forgets its focused control: each warning
  // starts with none.
  void AfterShowWindow(int32_t showCommand);
  // WM_DPICHANGED: the form's DPI is now `dpi`; `suggested` is the system's rectangle for it
  // (none: stay).
  void DpiChanged(uint32_t dpi, const platform::Rect* suggested);

  // WM_ACTIVATE: the form became the active window, by a click on it or otherwise (Alt+Tab, its
  // taskbar button, the system passing the activation on).
  void Activated(bool byClick);
  // WM_ACTIVATE with WA_INACTIVE: another window became active.
  void Deactivated();
  // The application window got the focus (its taskbar button was chosen).
  void ApplicationFocused();
  // Whether a key message for the form or one of its controls is dropped.
  bool KeyHeldBack();

  // Whether a system command of the application window (WM_SYSCOMMAND's wParam) does nothing.
  static bool IgnoresSystemCommand(uintptr_t command);
  // Whether WM_CLOSE of the form or the application window does nothing.
  static bool IgnoresClose() { return true; }
  // The answer to WM_MOUSEACTIVATE.
  static int32_t MouseActivate();

 private:
  void LayOut(uint32_t dpi);
  void CentreIn(const platform::Rect& workArea);
  // The remembered control, or the form itself.
  void TakeFocus();

  platform::Ui& ui_;
  FormSurface& surface_;
  platform::WindowHandle form_ = 0;
  FormLayout layout_;
  platform::WindowHandle focus_ = 0;  // the control with the focus when the form went inactive
  bool placing_ = false;              // the form is being moved by CentreIn
  uint64_t keysFrom_ = 0;             // GetTickCount64() from which the form takes keys again
};

}  // namespace dormivo
