// Notifier.exe end to end under Wine, driven as the scheduler and a person would: this program
// stands in for the scheduler (it writes Settings.dat into a throwaway application folder, starts
// a copy of the executable there with a command line and waits for its exit code), reads the
// real window back, presses its buttons and checks Log.dat. Only actions that are harmless under
// Wine are used: 5 (monitor off), 6 (lock), 7 (screen saver) and 9 (none).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/form_design.h"
#include "app/form_layout.h"
#include "app/uExecute.h"
#include "resources/resource.h"
#include "tests/wine/wine_support.h"

namespace dormivo {
namespace {

using winetest::ColourText;
using winetest::FindTopLevel;
using winetest::Press;
using winetest::ReadText;
using winetest::ScratchFolder;
using winetest::SystemText;
using winetest::TextOnScreen;
using winetest::WaitFor;
using winetest::WindowText;

// Collects the text of a static control with text (the message of a message box).
BOOL CALLBACK FindStaticText(HWND child, LPARAM param) {
  char name[32] = {};
  GetClassNameA(child, name, sizeof name);
  const std::string text = WindowText(child);
  if (std::string(name) == "Static" && !text.empty())
    *reinterpret_cast<std::string*>(param) = text;
  return TRUE;
}

// The host's path for a Windows path (Wine's wine_get_unix_file_name).
std::string UnixPath(const std::string& windowsPath) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixFileName)
    return {};
  std::wstring wide(windowsPath.size() + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(),
                      static_cast<int>(wide.size()));
  char* name = unixFileName(wide.c_str());
  if (!name)
    return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// The calls Wine's relay trace records for a program started with WINEDEBUG=+relay: the power
// and session calls of the actions, and the recycle-bin step.
constexpr char kRelayInclude[] =
    "user32.LockWorkStation;user32.ExitWindowsEx;kernel32.SetSystemPowerState;"
    "shell32.SHEmptyRecycleBinA";

// A copy of Notifier.exe in its own application folder, started as the scheduler starts it.
class Notifier {
 public:
  explicit Notifier(const std::string& settings) {
    if (!settings.empty())
      folder_.WriteFile("Settings.dat", settings);
    exe_ = folder_.Path() + "Notifier.exe";
    copied_ = CopyFileA((winetest::ProgramFolder() + "Notifier.exe").c_str(), exe_.c_str(), FALSE);
  }
  ~Notifier() {
    for (const std::string& run : runs_) {
      if (!Running(run))
        continue;
      // Cancel it, or let the watchdog of the short countdowns used here end it.
      HWND form = Form();
      DWORD_PTR result = 0;
      if (form && WaitForButtons(5000)) {
        SendMessageTimeoutA(GetDlgItem(form, IDC_BTNCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 2000,
                            &result);
      }
      Wait(15000, run);
    }
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 10000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    ClipCursor(nullptr);
  }
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  const ScratchFolder& Folder() const { return folder_; }

  // Starts the copy with the arguments; true once its form exists (hidden).
  bool Start(const std::string& arguments) {
    if (!copied_)
      return false;
    std::string command = "\"" + exe_ + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.Path().c_str(), &startup, &process_)) {
      return false;
    }
    started_ = GetTickCount();
    // Wine may report the process idle before its windows exist; the form's window is created
    // right before the countdown starts.
    WaitForInputIdle(process_.hProcess, 20000);
    for (int i = 0; i < 2000 && !Form(); ++i) {
      if (!Running())
        return false;
      Sleep(10);
    }
    return Form() != nullptr;
  }
  DWORD Started() const { return started_; }
  DWORD Pid() const { return process_.dwProcessId; }

  // Starts the copy through the host's shell with Wine's relay trace of the power and session
  // calls (kRelayInclude), so that a test sees whether the action was performed. The process is
  // then no child of this one: it is found by its window class, and its exit code is the one the
  // shell writes into the folder. Several traced runs of the one copy at a time (each with its
  // own `run` name for its trace and exit code) write the one Log.dat beside it.
  bool StartTraced(const std::string& arguments, const std::string& run = "") {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    RegSetValueExA(key, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(kRelayInclude),
                   sizeof kRelayInclude);
    RegCloseKey(key);
    const std::string folder = UnixPath(folder_.Path());
    if (!copied_ || folder.empty())
      return false;
    std::string escaped;  // double quotes inside the shell's quoted script
    for (char c : arguments) {
      if (c == '"')
        escaped += '\\';
      escaped += c;
    }
    // The loader is the one that started this test program (tests/wine/wine-run.sh exports it as
    // WINELOADER): the loader of this build's architecture, which is Notifier.exe's too. Debian's
    // `wine` command would take the 32-bit loader for every program once the 32-bit Wine is
    // installed, which fails on a machine that refuses 32-bit programs.
    char loader[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
    if (length == 0 || length >= sizeof loader || std::strchr(loader, '\'') != nullptr)
      return false;
    DeleteFileA((folder_.Path() + "code" + run + ".txt").c_str());
    std::string command = "Z:\\bin\\sh -c \"cd '" + folder + "' && WINEDEBUG=+relay '" + loader +
                          "' ./Notifier.exe " + escaped + " 2>relay" + run + ".txt; echo $? >code" +
                          run + ".tmp; mv code" + run + ".tmp code" + run + ".txt\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION shell{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &shell)) {
      return false;
    }
    CloseHandle(shell.hProcess);
    CloseHandle(shell.hThread);
    traced_ = true;
    if (std::find(runs_.begin(), runs_.end(), run) == runs_.end())
      runs_.push_back(run);
    started_ = GetTickCount();
    return true;
  }
  // How often the traced run called a function of kRelayInclude, e.g. "user32.LockWorkStation".
  int TracedCalls(const std::string& function, const std::string& run = "") const {
    const std::string trace = folder_.ReadFile("relay" + run + ".txt");
    const std::string call = "Call " + function + "(";
    int count = 0;
    for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1))
      ++count;
    return count;
  }

  // The exit code, or STILL_ACTIVE when the process has not ended within `ms`.
  DWORD Wait(DWORD ms, const std::string& run = "") {
    if (traced_) {
      const DWORD from = GetTickCount();
      while (Running(run)) {
        if (GetTickCount() - from >= ms)
          return STILL_ACTIVE;
        Sleep(20);
      }
      return static_cast<DWORD>(std::stoul("0" + folder_.ReadFile("code" + run + ".txt")));
    }
    if (WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0)
      return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  bool Running(const std::string& run = "") {
    if (traced_) {
      return GetFileAttributesA((folder_.Path() + "code" + run + ".txt").c_str()) ==
             INVALID_FILE_ATTRIBUTES;
    }
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }

  // The process's top-level window of the class, or nullptr.
  HWND TopLevel(const char* className, const char* title = nullptr) const {
    return FindTopLevel(traced_ ? 0 : process_.dwProcessId, className, title);
  }
  HWND Form() const { return TopLevel(design::kFormClass); }
  HWND Application() const { return TopLevel(design::kApplicationClass); }

  // Waits until the form's visibility is `visible`; the milliseconds it took, or -1.
  long WaitForForm(bool visible, DWORD timeoutMs) {
    const DWORD from = GetTickCount();
    while (GetTickCount() - from < timeoutMs) {
      HWND form = Form();
      if (form && (IsWindowVisible(form) != FALSE) == visible)
        return static_cast<long>(GetTickCount() - from);
      if (!Running())
        return -1;
      Sleep(10);
    }
    return -1;
  }

  std::string Label() const { return WindowText(GetDlgItem(Form(), IDC_LBNOTIFIER)); }
  LRESULT BarPosition() const {
    return SendMessageA(GetDlgItem(Form(), IDC_PROGRESSM), PBM_GETPOS, 0, 0);
  }
  // Whether the three buttons of the form are enabled (they are not in the first second after
  // the warning appears).
  bool ButtonsEnabled() const {
    HWND form = Form();
    if (!form)
      return false;
    for (int id : {IDC_BTNACTIVATE, IDC_BTNDELAY, IDC_BTNCANCEL}) {
      if (!IsWindowEnabled(GetDlgItem(form, id)))
        return false;
    }
    return true;
  }
  // Waits until the buttons are enabled; false when they were not within `ms`.
  bool WaitForButtons(DWORD ms) const {
    const DWORD from = GetTickCount();
    while (!ButtonsEnabled()) {
      if (GetTickCount() - from >= ms)
        return false;
      Sleep(10);
    }
    return true;
  }
  // Presses the button once it can be pressed, as a person who waits for it does.
  void Click(int buttonId) const {
    EXPECT_TRUE(WaitForButtons(5000)) << "the buttons are enabled a second after the warning";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(Form(), buttonId), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
  }
  std::string Log() const { return folder_.ReadFile("Log.dat"); }

 private:
  ScratchFolder folder_;
  std::string exe_;
  bool copied_ = false;
  PROCESS_INFORMATION process_{};
  bool traced_ = false;
  std::vector<std::string> runs_;  // names of the traced runs started
  DWORD started_ = 0;
};

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A log line the executor wrote: "[<local date and time>]<title>><action name>" and CR LF.
bool IsLogLine(const std::string& line, const std::string& title, const std::string& action) {
  return std::regex_match(line, std::regex("\\[[^\\]\\r\\n]+\\]" + title + ">" + action + "\r\n"));
}

