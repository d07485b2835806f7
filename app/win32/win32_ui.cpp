/*
 * Carries out the platform's UI calls on Win32 and runs the notifier's two windows: the hidden
 * application window and the topmost form with its six child controls. The window procedures find
 * their Win32Ui through GWLP_USERDATA, which is set from the create parameter at WM_NCCREATE. They
 * turn messages into FormEvents for the sink, or into calls on the WarningWindow that decides
 * placement, DPI handling and focus. The FormSurface side gives the controls fonts and bounds for
 * a DPI and reports the cursor's monitor. Sound, UI Automation and monitor-DPI functions are
 * looked up in system libraries at first use.
 */
#include "app/win32/win32_ui.h"

#include <commctrl.h>

#include <string>

#include "app/form_design.h"
#include "platform/win32/dpi_win32.h"
#include "platform/win32/system_library.h"
#include "platform/win_constants.h"

namespace dormivo::win32app {
namespace {

// The executor raises a timer's delay below the system's shortest to it, as SetTimer does.
static_assert(win::kUserTimerMinimum == USER_TIMER_MINIMUM);

HWND Hwnd(platform::WindowHandle handle) {
  return reinterpret_cast<HWND>(handle);
}

platform::WindowHandle Handle(HWND window) {
  return reinterpret_cast<platform::WindowHandle>(window);
}

// The control ids that are buttons, with the event each delivers.
bool ButtonEvent(int id, FormEvent* event) {
  // Only the three button ids map to events. Any other id leaves *event untouched and returns
  // false, so WM_COMMAND ignores it.
  switch (id) {
    case IDC_BTNACTIVATE:
      *event = FormEvent::ActivateClick;
      return true;
    case IDC_BTNDELAY:
      *event = FormEvent::DelayClick;
      return true;
    case IDC_BTNCANCEL:
      *event = FormEvent::CancelClick;
      return true;
    default:
      return false;
  }
}

// The event a WM_TIMER of the form delivers.
FormEvent TimerEventOf(UINT_PTR id) {
  // Every id other than the event and buttons timers is taken as TimerTer.
  switch (id) {
    case design::kTimerEventId:
      return FormEvent::TimerEvent;
    case design::kTimerButtonsId:
      return FormEvent::TimerButtons;
    default:
      return FormEvent::TimerTer;
  }
}

// The form's controls in their creation order, which is their tab order.
struct FormControl {
  const design::Control& design;
  const char* className;
  DWORD style;
};
// Each style is joined with WS_CHILD | WS_VISIBLE at creation. Only the buttons carry WS_TABSTOP,
// so the Tab key of dialog navigation steps through them alone.
const FormControl kFormControls[] = {
    {design::kLbAppName, "Static", WS_DISABLED | SS_LEFT},
    {design::kLbNotifier, "Static", SS_LEFT},
    {design::kProgressM, PROGRESS_CLASSA, 0},
    {design::kBtnActivate, "Button", WS_TABSTOP | BS_PUSHBUTTON},
    {design::kBtnDelay, "Button", WS_TABSTOP | BS_PUSHBUTTON},
    {design::kBtnCancel, "Button", WS_TABSTOP | BS_PUSHBUTTON},
};

HFONT CreateDesignFont(int32_t height, int weight) {
  // A negative height asks for a character height of that many pixels, without internal leading,
  // so the layout's height is the glyph size and not the cell size.
  return CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, design::kFontName);
}

// The class and interface of the system's accessibility annotations (oleacc), and the UI
// Automation property that makes an element a live region. Stated here so that neither oleacc nor
// UI Automation is linked: both are reached at run time, only when the warning is announced.
constexpr GUID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

// Text of the ANSI code page as UTF-16.
std::wstring Wide(const std::string& text) {
  // Empty input returns at once, because the conversion call cannot take a length of zero.
  if (text.empty())
    return {};
  // The first call, with no buffer, measures the UTF-16 length; the string is sized to it and the
  // second call fills it. The byte count is passed instead of -1, so no terminating null is
  // converted.
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

Win32Ui* Owner(HWND window) {
  // Null until Attach has run at WM_NCCREATE; messages before that go to DefWindowProcA.
  return reinterpret_cast<Win32Ui*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void Attach(HWND window, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  // lpCreateParams is the `this` that both CreateWindowExA calls pass, so each window procedure
  // reaches its Win32Ui.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

}  // namespace

Win32Ui::Win32Ui(HINSTANCE instance) : instance_(instance) {
  // Registers the progress bar and standard control classes before CreateFormWindows creates
  // windows of them.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The per-monitor DPI calls exist from Windows 10 on; user32 is loaded already.
  if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
    // Stays null where the system lacks GetDpiForWindow; GetDpiForWindow below then answers 0,
    // which the warning takes as no report.
    getDpiForWindow_ = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  }
  // The brushes and text colour exist before the first WM_ERASEBKGND or WM_CTLCOLORSTATIC needs
  // them.
  ReadColours();
  const HICON icon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_NOTIFIER));

