// The executor's windows on Windows: the hidden application window, the notifier form with its
// controls, the form's message timers and the performance counter, the cursor confinement, the
// sound and the message loop. The layer translates: it reports to the warning window's core unit
// (app/warning_window.h) what Windows tells it (the form shown or hidden, activated by a click or
// not, a key, a system command, a close, a DPI change with the suggested rectangle) and carries
// out the calls that unit answers with (place the form, clip the cursor, set the focus, ignore).
// It lays the form out as the core's layout says, paints it in the colours the core chooses from
// the system's (read again whenever the person changes the colour scheme or high contrast), and
// raises the label's announcements through the system's accessibility interfaces where they
// exist. A window class, window or timer it cannot make is reported as 0.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include "app/form_layout.h"
#include "app/form_windows.h"
#include "app/warning_colours.h"
#include "app/warning_window.h"
#include "platform/ui.h"

namespace dormivo::win32app {

class Win32Ui final : public platform::Ui, public WindowFactory, private FormSurface {
 public:
  explicit Win32Ui(HINSTANCE instance);
  ~Win32Ui() override;
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  // platform::Ui
  // Showing the form lets the warning window's unit place it first.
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
  platform::WindowHandle GetFocus() override;
  bool IsChild(platform::WindowHandle parent, platform::WindowHandle window) override;
  uint32_t GetDpiForWindow(platform::WindowHandle window) override;
  uint64_t GetTickCount64() override;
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
  void ProcessMessages() override;

  // WindowFactory
  platform::WindowHandle CreateApplicationWindow(const std::string& title,
                                                 EventSink& sink) override;
  FormWindows CreateFormWindows(platform::WindowHandle application) override;
  void DestroyWindow(platform::WindowHandle window) override;
  int32_t RunMessageLoop() override;

 private:
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleApplication(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleForm(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Hands one event to the executor; nothing escapes into the system's window code.
  void Deliver(FormEvent event);
  void PaintFrame(HWND window, HDC dc);
  // Reads the system's button colours and its high-contrast flag and chooses the form's colours
  // from them.
  void ReadColours();
  // The colour scheme or high contrast changed: the form and its controls are painted anew in
  // the colours chosen for it.
  void OnColoursChanged(UINT message, WPARAM wParam, LPARAM lParam);
  // Takes back the live setting of the label (before the form is destroyed, while COM is up).
  void ClearLiveSetting();
  // FormSurface: fonts, sizes and positions of the form and its controls for the layout; the form
  // keeps its top-left corner.
  void ApplyLayout(const FormLayout& layout) override;
  // FormSurface: the monitor under the cursor (MonitorFromPoint of GetCursorPos), its work area
  // (the screen where GetMonitorInfo fails) and its DPI.
  MonitorArea CursorMonitor() override;
  // The DPI of a monitor: GetDpiForMonitor where the system has it, otherwise the system DPI.
  uint32_t MonitorDpi(HMONITOR monitor);
  // Whether a message is a key for the form or one of its controls that the warning window's
  // unit holds back.
  bool KeyHeldBack(const MSG& msg);
  // Dispatches one message, letting the form handle its keyboard navigation and mnemonics.
  void Dispatch(MSG& msg);

  HINSTANCE instance_;
  HWND application_ = nullptr;
  HWND form_ = nullptr;
  HWND lbNotifier_ = nullptr;
  WarningWindow warning_{*this, *this};
  // The window classes that could be registered.
  bool applicationClass_ = false;
  bool formClass_ = false;
  EventSink* sink_ = nullptr;
  HFONT font_ = nullptr;
  HFONT notifierFont_ = nullptr;
  WarningColours colours_;
  HBRUSH frameBrush_ = nullptr;  // in colours_.frame
  HBRUSH panelBrush_ = nullptr;  // in colours_.panel, behind the controls
  // The accessibility annotations of the label's live setting, while it has one.
  IAccPropServices* liveProps_ = nullptr;
  HWND liveWindow_ = nullptr;
  // UI Automation's notification (Windows 10 1709 on) and what it needs, looked up at the first
  // announcement.
  using HostProviderFromHwndFunction = HRESULT(WINAPI*)(HWND, IUnknown**);
  using RaiseNotificationEventFunction = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);
  using SysAllocStringFunction = BSTR(WINAPI*)(const OLECHAR*);
  using SysFreeStringFunction = void(WINAPI*)(BSTR);
  HostProviderFromHwndFunction hostProviderFromHwnd_ = nullptr;
  RaiseNotificationEventFunction raiseNotificationEvent_ = nullptr;
  SysAllocStringFunction sysAllocString_ = nullptr;
  SysFreeStringFunction sysFreeString_ = nullptr;
  bool uiaLooked_ = false;
  using PlaySoundFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
  PlaySoundFunction playSound_ = nullptr;
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  GetDpiForWindowFunction getDpiForWindow_ = nullptr;
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  GetDpiForMonitorFunction getDpiForMonitor_ = nullptr;
  bool shcoreLooked_ = false;
};

}  // namespace dormivo::win32app