// An X11 program of the host (xdotool), started through the host's shell. Wine gives no process
// handle for a host program, so the shell leaves a mark in a scratch folder when it has ended.
class HostProgram {
 public:
  explicit HostProgram(const std::string& command) {
    const std::string mark = UnixPath(folder_.Path() + "ended");
    if (mark.empty())
      return;
    std::string line = "Z:\\bin\\sh -c \"" + command + "; touch '" + mark + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process) != FALSE;
    if (process.hProcess)
      CloseHandle(process.hProcess);
    if (process.hThread)
      CloseHandle(process.hThread);
  }
  bool Started() const { return started_; }
  bool Ended() const {
    return GetFileAttributesA((folder_.Path() + "ended").c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Whether it ended within `ms`.
  bool Wait(DWORD ms) const {
    return started_ && WaitFor([this] { return Ended(); }, ms);
  }

 private:
  ScratchFolder folder_;
  bool started_ = false;
};

// Runs a host program and waits until it has ended.
bool RunHost(const std::string& command) {
  return HostProgram(command).Wait(20000);
}

constexpr char kXdotool[] = "Z:\\usr\\bin\\xdotool";    // for Windows calls
constexpr char kXdotoolCommand[] = "/usr/bin/xdotool";  // for the host's shell

// Keys typed through the X server, as a person types them ("Return", "alt+a", "shift+Tab").
bool Type(const std::string& keys) {
  return RunHost(std::string(kXdotoolCommand) + " key --delay 40 " + keys);
}

// A real click of the first mouse button at a point of the screen, held down for a tenth of a
// second as a person's click is.
bool ClickAt(int x, int y) {
  return RunHost(std::string(kXdotoolCommand) + " mousemove " + std::to_string(x) + " " +
                 std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1");
}

// The window with the keyboard focus in the thread that owns `window`.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                            : nullptr;
}

// The program a person is typing in (tools/typing_target.exe): it holds the foreground and the
// keyboard focus, and keeps what it was sent in its edit control.
class TypingTarget {
 public:
  TypingTarget() {
    std::string command = "\"" + winetest::ProgramFolder() + "typing_target.exe\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      return;
    }
    WaitFor(
        [this] {
          window_ = FindTopLevel(process_.dwProcessId, "DormivoTypingTarget");
          return window_ && GetForegroundWindow() == window_ && FocusOf(window_) == Edit();
        },
        10000);
  }
  ~TypingTarget() {
    if (window_)
      PostMessageA(window_, WM_CLOSE, 0, 0);
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
        TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }
  TypingTarget(const TypingTarget&) = delete;
  TypingTarget& operator=(const TypingTarget&) = delete;

  HWND Window() const { return window_; }
  HWND Edit() const { return window_ ? GetDlgItem(window_, 1) : nullptr; }
  // Whether it has the foreground and its edit control the focus.
  bool Ready() const {
    return window_ && GetForegroundWindow() == window_ && FocusOf(window_) == Edit();
  }
  // What was typed into it.
  std::string Text() const {
    char text[1024] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Edit(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_NORMAL, 5000, &result);
    return text;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// The name and keyboard shortcut that a screen reader is given for a window, through the
// system's accessibility interface (oleacc).
struct AccessibleText {
  bool found = false;
  std::string name;
  std::string shortcut;
};

std::string Narrow(BSTR text) {
  if (!text)
    return {};
  char narrow[512] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
  SysFreeString(text);
  return narrow;
}

AccessibleText AccessibleOf(HWND window) {
  using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  static const auto fromWindow = reinterpret_cast<FromWindow>(reinterpret_cast<void*>(
      GetProcAddress(LoadLibraryA("oleacc.dll"), "AccessibleObjectFromWindow")));
  AccessibleText result;
  IAccessible* accessible = nullptr;
  if (!fromWindow ||
      FAILED(fromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                        reinterpret_cast<void**>(&accessible))) ||
      !accessible) {
    return result;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  BSTR shortcut = nullptr;
  result.found = true;
  if (accessible->get_accName(self, &name) == S_OK)
    result.name = Narrow(name);
  if (accessible->get_accKeyboardShortcut(self, &shortcut) == S_OK)
    result.shortcut = Narrow(shortcut);
  accessible->Release();
  return result;
}

// How many rows lie between the first and the last row of a 32-bit top-down image that holds a
// nearly black pixel: the height that black text takes in it.
int InkedRows(const uint32_t* pixels, int width, int height) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      if ((p & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && ((p >> 16) & 0xFF) < 64) {
        if (first < 0)
          first = y;
        last = y;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// A 32-bit top-down bitmap selected into a memory DC.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC Dc() const { return dc_; }
  int Inked() const {
    GdiFlush();
    return InkedRows(static_cast<const uint32_t*>(bits_), width_, height_);
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// The height that black text takes on the screen in `rect` (screen coordinates, this process's
// pixels).
int ScreenInkedRows(const RECT& rect) {
  Canvas canvas(rect.right - rect.left, rect.bottom - rect.top);
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.Dc(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left,
         rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return canvas.Inked();
}

// The height that a caption takes drawn here in black, in the design's font at a pixel height
// (with the underline of its mnemonic, as a control draws it).
int TextInkedRows(const std::string& text, int32_t height, int weight) {
  Canvas canvas(2000, 4 * height);
  RECT all{0, 0, 2000, 4 * height};
  FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT font = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, design::kFontName);
  HGDIOBJ previous = SelectObject(canvas.Dc(), font);
  SetTextColor(canvas.Dc(), RGB(0, 0, 0));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  DrawTextA(canvas.Dc(), text.c_str(), -1, &all, DT_SINGLELINE | DT_LEFT | DT_TOP);
  SelectObject(canvas.Dc(), previous);
  DeleteObject(font);
  return canvas.Inked();
}

// The width of a text in the design's font at a pixel height.
int TextWidth(const char* text, int32_t height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, design::kFontName);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return extent.cx;
}

// The DPI awareness of a window: 0 unaware, 1 system, 2 per monitor; -1 where the system cannot
// tell.
int AwarenessOf(HWND window) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  using GetContext = HANDLE(WINAPI*)(HWND);
  using GetAwareness = int(WINAPI*)(HANDLE);
  const auto getContext = reinterpret_cast<GetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  const auto getAwareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  return getContext && getAwareness ? getAwareness(getContext(window)) : -1;
}

UINT DpiOf(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  const auto getDpi = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  return getDpi ? getDpi(window) : 0;
}

// The work area of the monitor that holds the cursor.
RECT CursorWorkArea() {
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

bool LogExists(const Notifier& notifier) {
  return GetFileAttributesA((notifier.Folder().Path() + "Log.dat").c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

TEST(NotifierOnWine, WithoutTheFlagNoWindowShowsAndOneLineIsLoggedAfterTheCountdown) {
  Notifier notifier("[Settings]\r\nNotifyTimer=3\r\n");
  ASSERT_TRUE(notifier.StartTraced("6 \"Nightly backup\""));
  bool everVisible = false;
  DWORD code = STILL_ACTIVE;
  while ((code = notifier.Wait(20)) == STILL_ACTIVE &&
         GetTickCount() - notifier.Started() < 20000) {
    HWND form = notifier.Form();
    everVisible = everVisible || (form && IsWindowVisible(form));
  }
  const DWORD elapsed = GetTickCount() - notifier.Started();
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(everVisible);
  EXPECT_GE(elapsed, 2900u) << "the countdown takes NotifyTimer seconds";
  EXPECT_LT(elapsed, 8000u);
  EXPECT_TRUE(IsLogLine(notifier.Log(), "Nightly backup", "Lock Work Station")) << notifier.Log();
  EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1) << "the action was performed";
}

TEST(NotifierOnWine, WithTheFlagTheWarningWindowShowsAfterOneSecondAsDesigned) {
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.Start("5 Backup -c"));
  HWND form = notifier.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(IsWindowVisible(form)) << "created hidden";
  const long shownAfter = notifier.WaitForForm(true, 10000);
  ASSERT_GE(shownAfter, 0);
  // Read at once: the next tick comes a second later.
  EXPECT_EQ(notifier.Label(), "Turn Monitor Off will be executed in 29 seconds. ");
  EXPECT_EQ(notifier.BarPosition(), 29);
  HWND bar = GetDlgItem(form, IDC_PROGRESSM);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 30);
  EXPECT_GE(shownAfter, 700);
  EXPECT_LE(shownAfter, 2500);
  // Its buttons appear disabled, and are enabled a second later without anyone doing anything.
  for (int id : {IDC_BTNACTIVATE, IDC_BTNDELAY, IDC_BTNCANCEL}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form, id))) << id;
  }

  // Borderless, on top, centred, 474 x 127, owned by the visible application window.
  EXPECT_TRUE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(form, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
  const RECT bounds = WindowRect(form);
  EXPECT_EQ(bounds.right - bounds.left, design::kClientWidth);
  EXPECT_EQ(bounds.bottom - bounds.top, design::kClientHeight);
  // Centred in the work area of the monitor that holds the cursor (Xvfb's one screen here).
  const RECT work = CursorWorkArea();
  EXPECT_EQ(bounds.left, work.left + (work.right - work.left - design::kClientWidth) / 2);
  EXPECT_EQ(bounds.top, work.top + (work.bottom - work.top - design::kClientHeight) / 2);
  // Scaled per monitor, here at 100 %.
  EXPECT_EQ(AwarenessOf(form), 2) << "per-monitor DPI aware through its manifest";
  EXPECT_EQ(DpiOf(form), 96u);
  // Shown without the keyboard: neither active nor holding the focus, on Activate least.
  EXPECT_NE(GetForegroundWindow(), form);
  EXPECT_NE(FocusOf(form), GetDlgItem(form, IDC_BTNACTIVATE));
  EXPECT_EQ(WindowText(form), "Notifier");
  HWND application = notifier.Application();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(GetWindow(form, GW_OWNER), application);
  EXPECT_EQ(WindowText(application), "Notifier");
  EXPECT_TRUE(IsWindowVisible(application)) << "the taskbar button while the form shows";

  // The controls at their design positions, with their captions, in their tab order.
  const design::Control controls[] = {design::kLbNotifier, design::kProgressM, design::kBtnActivate,
                                      design::kBtnDelay, design::kBtnCancel};
  for (const design::Control& c : controls) {
    SCOPED_TRACE(c.name);
    HWND child = GetDlgItem(form, c.id);
    ASSERT_NE(child, nullptr);
    const RECT r = WindowRect(child);
    EXPECT_EQ(r.left - bounds.left, design::kFrameWidth + c.left);
    EXPECT_EQ(r.top - bounds.top, design::kFrameWidth + c.top);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    if (c.id != IDC_LBNOTIFIER) {
      EXPECT_EQ(WindowText(child), c.caption);
    }
  }
  HWND appName = GetDlgItem(form, IDC_LBAPPNAME);
  EXPECT_EQ(WindowText(appName), "Dormivo");
  EXPECT_FALSE(IsWindowEnabled(appName));

  // The cursor is confined to the form.
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_TRUE(Same(clip, bounds));

  // A tick later the label and the bar have counted down, and the buttons can be pressed.
  Sleep(1100);
  EXPECT_EQ(notifier.Label(), "Turn Monitor Off will be executed in 28 seconds. ");
  EXPECT_EQ(notifier.BarPosition(), 28);
  EXPECT_TRUE(notifier.WaitForButtons(5000));
  // The buttons, enabled, in their tab order.
  HWND first = GetNextDlgTabItem(form, nullptr, FALSE);
  EXPECT_EQ(first, GetDlgItem(form, IDC_BTNACTIVATE));
  HWND second = GetNextDlgTabItem(form, first, FALSE);
  EXPECT_EQ(second, GetDlgItem(form, IDC_BTNDELAY));
  EXPECT_EQ(GetNextDlgTabItem(form, second, FALSE), GetDlgItem(form, IDC_BTNCANCEL));

  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
  GetClipCursor(&clip);
  EXPECT_FALSE(Same(clip, bounds)) << "released at the end";
}

// The middle of a control of the form, in screen coordinates.
POINT CentreOf(HWND control) {
  const RECT r = WindowRect(control);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(NotifierOnWine, OneRealClickOnAButtonDoesWhatItSaysOnceTheWarningHasShownForASecond) {
  ASSERT_NE(GetFileAttributesA(kXdotool), INVALID_FILE_ATTRIBUTES) << "xdotool is needed";
  const int buttons[] = {IDC_BTNCANCEL, IDC_BTNACTIVATE, IDC_BTNDELAY};
  for (int id : buttons) {
    SCOPED_TRACE(id);
    // With NotifyTimer 599 a Delay (count restarted at 600) brings the warning back two ticks
    // later, so the hidden warning can be seen for at least a second.
    Notifier notifier("[Settings]\r\nNotifyTimer=599\r\n");
    ASSERT_TRUE(notifier.StartTraced("6 Clicked -c"));
    ASSERT_GE(notifier.WaitForForm(true, 15000), 0);
    HWND form = notifier.Form();
    const RECT bounds = WindowRect(form);
    // About one and a half seconds after it appeared, with the warning not active (it showed
    // without activation): the click that activates it is the click on the button.
    Sleep(1500);
    ASSERT_TRUE(notifier.WaitForButtons(5000)) << "enabled a second after the warning appeared";
    EXPECT_NE(GetForegroundWindow(), form);
    const POINT at = CentreOf(GetDlgItem(form, id));
    ASSERT_TRUE(ClickAt(at.x, at.y));
    POINT pointer{};
    GetCursorPos(&pointer);
    SCOPED_TRACE(
        "clicked at " + std::to_string(pointer.x) + "," + std::to_string(pointer.y) +
        (GetForegroundWindow() == form ? ", the warning active" : ", the warning inactive"));
    switch (id) {
      case IDC_BTNCANCEL:
        // Ends at once (the countdown had ten minutes to go): no log line, no action.
        EXPECT_EQ(notifier.Wait(5000), 0u) << "Cancel ends the run";
        EXPECT_FALSE(LogExists(notifier));
        EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 0);
        break;
      case IDC_BTNACTIVATE:
        // The task at the next tick: the log line and the action.
        EXPECT_EQ(notifier.Wait(5000), 0u) << "Activate runs the task at the next tick";
        EXPECT_TRUE(IsLogLine(notifier.Log(), "Clicked", "Lock Work Station")) << notifier.Log();
        EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1);
        break;
      case IDC_BTNDELAY: {
        // Hidden, the cursor released, and back when the count restarted at 600 passes 599:
        // shown at 599 and, a tick later, "in 597 seconds".
        EXPECT_GE(notifier.WaitForForm(false, 2000), 0) << "Delay hides the warning";
        RECT clip{};
        GetClipCursor(&clip);
        EXPECT_FALSE(Same(clip, bounds)) << "Delay releases the cursor";
        ASSERT_GE(notifier.WaitForForm(true, 5000), 0) << "back after the count passed 599";
        EXPECT_TRUE(WaitFor(
            [&] {
              return notifier.Label() == "Lock Work Station will be executed in 597 seconds. ";
            },
            5000))
            << notifier.Label();
        EXPECT_TRUE(notifier.Running());
        EXPECT_FALSE(LogExists(notifier));
        notifier.Click(IDC_BTNCANCEL);
        EXPECT_EQ(notifier.Wait(5000), 0u);
        EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 0);
        break;
      }
    }
  }
}