  const HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  const std::pair<const char*, WNDPROC> classes[] = {{design::kApplicationClass, ApplicationProc},
                                                     {design::kFormClass, FormProc}};
  // registered[i] belongs to classes[i]. A false flag makes the matching Create call return an
  // empty handle.
  bool* const registered[] = {&applicationClass_, &formClass_};
  for (size_t i = 0; i < std::size(classes); ++i) {
    const auto& [name, procedure] = classes[i];
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = arrow;
    windowClass.lpszClassName = name;
    // A class that cannot be registered makes its windows fail; the executor then ends.
    *registered[i] = RegisterClassExA(&windowClass) != 0;
  }
}

Win32Ui::~Win32Ui() {
  // liveProps_ went with the form (DestroyWindow), while COM was still initialised.
  if (font_)
    DeleteObject(font_);
  if (notifierFont_)
    DeleteObject(notifierFont_);
  if (frameBrush_)
    DeleteObject(frameBrush_);
  if (panelBrush_)
    DeleteObject(panelBrush_);
}

// --- platform::Ui

bool Win32Ui::ShowWindow(platform::WindowHandle window, int32_t showCommand) {
  HWND hwnd = Hwnd(window);
  // Only the form's show calls pass through WarningWindow, which places the form before it appears
  // and forgets its focus after it hides. The application window's calls go straight through.
  const bool form = hwnd != nullptr && hwnd == form_;
  if (form)
    warning_.BeforeShowWindow(showCommand);
  const bool result = ::ShowWindow(hwnd, showCommand) != FALSE;
  if (form)
    warning_.AfterShowWindow(showCommand);
  return result;
}

bool Win32Ui::IsWindowVisible(platform::WindowHandle window) {
  return ::IsWindowVisible(Hwnd(window)) != FALSE;
}