TEST(NotifierOnWine, AClickAsTheWarningAppearsUnderThePointerPressesNothing) {
  ASSERT_NE(GetFileAttributesA(kXdotool), INVALID_FILE_ATTRIBUTES) << "xdotool is needed";
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.StartTraced("6 Appearing -c"));
  // The form exists hidden where it will appear (once created with its controls and centred);
  // the pointer waits where Cancel will be, as the pointer of a person clicking in another
  // program does.
  const RECT work = CursorWorkArea();
  const auto placed = [&work](HWND form) {
    return form && GetDlgItem(form, IDC_BTNCANCEL) &&
           WindowRect(form).left == work.left + (work.right - work.left - design::kClientWidth) / 2;
  };
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&] { return placed(form = notifier.Form()); }, 15000));
  ASSERT_FALSE(IsWindowVisible(form));
  HWND cancel = GetDlgItem(form, IDC_BTNCANCEL);
  const POINT at = CentreOf(cancel);
  ASSERT_TRUE(RunHost(std::string(kXdotoolCommand) + " mousemove " + std::to_string(at.x) + " " +
                      std::to_string(at.y)));
  ASSERT_GE(notifier.WaitForForm(true, 15000), 0);
  const DWORD shown = GetTickCount();
  EXPECT_FALSE(IsWindowEnabled(cancel)) << "Cancel is shown disabled";
  // The click lands on Cancel at the moment the warning appears; it reaches the warning, which
  // it activates.
  ASSERT_TRUE(ClickAt(at.x, at.y));
  ASSERT_LT(GetTickCount() - shown, 800u) << "the click came in the warning's first second";
  EXPECT_TRUE(WaitFor([form] { return GetForegroundWindow() == form; }, 2000));
  // It pressed nothing: the warning stays, counts down, nothing is logged or performed.
  const std::string label = notifier.Label();
  EXPECT_TRUE(WaitFor([&] { return notifier.Label() != label; }, 5000)) << "the countdown goes on";
  EXPECT_TRUE(notifier.Running());
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_FALSE(LogExists(notifier));
  // One click on Cancel after the first second cancels.
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  ASSERT_TRUE(ClickAt(at.x, at.y));
  EXPECT_EQ(notifier.Wait(5000), 0u) << "a click after the first second cancels";
  EXPECT_FALSE(LogExists(notifier));
  EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 0);
}