bool Win32Ui::GetWindowRect(platform::WindowHandle window, platform::Rect* rect) {
  RECT r;
  if (!::GetWindowRect(Hwnd(window), &r))
    return false;
  *rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

bool Win32Ui::SetWindowTextA(platform::WindowHandle window, const std::string& text) {
  return ::SetWindowTextA(Hwnd(window), text.c_str()) != FALSE;
}

intptr_t Win32Ui::SendMessageA(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
  return ::SendMessageA(Hwnd(window), message, wParam, lParam);
}

bool Win32Ui::EnableWindow(platform::WindowHandle window, bool enable) {
  return ::EnableWindow(Hwnd(window), enable ? TRUE : FALSE) != FALSE;
}

bool Win32Ui::SetWindowPos(platform::WindowHandle window, platform::WindowHandle insertAfter,
                           int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  return ::SetWindowPos(Hwnd(window), Hwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
}

platform::WindowHandle Win32Ui::SetFocus(platform::WindowHandle window) {
  return Handle(::SetFocus(Hwnd(window)));
}

platform::WindowHandle Win32Ui::GetFocus() {
  return Handle(::GetFocus());
}

bool Win32Ui::IsChild(platform::WindowHandle parent, platform::WindowHandle window) {
  return ::IsChild(Hwnd(parent), Hwnd(window)) != FALSE;
}

uint32_t Win32Ui::GetDpiForWindow(platform::WindowHandle window) {
  return getDpiForWindow_ ? getDpiForWindow_(Hwnd(window)) : 0;
}

uint64_t Win32Ui::GetTickCount64() {
  return ::GetTickCount64();
}

bool Win32Ui::QueryPerformanceCounter(int64_t* count) {
  LARGE_INTEGER counter;
  if (!::QueryPerformanceCounter(&counter))
    return false;
  *count = counter.QuadPart;
  return true;
}

bool Win32Ui::QueryPerformanceFrequency(int64_t* frequency) {
  LARGE_INTEGER perSecond;
  if (!::QueryPerformanceFrequency(&perSecond))
    return false;
  *frequency = perSecond.QuadPart;
  return true;
}

bool Win32Ui::ClipCursor(const platform::Rect* rect) {
  // A null rectangle frees the cursor.
  if (!rect)
    return ::ClipCursor(nullptr) != FALSE;
  const RECT r{rect->left, rect->top, rect->right, rect->bottom};
  return ::ClipCursor(&r) != FALSE;
}

bool Win32Ui::GetClipCursor(platform::Rect* rect) {
  RECT r;
  if (!::GetClipCursor(&r))
    return false;
  *rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

uintptr_t Win32Ui::SetTimer(platform::WindowHandle window, uintptr_t id, uint32_t elapse) {
  // With no callback, the timer arrives as WM_TIMER on the window, where HandleForm turns it into
  // an event.
  return ::SetTimer(Hwnd(window), id, elapse, nullptr);
}

bool Win32Ui::KillTimer(platform::WindowHandle window, uintptr_t id) {
  return ::KillTimer(Hwnd(window), id) != FALSE;
}

bool Win32Ui::PlaySoundA(const char* sound, platform::Handle module, uint32_t flags) {
  // The sound library is loaded (from the system folder) with the first sound, not at start:
  // most runs play none. A request to stop before any sound was played has nothing to stop.
  if (!playSound_) {
    if (!sound)
      return true;
    // A failed lookup leaves playSound_ null, so the next sound tries the lookup again.
    playSound_ = platform::SystemProc<PlaySoundFunction>("winmm.dll", "PlaySoundA");
    if (!playSound_)
      return false;
  }
  return playSound_(sound, reinterpret_cast<HMODULE>(module), flags) != FALSE;
}

int32_t Win32Ui::MessageBoxA(platform::WindowHandle owner, const std::string& text,
                             const std::string& caption, uint32_t type) {
  return ::MessageBoxA(Hwnd(owner), text.c_str(), caption.c_str(), type);
}

int32_t Win32Ui::MessageBoxW(platform::WindowHandle owner, const std::u16string& text,
                             const std::u16string& caption, uint32_t type) {
  return ::MessageBoxW(Hwnd(owner), reinterpret_cast<const wchar_t*>(text.c_str()),
                       reinterpret_cast<const wchar_t*>(caption.c_str()), type);
}

bool Win32Ui::SetLiveSetting(platform::WindowHandle window, int32_t liveSetting) {
  // The earlier annotation is taken back first, so at most one window carries the live setting and
  // liveProps_ holds a single reference.
  ClearLiveSetting();
  IAccPropServices* props = nullptr;
  if (FAILED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              kIidAccPropServices, reinterpret_cast<void**>(&props))) ||
      !props) {
    return false;
  }
  // The live setting travels as a 32-bit integer VARIANT.
  VARIANT value{};
  value.vt = VT_I4;
  value.lVal = liveSetting;
  // OBJID_CLIENT with CHILDID_SELF annotates the window's client object itself.
  if (FAILED(props->SetHwndProp(Hwnd(window), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                kLiveSettingProperty, value))) {
    props->Release();  // E_NOTIMPL under Wine: the events are raised all the same
    return false;
  }
  // Kept to take the annotation back when the form goes.
  liveProps_ = props;
  liveWindow_ = Hwnd(window);
  return true;
}

void Win32Ui::ClearLiveSetting() {
  if (!liveProps_)
    return;
  // ClearHwndProps takes an array; here it holds the one property that SetLiveSetting set.
  MSAAPROPID property = kLiveSettingProperty;
  liveProps_->ClearHwndProps(liveWindow_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                             1);
  liveProps_->Release();
  liveProps_ = nullptr;
  liveWindow_ = nullptr;
}

void Win32Ui::NotifyWinEvent(uint32_t event, platform::WindowHandle window, int32_t objectId,
                             int32_t childId) {
  ::NotifyWinEvent(event, Hwnd(window), objectId, childId);
}

bool Win32Ui::UiaRaiseNotificationEvent(platform::WindowHandle window, int32_t notificationKind,
                                        int32_t notificationProcessing, const std::string& text,
                                        const std::string& activityId) {
  // The lookups run once per Win32Ui, whether or not they succeed. A missing function makes every
  // later call return false at once.
  if (!uiaLooked_) {
    uiaLooked_ = true;
    raiseNotificationEvent_ = platform::SystemProc<RaiseNotificationEventFunction>(
        "uiautomationcore.dll", "UiaRaiseNotificationEvent");
    hostProviderFromHwnd_ = platform::SystemProc<HostProviderFromHwndFunction>(
        "uiautomationcore.dll", "UiaHostProviderFromHwnd");
    // oleaut32 is looked up only where the raise function exists.
    if (raiseNotificationEvent_) {
      sysAllocString_ =
          platform::SystemProc<SysAllocStringFunction>("oleaut32.dll", "SysAllocString");
      sysFreeString_ = platform::SystemProc<SysFreeStringFunction>("oleaut32.dll", "SysFreeString");
    }
  }
  if (!raiseNotificationEvent_ || !hostProviderFromHwnd_ || !sysAllocString_ || !sysFreeString_)
    return false;
  IUnknown* provider = nullptr;  // the window's IRawElementProviderSimple
  // A window that gives no UI Automation host provider raises nothing.
  if (FAILED(hostProviderFromHwnd_(Hwnd(window), &provider)) || !provider)
    return false;
  // The event takes BSTRs, so the ANSI texts are widened and copied into allocated strings. Both
  // are freed on the single path that follows.
  BSTR display = sysAllocString_(Wide(text).c_str());
  BSTR activity = sysAllocString_(Wide(activityId).c_str());
  // A failed allocation leaves raised false without calling the raise function.
  const bool raised = display && activity &&
                      SUCCEEDED(raiseNotificationEvent_(provider, notificationKind,
                                                        notificationProcessing, display, activity));
  sysFreeString_(display);
  sysFreeString_(activity);
  // The provider reference from UiaHostProviderFromHwnd is released on every path that obtained
  // one.
  provider->Release();
  return raised;
}

void Win32Ui::PostQuitMessage(int32_t exitCode) {
  ::PostQuitMessage(exitCode);
}

void Win32Ui::ProcessMessages() {
  MSG msg;
  // Takes only the messages already queued and returns when the queue is empty, without waiting
  // for more.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the message loop, which ends on it.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // Goes through Dispatch, so held-back keys and dialog navigation also apply here.
    Dispatch(msg);
  }
}