TEST(NotifierOnWine, KeysTypedIntoAnotherProgramWhileTheWarningAppearsPressNoButton) {
  ASSERT_NE(GetFileAttributesA(kXdotool), INVALID_FILE_ATTRIBUTES) << "xdotool is needed";
  TypingTarget target;
  ASSERT_TRUE(target.Ready()) << "the program in use has the keyboard";
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.Start("9 Typing -c"));
  // The person goes on typing from before the warning appears (a second after the start) until
  // after it: Enter, Space, Alt+A (Activate's mnemonic) and the letters of the three mnemonics.
  const int groups = 10;
  std::string keys;
  std::string typed;  // a regular expression
  for (int i = 0; i < groups; ++i) {
    keys += " Return space alt+a a d c";
    // Under Wine an extra "a" was seen in the program in use at the moment the warning appears
    // (a key repeated by the X server or an Alt lost there while the machine is busy); it is the
    // program in use that gets it.
    typed += "\r\n a+dc";
  }
  HostProgram typing(std::string(kXdotoolCommand) + " key --delay 60" + keys);
  ASSERT_TRUE(typing.Started());
  const long shown = notifier.WaitForForm(true, 5000);
  const bool stillTyping = !typing.Ended();
  EXPECT_TRUE(typing.Wait(20000));
  ASSERT_GE(shown, 0) << "the warning appeared";
  EXPECT_TRUE(stillTyping) << "keys were still being typed when the warning appeared";

  HWND form = notifier.Form();
  EXPECT_EQ(GetForegroundWindow(), target.Window()) << "the program in use kept the foreground";
  const std::string text = target.Text();
  EXPECT_TRUE(std::regex_match(text, std::regex(typed)))
      << "every key reached the program in use: " << text;
  // Nothing was pressed: the warning stays and counts down, nothing was logged or executed.
  const std::string label = notifier.Label();
  Sleep(1100);
  EXPECT_TRUE(notifier.Running());
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_NE(notifier.Label(), label);
  EXPECT_FALSE(LogExists(notifier));
  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
}