// --- WindowFactory

platform::WindowHandle Win32Ui::CreateApplicationWindow(const std::string& title, EventSink& sink) {
  // Set before the window exists, so messages sent during CreateWindowExA already have a sink.
  sink_ = &sink;
  if (!applicationClass_)
    return 0;
  // A window of no size in the middle of the screen: when visible it is only the taskbar button.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  // WS_MINIMIZEBOX gives the taskbar button a minimise command, which IgnoresSystemCommand then
  // drops.
  application_ =
      CreateWindowExA(0, design::kApplicationClass, title.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                      0, 0, nullptr, nullptr, instance_, this);
  return Handle(application_);
}

FormWindows Win32Ui::CreateFormWindows(platform::WindowHandle application) {
  if (!formClass_)
    return {};
  // Created hidden at the design's size; laid out for its monitor's DPI and centred below.
  form_ =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, design::kFormClass, design::kFormCaption,
                      WS_POPUP | WS_CLIPCHILDREN, 0, 0, design::kClientWidth, design::kClientHeight,
                      Hwnd(application), nullptr, instance_, this);
  if (!form_)
    return {};
  // Children in their tab order: the labels and the bar take no focus, the buttons follow. Each
  // is a standard control whose window text is its caption, which is also the name a screen
  // reader gives it (a button's without the "&" of its mnemonic).
  for (const FormControl& control : kFormControls) {
    const design::Control& c = control.design;
    // Offset by the frame width so that the controls sit inside the frame at the design size;
    // ApplyLayout later gives them their bounds for the real DPI.
    CreateWindowExA(0, control.className, c.caption, WS_CHILD | WS_VISIBLE | control.style,
                    design::kFrameWidth + c.left, design::kFrameWidth + c.top, c.width, c.height,
                    form_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, nullptr);
  }
  // Kept so that ApplyLayout can give lbNotifier its bold font and WM_CTLCOLORSTATIC its text
  // colour.
  lbNotifier_ = GetDlgItem(form_, IDC_LBNOTIFIER);
  // The bar runs from 0 to kProgressDesignMax, and each PBM_STEPIT moves it by one.
  HWND progress = GetDlgItem(form_, IDC_PROGRESSM);
  ::SendMessageA(progress, PBM_SETRANGE32, 0, design::kProgressDesignMax);
  ::SendMessageA(progress, PBM_SETSTEP, 1, 0);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // When the monitor cannot be read, the primary screen's full size stands in for the work area.
  if (!GetMonitorInfoA(MonitorFromWindow(form_, MONITOR_DEFAULTTOPRIMARY), &info))
    info.rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The form is laid out for the DPI the window was given and centred in that work area before it
  // is first shown.
  warning_.Created(Handle(form_), platform::WindowDpi(form_),
                   {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});

  FormWindows windows;
  windows.form = Handle(form_);
  windows.lbAppName = Handle(GetDlgItem(form_, IDC_LBAPPNAME));
  windows.lbNotifier = Handle(lbNotifier_);
  windows.progressM = Handle(progress);
  windows.btnActivate = Handle(GetDlgItem(form_, IDC_BTNACTIVATE));
  windows.btnDelay = Handle(GetDlgItem(form_, IDC_BTNDELAY));
  windows.btnCancel = Handle(GetDlgItem(form_, IDC_BTNCANCEL));
  return windows;
}

void Win32Ui::ApplyLayout(const FormLayout& layout) {
  // The new fonts are made before the old ones are deleted, because each control holds the old
  // handle until WM_SETFONT replaces it.
  HFONT font = CreateDesignFont(layout.fontHeight, FW_NORMAL);
  HFONT notifierFont = CreateDesignFont(layout.notifierFontHeight, FW_BOLD);
  // A hidden form's controls are not redrawn on WM_SETFONT; a visible form is also invalidated at
  // the end.
  const BOOL redraw = ::IsWindowVisible(form_);
  for (const FormControl& control : kFormControls) {
    HWND child = GetDlgItem(form_, control.design.id);
    ::SendMessageA(child, WM_SETFONT,
                   reinterpret_cast<WPARAM>(child == lbNotifier_ ? notifierFont : font), redraw);
    platform::Rect r = layout.Bounds(control.design);
    if (control.design.id == IDC_LBAPPNAME) {
      // lbAppName sizes itself to its caption, as an auto-sizing label does.
      if (HDC dc = GetDC(form_)) {
        // The DC's previous font is put back before release, so the form's DC keeps nothing from
        // the measurement.
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE extent;
        if (GetTextExtentPoint32A(dc, control.design.caption, lstrlenA(control.design.caption),
                                  &extent)) {
          // Only width and height change; left and top stay where the layout put them.
          r.right = r.left + extent.cx;
          r.bottom = r.top + extent.cy;
        }
        SelectObject(dc, previous);
        ReleaseDC(form_, dc);
      }
    }
    ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The controls hold the new fonts now; the old ones can go.
  if (font_)
    DeleteObject(font_);
  if (notifierFont_)
    DeleteObject(notifierFont_);
  font_ = font;
  notifierFont_ = notifierFont;
  ::SetWindowPos(form_, nullptr, 0, 0, layout.clientWidth, layout.clientHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (redraw)
    InvalidateRect(form_, nullptr, TRUE);
}

MonitorArea Win32Ui::CursorMonitor() {
  POINT cursor{};
  GetCursorPos(&cursor);
  // MONITOR_DEFAULTTOPRIMARY answers the primary monitor when the cursor lies on none.
  HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info))
    info.rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return {{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom},
          MonitorDpi(monitor)};
}