TEST(NotifierOnWine, OnceThePersonClicksIntoTheWarningTabAndMnemonicsReachTheButtons) {
  ASSERT_NE(GetFileAttributesA(kXdotool), INVALID_FILE_ATTRIBUTES) << "xdotool is needed";
  // With NotifyTimer 599 a Delay (count restarted at 600) brings the warning back two ticks
  // later: hidden for at least a second, whatever the moment of the key between two ticks.
  Notifier notifier("[Settings]\r\nNotifyTimer=599\r\n");
  ASSERT_TRUE(notifier.Start("9 Keys -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  HWND form = notifier.Form();
  EXPECT_NE(GetForegroundWindow(), form) << "shown without activation";
  const auto button = [form](int id) { return GetDlgItem(form, id); };
  // A click on the panel beside the labels, on no control.
  const RECT bounds = WindowRect(form);
  ASSERT_TRUE(ClickAt(bounds.left + 400, bounds.top + 14));
  ASSERT_TRUE(WaitFor([form] { return GetForegroundWindow() == form; }, 2000))
      << "the click activates the warning";
  EXPECT_EQ(FocusOf(form), form) << "no button has the focus, Activate least";
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  // Enter and Space press nothing while no button has the focus.
  ASSERT_TRUE(Type("Return space"));
  Sleep(300);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_TRUE(notifier.Running());

  // Tab and Shift+Tab walk the buttons in their tab order.
  struct Step {
    const char* keys;
    int focused;
  };
  const Step steps[] = {{"Tab", IDC_BTNACTIVATE},     {"Tab", IDC_BTNDELAY},
                        {"Tab", IDC_BTNCANCEL},       {"Tab", IDC_BTNACTIVATE},
                        {"shift+Tab", IDC_BTNCANCEL}, {"shift+Tab", IDC_BTNDELAY}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    ASSERT_TRUE(Type(step.keys));
    EXPECT_TRUE(WaitFor([&] { return FocusOf(form) == button(step.focused); }, 2000))
        << "focus on " << step.focused;
  }
  // Delay's mnemonic presses it.
  ASSERT_TRUE(Type("alt+d"));
  EXPECT_GE(notifier.WaitForForm(false, 2000), 0) << "Alt+D delays";
  // Back two ticks later, again without the keyboard: keys typed now press nothing, also once
  // its buttons are enabled again.
  ASSERT_GE(notifier.WaitForForm(true, 5000), 0);
  EXPECT_NE(GetForegroundWindow(), form);
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  ASSERT_TRUE(Type("c alt+c Return"));
  Sleep(300);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_TRUE(notifier.Running());
  // Clicked into again, it starts with no button focused (Delay had the focus before), and
  // Cancel's mnemonic cancels.
  ASSERT_TRUE(ClickAt(bounds.left + 400, bounds.top + 14));
  ASSERT_TRUE(WaitFor([form] { return GetForegroundWindow() == form; }, 2000));
  EXPECT_EQ(FocusOf(form), form);
  ASSERT_TRUE(Type("alt+c"));
  EXPECT_EQ(notifier.Wait(5000), 0u) << "Alt+C cancels";
  EXPECT_FALSE(LogExists(notifier));
}

TEST(NotifierOnWine, KeysInTheFirstSecondAfterAnActivationOtherThanAClickAreHeldBack) {
  // NotifyTimer 599: hidden for at least a second after Delay (see above).
  Notifier notifier("[Settings]\r\nNotifyTimer=599\r\n");
  ASSERT_TRUE(notifier.Start("9 Guard -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  HWND form = notifier.Form();
  // Once its buttons are enabled, so that only the hold on keys keeps them from being pressed.
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  // Activated the way the system passes the activation on when the window in use closes.
  const DWORD activated = GetTickCount();
  ASSERT_TRUE(SetForegroundWindow(form));
  ASSERT_TRUE(WaitFor([form] { return GetForegroundWindow() == form; }, 500));
  // Keys straight away, meant for the window that was in use: no button is pressed.
  Press('A', VK_MENU);
  Press('A');
  Press('D');
  Press('C');
  Press(VK_RETURN);
  Press(VK_SPACE);
  ASSERT_LT(GetTickCount() - activated, 600u) << "the keys were sent in the first second";
  Sleep(300);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_TRUE(notifier.Running());
  EXPECT_EQ(FocusOf(form), form);
  // After the first second the keys count: Alt+D delays.
  Sleep(1200 - (GetTickCount() - activated));
  Press('D', VK_MENU);
  EXPECT_GE(notifier.WaitForForm(false, 2000), 0) << "Alt+D delays after the first second";
  ASSERT_GE(notifier.WaitForForm(true, 5000), 0);
  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
  EXPECT_FALSE(LogExists(notifier));
}

TEST(NotifierOnWine, ScreenReadersNameEveryControlByItsCaption) {
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.Start("5 Names -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  HWND form = notifier.Form();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  struct Row {
    const char* name;
    int id;                      // 0: the form
    const char* accessibleName;  // a regular expression
    const char* shortcut;
  };
  const Row rows[] = {
      {"form", 0, "Notifier", ""},
      {"lbAppName", IDC_LBAPPNAME, "Dormivo", ""},
      {"lbNotifier", IDC_LBNOTIFIER, "Turn Monitor Off will be executed in [0-9]+ seconds\\. ", ""},
      {"ProgressM", IDC_PROGRESSM, "Time left", ""},
      {"btnActivate", IDC_BTNACTIVATE, "Activate task now", "Alt+A"},
      {"btnDelay", IDC_BTNDELAY, "Delay for 10 minutes ", "Alt+D"},
      {"btnCancel", IDC_BTNCANCEL, "Cancel this execution", "Alt+C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AccessibleText text = AccessibleOf(row.id ? GetDlgItem(form, row.id) : form);
    ASSERT_TRUE(text.found);
    EXPECT_TRUE(std::regex_match(text.name, std::regex(row.accessibleName))) << text.name;
    EXPECT_EQ(text.name.find('&'), std::string::npos);
    if (*row.shortcut) {
      EXPECT_EQ(text.shortcut, row.shortcut);
    }
  }
  CoUninitialize();
  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
}

TEST(NotifierOnWine, ActivateExecutesOnTheNextTick) {
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.StartTraced("6 \"Activate now\" -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  const DWORD clicked = GetTickCount();
  notifier.Click(IDC_BTNACTIVATE);
  EXPECT_FALSE(IsWindowVisible(notifier.Form()));
  EXPECT_FALSE(IsWindowVisible(notifier.Application()));
  EXPECT_EQ(notifier.Wait(5000), 0u);
  EXPECT_LT(GetTickCount() - clicked, 2000u);
  EXPECT_TRUE(IsLogLine(notifier.Log(), "Activate now", "Lock Work Station")) << notifier.Log();
  EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1) << "the action was performed";
}

TEST(NotifierOnWine, DelayHidesTheWindowAndItComesBackWhenTheCountPassesNotifyTimer) {
  // With NotifyTimer 600 the delayed count of 600 passes it at the very next tick.
  Notifier notifier("[Settings]\r\nNotifyTimer=600\r\n");
  ASSERT_TRUE(notifier.Start("9 Later -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  const RECT bounds = WindowRect(notifier.Form());
  notifier.Click(IDC_BTNDELAY);
  EXPECT_FALSE(IsWindowVisible(notifier.Form()));
  EXPECT_FALSE(IsWindowVisible(notifier.Application()));
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_FALSE(Same(clip, bounds)) << "Delay releases the cursor";
  const long back = notifier.WaitForForm(true, 5000);
  ASSERT_GE(back, 0);
  EXPECT_LE(back, 1500);
  EXPECT_EQ(notifier.BarPosition(), 599);
  GetClipCursor(&clip);
  EXPECT_TRUE(Same(clip, bounds));
  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
  EXPECT_EQ(GetFileAttributesA((notifier.Folder().Path() + "Log.dat").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST(NotifierOnWine, ApplicationWindowKeepsTheWarningAndEndsWithTheSession) {
  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.Start("5 Session -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  HWND application = notifier.Application();
  ASSERT_NE(application, nullptr);
  DWORD_PTR result = 0;
  // Minimising through the taskbar button leaves the warning where it is.
  SendMessageTimeoutA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_NORMAL, 5000, &result);
  Sleep(200);
  EXPECT_TRUE(IsWindowVisible(notifier.Form()));
  EXPECT_FALSE(IsIconic(application));
  // The end of the Windows session ends the process at once, through the clean-up.
  const RECT bounds = WindowRect(notifier.Form());
  SendMessageTimeoutA(application, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(notifier.Wait(5000), 0u);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_FALSE(Same(clip, bounds)) << "released by the clean-up";
  EXPECT_EQ(GetFileAttributesA((notifier.Folder().Path() + "Log.dat").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST(NotifierOnWine, LogHeldOpenByAnotherProcessSkipsTheActionAndKeepsTheLog) {
  Notifier notifier("[Settings]\r\nNotifyTimer=2\r\n");
  const std::string earlier = "[1/2/2026 3:04:05 AM]Earlier task>Restart\r\n";
  notifier.Folder().WriteFile("Log.dat", earlier);
  {
    winetest::FileHolder holder(notifier.Folder().Path() + "Log.dat", "rw", 0);
    ASSERT_TRUE(holder.Holding());
    ASSERT_TRUE(notifier.StartTraced("6 Blocked"));
    EXPECT_EQ(notifier.Wait(20000), 0u);
    // The countdown, then the log step's whole wait for the file, held here for longer.
    EXPECT_GE(GetTickCount() - notifier.Started(), 2000u + 3000u);
  }
  EXPECT_EQ(notifier.Log(), earlier);
  EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 0) << "no action";
  EXPECT_NE(notifier.Folder().ReadFile("relay.txt").find("RelayInclude"), std::string::npos)
      << "the trace was taken";
}

// Another program opens Log.dat for 10 ms of every 12, for reading and without delete sharing, as
// backup, sync and tail tools do; a replace of the log meets it open now and then. Tasks started
// one after another each log their line and perform their action, and none is logged without it.
TEST(NotifierOnWine, ALogOpenedForAMomentAgainAndAgainGetsEveryLineAndEveryAction) {
  Notifier notifier("[Settings]\r\nNotifyTimer=1\r\n");
  notifier.Folder().WriteFile("Log.dat", "");
  const winetest::FileFlicker flicker(notifier.Folder().Path() + "Log.dat", 10, 12);
  ASSERT_TRUE(flicker.Holding());
  constexpr int kTasks = 16;
  for (int i = 0; i < kTasks; ++i) {
    const std::string title = "Task" + std::to_string(i);
    const std::string run = "." + std::to_string(i);
    SCOPED_TRACE(title);
    ASSERT_TRUE(notifier.StartTraced("6 " + title, run));
    ASSERT_EQ(notifier.Wait(30000, run), 0u);
    const std::string log = notifier.Log();
    const std::string line = "]" + title + ">Lock Work Station\r\n";
    size_t lines = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
    const int actions = notifier.TracedCalls("user32.LockWorkStation", run);
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(lines == 1, actions == 1) << "logged exactly when performed";
  }
  EXPECT_TRUE(winetest::FolderEntries(notifier.Folder().Path()).size() > 0);
  for (const std::string& name : winetest::FolderEntries(notifier.Folder().Path())) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left beside the log";
    EXPECT_EQ(name.find(".lock"), std::string::npos) << name << " left beside the log";
  }
}

// Notifier.exe copied into C:\app\<name>\ and started there as the scheduler starts it, through
// the host's shell with the system code page 1252 (LC_ALL=en_US.UTF-8) and Wine's relay trace of
// the action and of the short-name lookup. The shell reaches the folder without spelling its name
// (C:\app holds only it), so the name does not pass through any code page on the way.
class NotifierInFolder {
 public:
  explicit NotifierInFolder(const std::wstring& name) : folder_(L"C:\\app\\" + name + L"\\") {
    CreateDirectoryW(L"C:\\app", nullptr);
    ready_ = CreateDirectoryW(folder_.c_str(), nullptr) &&
             CopyFileW(Wide(winetest::ProgramFolder() + "Notifier.exe").c_str(),
                       (folder_ + L"Notifier.exe").c_str(), FALSE) &&
             Write(L"Settings.dat", "[Settings]\r\nNotifyTimer=2\r\n");
  }
  ~NotifierInFolder() {
    for (const wchar_t* file :
         {L"Notifier.exe", L"Settings.dat", L"Log.dat", L"relay.txt", L"code.txt", L"code.tmp"}) {
      DeleteFileW((folder_ + file).c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }
  NotifierInFolder(const NotifierInFolder&) = delete;
  NotifierInFolder& operator=(const NotifierInFolder&) = delete;

  bool Ready() const { return ready_; }

  // Starts it with the arguments and waits for its end; its exit code, or STILL_ACTIVE.
  DWORD Run(const std::string& arguments) { return Start(arguments) ? Wait() : STILL_ACTIVE; }
  // Starts it with the arguments, through the host's shell; false when it could not be started.
  bool Start(const std::string& arguments) {
    static constexpr char kTraced[] = "user32.LockWorkStation;GetShortPathNameW";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    RegSetValueExA(key, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(kTraced),
                   sizeof kTraced);
    RegCloseKey(key);
    char loader[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
    const std::string apps = UnixPath("C:\\app");
    if (length == 0 || length >= sizeof loader || apps.empty())
      return false;
    std::string command = "Z:\\bin\\sh -c \"cd '" + apps +
                          "' && cd ./*/ && LC_ALL=en_US.UTF-8 WINEDEBUG=+relay '" + loader +
                          "' ./Notifier.exe " + arguments +
                          " 2>relay.txt; echo $? >code.tmp; mv code.tmp code.txt\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION shell{};
    started_ = GetTickCount();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &shell)) {
      return false;
    }
    CloseHandle(shell.hProcess);
    CloseHandle(shell.hThread);
    return true;
  }
  // Waits up to 30 s for the end of the run Start began; its exit code, or STILL_ACTIVE.
  DWORD Wait() {
    if (!WaitFor([this] { return !Read(L"code.txt").empty(); }, 30000))
      return STILL_ACTIVE;
    took_ = GetTickCount() - started_;
    return static_cast<DWORD>(std::stoul("0" + Read(L"code.txt")));
  }
  DWORD Took() const { return took_; }
  const std::wstring& Folder() const { return folder_; }
  std::string Read(const std::wstring& name) const {
    HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return {};
    std::string text;
    char buffer[4096];
    DWORD done = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0)
      text.append(buffer, done);
    CloseHandle(file);
    return text;
  }
  // How often the trace shows a call of the function (from any DLL).
  int TracedCalls(const std::string& function) const {
    std::istringstream trace(Read(L"relay.txt"));
    const std::string call = "." + function + "(";
    int count = 0;
    for (std::string line; std::getline(trace, line);) {
      const size_t at = line.find("Call ");
      if (at != std::string::npos && line.find(call, at) != std::string::npos)
        ++count;
    }
    return count;
  }

 private:
  static std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
  }
  bool Write(const std::wstring& name, const std::string& content) const {
    HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return false;
    DWORD done = 0;
    const bool ok =
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr) &&
        done == content.size();
    return CloseHandle(file) && ok;
  }

  std::wstring folder_;
  bool ready_ = false;
  DWORD started_ = 0;
  DWORD took_ = 0;
};

TEST(NotifierOnWine, InAFolderNamedInGreekChineseOrAccentedLatinItReadsItsSettingsLogsAndActs) {
  struct Row {
    const char* name;
    std::wstring folder;
    bool outsideTheCodePage;  // 1252
  };
  const Row rows[] = {
      {"Greek", L"\u03A9\u03BC\u03AD\u03B3\u03B1", true},
      {"Chinese", L"\u4EFB\u52A1", true},
      {"accented Latin", L"Caf\u00E9 cr\u00E8me", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NotifierInFolder notifier(row.folder);
    ASSERT_TRUE(notifier.Ready());
    ASSERT_EQ(winetest::FolderEntries("C:\\app\\").size(), 1u) << "C:\\app holds only it";
    EXPECT_EQ(notifier.Run("6 \\\"Nightly backup\\\""), 0u)
        << notifier.Read(L"relay.txt").substr(0, 2000);
    // NotifyTimer=2 from Settings.dat beside it, not the default of 10 seconds.
    EXPECT_GE(notifier.Took(), 1900u);
    EXPECT_LT(notifier.Took(), 9000u);
    EXPECT_TRUE(IsLogLine(notifier.Read(L"Log.dat"), "Nightly backup", "Lock Work Station"))
        << notifier.Read(L"Log.dat");
    EXPECT_EQ(notifier.TracedCalls("LockWorkStation"), 1) << "the action followed";
    EXPECT_EQ(notifier.TracedCalls("GetShortPathNameW") > 0, row.outsideTheCodePage)
        << "the short name only where the name has letters outside the code page";
  }
}

// Collects the text of a static control with text, read in UTF-16 (GetWindowTextW).
BOOL CALLBACK FindStaticTextW(HWND child, LPARAM param) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  wchar_t text[1024] = {};
  GetWindowTextW(child, text, 1024);
  if (std::wstring(name) == L"Static" && text[0] != L'\0')
    *reinterpret_cast<std::wstring*>(param) = text;
  return TRUE;
}

// The folder's Greek name is outside the code page 1252, so the executor reads its settings by the
// short name (____~XXX); its report names the folder by the real name all the same.
TEST(NotifierOnWine, TheReportOfUnreadableSettingsInAGreekFolderNamesItByItsRealName) {
  const std::wstring greek = L"\u03A9\u03BC\u03AD\u03B3\u03B1";
  NotifierInFolder notifier(greek);
  ASSERT_TRUE(notifier.Ready());
  ASSERT_EQ(winetest::FolderEntries("C:\\app\\").size(), 1u) << "C:\\app holds only it";
  // Held open for writing, by this process: the executor cannot read it.
  struct Held {
    HANDLE file;
    ~Held() {
      if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    }
  } held{CreateFileW((notifier.Folder() + L"Settings.dat").c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr)};
  ASSERT_NE(held.file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(notifier.Start("5 t -c"));
  HWND box = nullptr;
  for (int i = 0; i < 1000 && !box; ++i) {
    box = FindTopLevel(0, "#32770", "Notifier");
    if (!box)
      Sleep(20);
  }
  ASSERT_NE(box, nullptr) << "no error report";
  std::wstring text;
  EnumChildWindows(box, FindStaticTextW, reinterpret_cast<LPARAM>(&text));
  std::wstring reason;
  for (const char c : SystemText(ERROR_SHARING_VIOLATION))
    reason.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(text, L"Cannot open file \"C:\\app\\" + greek + L"\\Settings.dat\". " + reason + L".");
  EXPECT_EQ(text.find(L'~'), std::wstring::npos) << "no short name in the report";
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Notifier");
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(notifier.Wait(), 217u);
  EXPECT_EQ(notifier.Read(L"Log.dat"), "") << "nothing logged";
}

// The user's real recycle bin, read through the host's shell: its path (under the home folder
// the account database names, not the test runner's HOME) on the first line, then one line per
// entry with its type, size and time, or "absent". Empty when it cannot be read.
std::string RealTrashListing() {
  const ScratchFolder scratch;
  const std::string out = UnixPath(scratch.Path() + "listing.txt");
  if (out.empty() ||
      !RunHost("t=$(getent passwd $(id -u) | cut -d: -f6)/.local/share/Trash; { echo $t; "
               "if [ -e $t ]; then find $t -printf '%P %y %s %T@\\n' | LC_ALL=C sort; "
               "else echo absent; fi; } >'" +
               out + "'")) {
    return {};
  }
  return scratch.ReadFile("listing.txt");
}

TEST(NotifierOnWine, RecycleEmptiesTheTestsOwnRecycleBinThenLogsAndActs) {
  const std::string trash = winetest::TrashFolder();
  ASSERT_FALSE(trash.empty()) << "no XDG_DATA_HOME";
  const std::string realBefore = RealTrashListing();
  ASSERT_FALSE(realBefore.empty());
  const std::string realTrash = realBefore.substr(0, realBefore.find('\n'));
  ASSERT_NE(UnixPath(trash.substr(0, trash.size() - 1)), realTrash)
      << "the test's recycle bin must not be the user's";

  ASSERT_TRUE(winetest::ClearTrashByHand());
  const std::string file = "report-" + std::to_string(GetCurrentProcessId()) + ".txt";
  const std::string other = "photo-" + std::to_string(GetCurrentProcessId()) + ".jpg";
  ASSERT_TRUE(winetest::PutIntoTrash(file));
  ASSERT_TRUE(winetest::PutIntoTrash(other));
  ASSERT_EQ(winetest::FolderEntries(trash + "files\\"), (std::vector<std::string>{other, file}));

  Notifier notifier("[Settings]\r\nNotify=0\r\nNotifyTimer=2\r\nRecycle=1\r\n");
  ASSERT_TRUE(notifier.StartTraced("6 \"Empty the bin\" -c"));
  EXPECT_EQ(notifier.Wait(20000), 0u) << "a crash ends with 5";
  EXPECT_EQ(notifier.TracedCalls("shell32.SHEmptyRecycleBinA"), 1);
  EXPECT_TRUE(winetest::FolderEntries(trash + "files\\").empty());
  EXPECT_TRUE(winetest::FolderEntries(trash + "info\\").empty());
  // The stage went on to the log line and the action.
  EXPECT_TRUE(IsLogLine(notifier.Log(), "Empty the bin", "Lock Work Station")) << notifier.Log();
  EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation"), 1);
  EXPECT_EQ(RealTrashListing(), realBefore) << "the user's recycle bin was touched";
}

TEST(NotifierOnWine, EightTasksFallingDueTogetherEachLogTheirLineAndActOnce) {
  Notifier notifier("[Settings]\r\nNotifyTimer=1\r\n");
  constexpr int kExecutors = 8;
  constexpr int kRounds = 10;
  const std::regex entry("\\[[^\\]\\r\\n]+\\]Task[0-9]-[0-9]>Lock Work Station");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto title = [round](int i) {
      return "Task" + std::to_string(round) + "-" + std::to_string(i);
    };
    auto run = [](int i) { return "." + std::to_string(i); };
    // One executor per task, all started at once on the one Log.dat beside the program.
    for (int i = 0; i < kExecutors; ++i) ASSERT_TRUE(notifier.StartTraced("6 " + title(i), run(i)));
    for (int i = 0; i < kExecutors; ++i) EXPECT_EQ(notifier.Wait(60000, run(i)), 0u) << title(i);
    const std::string log = notifier.Log();
    for (int i = 0; i < kExecutors; ++i) {
      const std::string line = "]" + title(i) + ">Lock Work Station\r\n";
      size_t count = 0;
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
      EXPECT_EQ(count, 1u) << title(i) << " in\n" << log;
      EXPECT_EQ(notifier.TracedCalls("user32.LockWorkStation", run(i)), 1) << title(i);
    }
    // The log is whole: nothing but entries, each ending with CR LF.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    for (size_t from = 0; from < log.size();) {
      const size_t end = log.find("\r\n", from);
      ASSERT_NE(end, std::string::npos);
      EXPECT_TRUE(std::regex_match(log.substr(from, end - from), entry))
          << log.substr(from, end - from);
      from = end + 2;
    }
  }
}

TEST(NotifierOnWine, SettingsHeldOpenForWritingAreReportedThenExit217) {
  Notifier notifier("[Settings]\r\nNotifyTimer=2\r\n");
  const std::string path = notifier.Folder().Path() + "Settings.dat";
  winetest::FileHolder holder(path, "w", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(holder.Holding());
  ASSERT_TRUE(notifier.Start("5 t -c"));
  HWND box = nullptr;
  for (int i = 0; i < 500 && !box; ++i) {
    box = notifier.TopLevel("#32770", "Notifier");
    if (!box)
      Sleep(20);
  }
  ASSERT_NE(box, nullptr) << "no error report";
  std::string text;
  EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text,
            "Cannot open file \"" + path + "\". " + SystemText(ERROR_SHARING_VIOLATION) + ".");
  EXPECT_TRUE(notifier.Running()) << "the report waits for the person";
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(notifier.Wait(5000), 217u);
  EXPECT_EQ(GetFileAttributesA((notifier.Folder().Path() + "Log.dat").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

// The report asks to be topmost and brought to the foreground (MB_TOPMOST, MB_SETFOREGROUND, which
// the native tests check); Wine 8's message box ignores both flags, so only its owner is seen here.
TEST(NotifierOnWine, TheReportOfUnreadableSettingsIsOwnedByNoWindow) {
  Notifier notifier("[Settings]\r\nNotifyTimer=2\r\n");
  const std::string path = notifier.Folder().Path() + "Settings.dat";
  winetest::FileHolder holder(path, "w", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(holder.Holding());
  ASSERT_TRUE(notifier.Start("5 t -c"));
  HWND box = nullptr;
  for (int i = 0; i < 500 && !box; ++i) {
    box = notifier.TopLevel("#32770", "Notifier");
    if (!box)
      Sleep(20);
  }
  ASSERT_NE(box, nullptr) << "no error report";
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "not tied to the hidden application window";
  DWORD_PTR result = 0;
  SendMessageTimeoutA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(notifier.Wait(5000), 217u);
}

// --- Accessibility: the notifier text in any colour scheme, and the screen reader's announcements.

TEST(NotifierOnWine, TheNotifierTextReadsInTheStandardAndInDarkColourSchemes) {
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  const std::string maroon = ColourText(RGB(128, 0, 0));
  struct Row {
    const char* name;
    std::vector<int> elements;  // the system colours the person set before the warning
    std::vector<COLORREF> colours;
    bool designBlack;  // the text keeps the design's black
  };
  const Row rows[] = {
      {"the standard scheme: the design's black text, unchanged", {}, {}, true},
      // As "High Contrast Black" and many dark classic schemes set them.
      {"button face black, button text white: the system's white text",
       {COLOR_BTNFACE, COLOR_BTNTEXT},
       {kBlack, kWhite},
       false},
      {"a dark grey face whose button text does not read on it either: white text",
       {COLOR_BTNFACE, COLOR_BTNTEXT},
       {RGB(64, 64, 64), RGB(48, 48, 48)},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    winetest::ColourScheme scheme(row.elements, row.colours);
    ASSERT_TRUE(row.elements.empty() || scheme.Set());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
    ASSERT_TRUE(notifier.Start("5 Colours -c"));
    ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
    HWND form = notifier.Form();
    const RECT label = WindowRect(GetDlgItem(form, IDC_LBNOTIFIER));
    const RECT bounds = WindowRect(form);
    const RECT frame{bounds.left, bounds.top, bounds.left + design::kFrameWidth, bounds.bottom};
    // Read once the text has been drawn on the panel.
    TextOnScreen seen;
    WaitFor(
        [&] {
          seen = ReadText(label);
          return seen.background == face && seen.contrast >= 4.5 && seen.textPixels > 50;
        },
        3000, 50);
    SCOPED_TRACE("text " + ColourText(seen.text) + " on " + ColourText(seen.background));
    EXPECT_EQ(ColourText(seen.background), ColourText(face)) << "the panel is the button face";
    EXPECT_GE(seen.contrast, 4.5);
    EXPECT_GT(seen.textPixels, 50) << "text, not a stray pixel";
    if (row.designBlack) {
      EXPECT_EQ(ColourText(seen.text), ColourText(kBlack));
    }
    EXPECT_EQ(ColourText(ReadText(frame).background), maroon) << "the frame stays maroon";
    notifier.Click(IDC_BTNCANCEL);
    EXPECT_EQ(notifier.Wait(5000), 0u);
  }
}

// What a screen reader hears: tools/watch_win_events.exe, another process, hooks the live-region
// events of every program out of context, as assistive technology listens, and notes each with the
// text of its window when it arrived and the name the accessibility interface gives its object.
class ScreenReaderStandIn {
 public:
  struct Announcement {
    DWORD time = 0;  // as the raising program stamped it
    DWORD pid = 0;
    std::string className;
    int id = 0;
    std::string text;
    std::string name;
  };

  ScreenReaderStandIn() : watch_(std::in_place, "watch_win_events.exe", "\"" + File() + "\"") {}
  bool Listening() const { return watch_ && watch_->Holding(); }
  // Stops listening (each event that came before is written) and returns what was heard from the
  // process.
  std::vector<Announcement> HeardFrom(DWORD pid) {
    watch_.reset();
    std::vector<Announcement> heard;
    std::istringstream lines(folder_.ReadFile("events.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
      if (fields.size() < 7 || fields[1] != "0x8019")
        continue;
      Announcement a{static_cast<DWORD>(std::stoul(fields[0])),
                     static_cast<DWORD>(std::stoul(fields[2])),
                     fields[3],
                     std::stoi(fields[4]),
                     fields[5],
                     fields[6]};
      if (a.pid == pid)
        heard.push_back(a);
    }
    return heard;
  }

 private:
  std::string File() const { return folder_.Path() + "events.txt"; }
  ScratchFolder folder_;
  std::optional<winetest::HolderProcess> watch_;
};

// Checks one announcement: the notifier label's event, carrying `text`, about `after` ms after
// `shownAt` (within a second).
void ExpectAnnouncement(const ScreenReaderStandIn::Announcement& heard, const std::string& text,
                        DWORD shownAt, DWORD after) {
  EXPECT_EQ(heard.className, "Static");
  EXPECT_EQ(heard.id, IDC_LBNOTIFIER);
  EXPECT_EQ(heard.text, text) << "the label's text when the screen reader asks";
  EXPECT_EQ(heard.name, text) << "the name a screen reader reads";
  // The event is raised as the warning shows; this program notices the showing a poll later.
  const long late = static_cast<long>(heard.time - shownAt) - static_cast<long>(after);
  EXPECT_GE(late, -100) << "announced before its moment";
  EXPECT_LT(late, 1000) << "announced more than a second after its moment";
}

TEST(NotifierOnWine, AScreenReaderHearsTheWarningWhenItAppearsAndAtTenSecondsLeftOnly) {
  struct Row {
    const char* name;
    int notifyTimer;
    const char* arguments;
    std::vector<std::pair<DWORD, int>> expected;  // ms after the warning showed, seconds said
  };
  const Row rows[] = {
      {"NotifyTimer 8: once, as it appears", 8, "9 Heard -c", {{0, 7}}},
      {"NotifyTimer 14: as it appears and at ten seconds left",
       14,
       "9 Heard -c",
       {{0, 13}, {3000, 10}}},
      {"no -c: nothing", 4, "9 Heard", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScreenReaderStandIn reader;
    ASSERT_TRUE(reader.Listening());
    Notifier notifier("[Settings]\r\nNotifyTimer=" + std::to_string(row.notifyTimer) + "\r\n");
    ASSERT_TRUE(notifier.Start(row.arguments));
    DWORD shownAt = 0;
    if (!row.expected.empty()) {
      ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
      shownAt = GetTickCount();
    }
    // The whole countdown, to its end: nothing more is announced, least of all every second.
    EXPECT_EQ(notifier.Wait(static_cast<DWORD>(row.notifyTimer) * 1000 + 10000), 0u);
    const auto heard = reader.HeardFrom(notifier.Pid());
    ASSERT_EQ(heard.size(), row.expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectAnnouncement(heard[i], NotifierText("Power Off", row.expected[i].second), shownAt,
                         row.expected[i].first);
    }
  }
}

TEST(NotifierOnWine, AScreenReaderHearsTheWarningAgainWhenItComesBackAfterDelay) {
  // With NotifyTimer 600 the delayed count of 600 passes it at the very next tick.
  ScreenReaderStandIn reader;
  ASSERT_TRUE(reader.Listening());
  Notifier notifier("[Settings]\r\nNotifyTimer=600\r\n");
  ASSERT_TRUE(notifier.Start("9 Later -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  const DWORD shownAt = GetTickCount();
  // Delay once the label has counted down, so that the text it had is not the one it comes back
  // with.
  ASSERT_TRUE(WaitFor([&] { return notifier.Label() == NotifierText("Power Off", 598); }, 3000));
  notifier.Click(IDC_BTNDELAY);
  ASSERT_GE(notifier.WaitForForm(false, 2000), 0);
  ASSERT_GE(notifier.WaitForForm(true, 5000), 0);
  const DWORD backAt = GetTickCount();
  Sleep(1500);  // nothing more a second after it came back
  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
  const auto heard = reader.HeardFrom(notifier.Pid());
  ASSERT_EQ(heard.size(), 2u);
  ExpectAnnouncement(heard[0], NotifierText("Power Off", 599), shownAt, 0);
  ExpectAnnouncement(heard[1], NotifierText("Power Off", 599), backAt, 0);
}

// Runs only as the tests wine.dpi.96, wine.dpi.144 and wine.dpi.192 (run-at-dpi.sh), in a Wine
// prefix of their own set to that DPI, named by DORMIVO_EXPECT_DPI.
TEST(NotifierDpiOnWine, TheWindowItsFontsAndControlsScaleToTheDpi) {
  const char* wanted = std::getenv("DORMIVO_EXPECT_DPI");
  if (!wanted)
    GTEST_SKIP() << "runs as the wine.dpi.* tests, in a Wine prefix set to the DPI";
  const auto dpi = static_cast<uint32_t>(std::strtoul(wanted, nullptr, 10));
  // This process reads the window back in physical pixels.
  using SetAwareness = BOOL(WINAPI*)(HANDLE);
  const auto setAwareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
  ASSERT_NE(setAwareness, nullptr);
  setAwareness(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));  // per monitor, version 2
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(systemDpi, static_cast<int>(dpi)) << "the prefix is not set to the DPI";

  Notifier notifier("[Settings]\r\nNotifyTimer=30\r\n");
  ASSERT_TRUE(notifier.Start("5 Scaled -c"));
  ASSERT_GE(notifier.WaitForForm(true, 10000), 0);
  HWND form = notifier.Form();
  EXPECT_EQ(AwarenessOf(form), 2) << "per-monitor DPI aware";
  ASSERT_EQ(DpiOf(form), dpi);
  // Read once the buttons are enabled (a disabled button draws its caption greyed) and drawn.
  ASSERT_TRUE(notifier.WaitForButtons(5000));
  Sleep(300);

  const FormLayout layout = LayoutForDpi(dpi);
  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, layout.clientWidth);
  EXPECT_EQ(client.bottom, layout.clientHeight);
  if (dpi == 192) {
    EXPECT_EQ(client.right, 948);
    EXPECT_EQ(client.bottom, 254);
  }
  const RECT bounds = WindowRect(form);
  EXPECT_EQ(bounds.right - bounds.left, layout.clientWidth) << "no border";
  const RECT work = CursorWorkArea();
  EXPECT_EQ(bounds.left, work.left + (work.right - work.left - layout.clientWidth) / 2);
  EXPECT_EQ(bounds.top, work.top + (work.bottom - work.top - layout.clientHeight) / 2);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_TRUE(Same(clip, bounds)) << "the cursor is confined to the scaled window";

  // Every control where the design puts it, scaled: same proportions at every DPI.
  const double factor = dpi / 96.0;
  const design::Control controls[] = {design::kLbNotifier, design::kProgressM, design::kBtnActivate,
                                      design::kBtnDelay, design::kBtnCancel};
  for (const design::Control& c : controls) {
    SCOPED_TRACE(c.name);
    const RECT r = WindowRect(GetDlgItem(form, c.id));
    const platform::Rect expected = layout.Bounds(c);
    EXPECT_EQ(r.left - bounds.left, expected.left);
    EXPECT_EQ(r.top - bounds.top, expected.top);
    EXPECT_EQ(r.right - bounds.left, expected.right);
    EXPECT_EQ(r.bottom - bounds.top, expected.bottom);
    EXPECT_NEAR(r.right - r.left, c.width * factor, 1.0);
    EXPECT_NEAR(r.bottom - r.top, c.height * factor, 1.0);
  }
  // The fonts are scaled too. lbAppName is as wide as its caption in the scaled font...
  const RECT appName = WindowRect(GetDlgItem(form, IDC_LBAPPNAME));
  const int captionWidth = TextWidth("Dormivo", layout.fontHeight);
  EXPECT_EQ(appName.right - appName.left, captionWidth);
  EXPECT_NEAR(captionWidth, TextWidth("Dormivo", design::kFontHeight) * factor, 0.2 * captionWidth);
  // ... and on the screen the bold notifier text and a button's caption are as tall as they are
  // drawn in the scaled fonts (a font left at its 96-DPI size would be half as tall at 200 %).
  const struct {
    const char* name;
    int id;
    std::string text;
    int32_t designHeight;  // at 96 DPI
    int weight;
  } texts[] = {
      {"lbNotifier", IDC_LBNOTIFIER, notifier.Label(), design::kNotifierFontHeight, FW_BOLD},
      {"btnCancel", IDC_BTNCANCEL, design::kBtnCancel.caption, design::kFontHeight, FW_NORMAL},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.name);
    const int onScreen = ScreenInkedRows(WindowRect(GetDlgItem(form, text.id)));
    const int scaled = TextInkedRows(text.text, ScaleToDpi(text.designHeight, dpi), text.weight);
    EXPECT_NEAR(onScreen, scaled, 2) << "rows of text on the screen";
    if (dpi >= 144) {
      const int unscaled = TextInkedRows(text.text, text.designHeight, text.weight);
      EXPECT_GT(scaled, unscaled + 2) << "the scaled font is taller on the screen";
    }
  }

  notifier.Click(IDC_BTNCANCEL);
  EXPECT_EQ(notifier.Wait(5000), 0u);
}

}  // namespace
}  // namespace dormivo