uint32_t Win32Ui::MonitorDpi(HMONITOR monitor) {
  // shcore (Windows 8.1 on) is loaded from the system folder when the form first shows.
  if (!shcoreLooked_) {
    getDpiForMonitor_ =
        platform::SystemProc<GetDpiForMonitorFunction>("shcore.dll", "GetDpiForMonitor");
    shcoreLooked_ = true;
  }
  UINT x = 0;
  UINT y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  // Only the vertical effective DPI is used. A missing or failed call, or a zero result, falls
  // back to the system DPI.
  if (getDpiForMonitor_ && SUCCEEDED(getDpiForMonitor_(monitor, kEffectiveDpi, &x, &y)) && y > 0)
    return y;
  return platform::SystemDpi();
}

void Win32Ui::DestroyWindow(platform::WindowHandle window) {
  HWND hwnd = Hwnd(window);
  // The live-setting annotation is taken back while its window still exists. Clearing form_ stops
  // ShowWindow, KeyHeldBack, Dispatch and OnColoursChanged from treating the dying handle as the
  // form.
  if (hwnd == form_) {
    ClearLiveSetting();
    form_ = nullptr;
  }
  if (hwnd == application_)
    application_ = nullptr;
  ::DestroyWindow(hwnd);
}

bool Win32Ui::KeyHeldBack(const MSG& msg) {
  // Key messages for the form or any of its descendants are dropped while WarningWindow's guard
  // runs after an activation other than a click.
  return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && form_ &&
         (msg.hwnd == form_ || ::IsChild(form_, msg.hwnd)) && warning_.KeyHeldBack();
}

void Win32Ui::Dispatch(MSG& msg) {
  if (KeyHeldBack(msg))
    return;
  // While the form is visible, IsDialogMessageA handles Tab, mnemonics and Enter. A message it
  // takes is neither translated nor dispatched again.
  if (form_ && ::IsWindowVisible(form_) && IsDialogMessageA(form_, &msg))
    return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int32_t Win32Ui::RunMessageLoop() {
  MSG msg;
  while (true) {
    const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA returns 0 on WM_QUIT, whose wParam carries the exit code given to
    // PostQuitMessage, and -1 on error.
    if (result == 0)
      return static_cast<int32_t>(msg.wParam);
    if (result == -1)
      return -1;
    Dispatch(msg);
  }
}

// --- Window procedures

void Win32Ui::Deliver(FormEvent event) {
  // Events that arrive before CreateApplicationWindow sets the sink are dropped.
  if (!sink_)
    return;
  try {
    sink_->Dispatch(event);
  } catch (...) {
    // The executor reports its own errors; nothing may unwind through the system's code.
  }
}

void Win32Ui::PaintFrame(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  // The whole client area is filled with the frame colour, then the area inside frameWidth with
  // the panel colour. With a frame width of 3 on a 300 by 100 client, the panel is 294 by 94.
  FillRect(dc, &client, frameBrush_);
  RECT panel = client;
  InflateRect(&panel, -warning_.Layout().frameWidth, -warning_.Layout().frameWidth);
  FillRect(dc, &panel, panelBrush_);
}

void Win32Ui::ReadColours() {
  HIGHCONTRASTA highContrast{};
  highContrast.cbSize = sizeof highContrast;
  // High contrast counts only when the query succeeds and reports HCF_HIGHCONTRASTON.
  const bool on =
      SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) &&
      (highContrast.dwFlags & HCF_HIGHCONTRASTON);
  const WarningColours colours =
      ChooseWarningColours({GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), on});
  // A brush of each painted area's colour, made anew only when that colour changed.
  const auto keep = [](HBRUSH& brush, Colour was, Colour now) {
    // A brush whose colour is unchanged is kept. A missing brush is created, which also covers the
    // first call.
    if (brush && now != was) {
      DeleteObject(brush);
      brush = nullptr;
    }
    if (!brush)
      brush = CreateSolidBrush(now);
  };
  keep(frameBrush_, colours_.frame, colours.frame);
  keep(panelBrush_, colours_.panel, colours.panel);
  // colours_ is updated only after the brushes, because keep compares against the previous
  // colours.
  colours_ = colours;
}

void Win32Ui::OnColoursChanged(UINT message, WPARAM wParam, LPARAM lParam) {
  ReadColours();
  if (!form_)
    return;  // still being created: it paints in the new colours when it first shows
  if (message == WM_SYSCOLORCHANGE) {
    // Common controls keep their own copy of the system's colours; a top-level window passes
    // the news on to them.
    for (HWND child = GetWindow(form_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      ::SendMessageA(child, message, wParam, lParam);
  }
  // RDW_ERASE brings WM_ERASEBKGND, so the frame and panel repaint with the new brushes.
  // RDW_ALLCHILDREN makes the labels ask WM_CTLCOLORSTATIC again.
  RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK Win32Ui::ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the create parameters; from then on Owner finds
  // the Win32Ui.
  if (message == WM_NCCREATE)
    Attach(window, lParam);
  Win32Ui* self = Owner(window);
  return self ? self->HandleApplication(window, message, wParam, lParam)
              : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Ui::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    Attach(window, lParam);
  Win32Ui* self = Owner(window);
  return self ? self->HandleForm(window, message, wParam, lParam)
              : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Win32Ui::HandleApplication(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Ignored commands return 0 without reaching DefWindowProcA, so minimise and restore never
      // run.
      if (WarningWindow::IgnoresSystemCommand(wParam))
        return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      if (WarningWindow::IgnoresClose())
        return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETFOCUS:
      // No default handling runs; while the form shows, it takes the activation and the focus
      // instead.
      warning_.ApplicationFocused();
      return 0;
    case WM_ENDSESSION:
      // wParam is nonzero only when the session really ends; a cancelled ending delivers nothing.
      if (wParam)
        Deliver(FormEvent::EndSession);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT Win32Ui::HandleForm(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      // The executor sets the timer again for its next tick and handles this one.
      Deliver(TimerEventOf(wParam));
      return 0;
    case WM_COMMAND: {
      FormEvent event;
      // A nonzero lParam means a control sent the notification, not a menu or an accelerator. Only
      // BN_CLICKED from the three buttons becomes an event.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0 && ButtonEvent(LOWORD(wParam), &event))
        Deliver(event);
      return 0;
    }
    case WM_ERASEBKGND:
      PaintFrame(window, reinterpret_cast<HDC>(wParam));
      // Returning 1 reports the background as erased after the frame and panel are painted.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The form draws nothing beyond its background. BeginPaint and EndPaint validate the update
      // region so that WM_PAINT stops coming.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Static controls draw their text transparently over the panel brush. Only lbNotifier gets
      // the chosen text colour.
      SetBkMode(dc, TRANSPARENT);
      if (reinterpret_cast<HWND>(lParam) == lbNotifier_)
        SetTextColor(dc, colours_.notifierText);
      return reinterpret_cast<LRESULT>(panelBrush_);
    }
    case WM_ACTIVATE:
      // WA_CLICKACTIVE marks activation by a mouse click, which lets keys through at once.
      if (LOWORD(wParam) == WA_INACTIVE)
        warning_.Deactivated();
      else
        warning_.Activated(LOWORD(wParam) == WA_CLICKACTIVE);
      return 0;
    case WM_MOUSEACTIVATE:
      return WarningWindow::MouseActivate();
    case WM_DPICHANGED: {
      // LOWORD(wParam) is the new DPI on the X axis, and lParam may carry the system's suggested
      // rectangle.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      platform::Rect r;
      if (suggested)
        r = {suggested->left, suggested->top, suggested->right, suggested->bottom};
      warning_.DpiChanged(LOWORD(wParam), suggested ? &r : nullptr);
      return 0;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:  // high contrast switched on or off, among others
      OnColoursChanged(message, wParam, lParam);
      // The message still goes on to DefWindowProcA after the colours are read again.
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      if (WarningWindow::IgnoresClose())
        return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace dormivo::win32app
