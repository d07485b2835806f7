/*
 * Shows a log file in a window with a toolbar, a virtual list of rows and a status bar; it polls
 * the file for changes and saves the rows as CSV or prints them. Create registers the class,
 * builds the children, applies the DPI, sizes the window, loads the model and starts the poll
 * timer. Run then pumps messages until WM_DESTROY posts the quit message. Proc passes each message
 * to Handle on the object stored at WM_NCCREATE. Measures are given at 96 DPI and rescaled by
 * ApplyDpi; the list fetches each cell's text through OnGetDispInfo.
 */
#include "viewer/win32/log_view_window.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/ansi_text_win32.h"
#include "platform/win32/dpi_win32.h"
#include "resources/logview_resource.h"
#include "storage/JvLogFile.h"
#include "storage/file_util.h"
#include "viewer/csv.h"
#include "viewer/print_layout.h"
#include "viewer/win32/gdi_report.h"

namespace dormivo::viewer {
namespace {

constexpr uint32_t kDesignDpi = 96;
constexpr const char* kColumns[] = {"Date-Time", "Event", "Command / Description"};
constexpr char kCaptionSuffix[] = " - Dormivo log viewer";
constexpr char kMessageCaption[] = "Dormivo log viewer";
constexpr UINT_PTR kPollTimer = 1;

// MulDiv rounds to nearest: at 144 DPI, 160 becomes 240 and 11 becomes 17.
int Scale(int value, uint32_t dpi) {
  return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The system's message font, at `dpi` (the system gives it at the system DPI).
HFONT CreateMessageFont(uint32_t dpi) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTA font{};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
    // The system gives the height at its own DPI; this moves it to the window's. -12 at a system
    // DPI of 96 becomes -18 at 144.
    font.lfHeight =
        MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(platform::SystemDpi()));
  } else {
    // A negative height asks for a character height of 11 design pixels, scaled.
    font.lfHeight = -Scale(11, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, "Tahoma", LF_FACESIZE);
  }
  return CreateFontIndirectA(&font);
}

// The system's standard toolbar images (STD_FILESAVE, STD_PRINT, ...) in an image list of their
// own, in cells of 16 or 24 pixels. A toolbar keeps the standard strips it was once given and cuts
// a later one in the cells of the earlier, so each list is made by a toolbar of its own, never
// shown, whose image size is set before it gets its one strip; the list is copied out of it.
HIMAGELIST StandardImages(HINSTANCE instance, HWND parent, bool large) {
  HWND maker = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, 0, 0,
                               0, parent, nullptr, instance, nullptr);
  if (!maker)
    return nullptr;
  // A toolbar needs this before it takes bitmaps or buttons, so it knows the TBBUTTON layout in
  // use.
  SendMessageA(maker, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  const int size = large ? 24 : 16;
  SendMessageA(maker, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
  TBADDBITMAP standard{HINST_COMMCTRL,
                       static_cast<UINT_PTR>(large ? IDB_STD_LARGE_COLOR : IDB_STD_SMALL_COLOR)};
  HIMAGELIST images = nullptr;
  // TB_ADDBITMAP returns the first new image's index, or -1 on failure, which leaves the result
  // null.
  if (SendMessageA(maker, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard)) >= 0) {
    // The list belongs to the maker, which is destroyed below, hence the copy.
    if (auto made = reinterpret_cast<HIMAGELIST>(SendMessageA(maker, TB_GETIMAGELIST, 0, 0)))
      images = ImageList_Duplicate(made);
  }
  DestroyWindow(maker);  // with the list it made
  return images;
}

// Copies at most size - 1 bytes and always terminates: "abcdef" into a buffer of 4 gives "abc". A
// null buffer or a size of zero or less is left alone.
void CopyText(std::string_view text, char* buffer, int size) {
  if (!buffer || size <= 0)
    return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

LogViewWindow::LogViewWindow(HINSTANCE instance, platform::FileSystem& files,
                             platform::ClockLocale& clock, std::string logPath)
    : instance_(instance), files_(files), clock_(clock), model_(files, clock, std::move(logPath)) {
  // Registers the list view and bar classes that CreateChildren needs before any child is made.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  // May be null, in which case Run skips accelerator translation.
  accelerators_ = LoadAcceleratorsA(instance_, MAKEINTRESOURCEA(IDA_LOGVIEW));
}

LogViewWindow::~LogViewWindow() {
  // Destroying here goes through WM_NCDESTROY, which clears window_. A window already destroyed
  // has left window_ null.
  if (window_)
    DestroyWindow(window_);
  if (font_)
    DeleteObject(font_);
  // The toolbar went with the window; the list it showed was this window's to destroy.
  if (images_)
    ImageList_Destroy(images_);
}

uint32_t LogViewWindow::Dpi() const {
  return platform::WindowDpi(window_);
}

bool LogViewWindow::Create(int showCommand) {
  const HICON icon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_LOGVIEW));
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Proc finds the object through the pointer passed as CreateWindowExA's last argument.
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);

  const std::string caption = model_.Path() + kCaptionSuffix;
  window_ = CreateWindowExA(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, kDesignWidth, kDesignHeight, nullptr,
                            nullptr, instance_, this);
  if (!window_)
    return false;
  CreateChildren();
  // ApplyDpi sets dpi_, which the size below is scaled by.
  ApplyDpi(Dpi());
  // The first size, for the DPI of the monitor the window starts on, within its work area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor))
    work = monitor.rcWork;
  // Capping at the work area keeps work.right - width at or above work.left, which the std::clamp
  // below requires; the same holds for the height.
  const int width = std::min(Scale(kDesignWidth, dpi_), static_cast<int>(work.right - work.left));
  const int height = std::min(Scale(kDesignHeight, dpi_), static_cast<int>(work.bottom - work.top));
  RECT bounds{};
  GetWindowRect(window_, &bounds);
  // Pulls the default position back inside the work area, so the window does not hang over an
  // edge.
  const int left = std::clamp(static_cast<int>(bounds.left), static_cast<int>(work.left),
                              static_cast<int>(work.right) - width);
  const int top = std::clamp(static_cast<int>(bounds.top), static_cast<int>(work.top),
                             static_cast<int>(work.bottom) - height);
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The model is loaded only once the window is laid out. The rows are shown and the timer started
  // after that, so the first tick checks a loaded model.
  model_.Reload();
  ShowRows();
  SetTimer(window_, kPollTimer, kPollMs, nullptr);
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  return true;
}

int LogViewWindow::Run() {
  MSG msg;
  while (true) {
    const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA returns 0 for WM_QUIT, whose wParam is PostQuitMessage's code. It returns -1 on
    // failure, which ends the loop with 1.
    if (result == 0)
      return static_cast<int>(msg.wParam);
    if (result == -1)
      return 1;
    // A translated accelerator reaches window_ as WM_COMMAND and must not also be dispatched as a
    // key.
    if (accelerators_ && TranslateAcceleratorA(window_, accelerators_, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void LogViewWindow::CreateChildren() {
  toolbar_ = CreateWindowExA(
      0, TOOLBARCLASSNAMEA, nullptr,
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
      window_, reinterpret_cast<HMENU>(IDC_TOOLBAR), instance_, nullptr);
  SendMessageA(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // With mixed buttons, text shows beside an image only on buttons with BTNS_SHOWTEXT, which
  // ApplyToolbarImages sets on each.
  SendMessageA(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);

  status_ =
      CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                      0, window_, reinterpret_cast<HMENU>(IDC_STATUS), instance_, nullptr);

  // LVS_OWNERDATA makes the list keep only a count, which ShowRows sets. It asks for each visible
  // cell through LVN_GETDISPINFOA.
  list_ =
      CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, nullptr,
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                          LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                      0, 0, 0, 0, window_, reinterpret_cast<HMENU>(IDC_LIST), instance_, nullptr);
  ListView_SetExtendedListViewStyle(list_,
                                    LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(kColumns[i]);
    // Design widths; ApplyDpi replaces them with scaled ones.
    column.cx = kColumnWidths[i];
    column.iSubItem = i;
    SendMessageA(list_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&column));
  }
  SetFocus(list_);
}

void LogViewWindow::ApplyDpi(uint32_t dpi) {
  dpi_ = dpi;
  HFONT font = CreateMessageFont(dpi);
  // The new font reaches every child before the old one is deleted, so no child is left with a
  // deleted font.
  for (HWND child : {toolbar_, list_, status_})
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_)
    DeleteObject(font_);
  font_ = font;

  ApplyToolbarImages(dpi);

  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), Scale(kColumnWidths[i], dpi));
  // New font and images change the toolbar's height, so the children are placed again and the
  // status parts are measured anew.
  Layout();
  ShowStatus();
}

void LogViewWindow::ApplyToolbarImages(uint32_t dpi) {
  // The system's Save and Print images, large from 150 % on, and their names beside them.
  while (SendMessageA(toolbar_, TB_BUTTONCOUNT, 0, 0) > 0)
    SendMessageA(toolbar_, TB_DELETEBUTTON, 0, 0);
  // 144 DPI is 150 % of 96, the point from which the 24-pixel images are used.
  HIMAGELIST images = StandardImages(instance_, window_, dpi >= 144);
  // The toolbar takes the new list's image size; the list it gives back is the previous one.
  auto previous = reinterpret_cast<HIMAGELIST>(
      SendMessageA(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
  // The previous list is the one images_ held. It is skipped when null, as on the first call, or
  // when it is the same list.
  if (previous && previous != images)
    ImageList_Destroy(previous);
  images_ = images;
  TBBUTTON buttons[2] = {};
  const char* names[2] = {"Save", "Print"};
  const int kImages[2] = {STD_FILESAVE, STD_PRINT};
  const int commands[2] = {IDM_SAVE, IDM_PRINT};
  for (int i = 0; i < 2; ++i) {
    // Without a list, the buttons show their names alone.
    buttons[i].iBitmap = images ? kImages[i] : I_IMAGENONE;
    buttons[i].idCommand = commands[i];
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // A string pointer in iString is taken as the button's text, read as ANSI through
    // TB_ADDBUTTONSA.
    buttons[i].iString = reinterpret_cast<INT_PTR>(names[i]);
  }
  SendMessageA(toolbar_, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
  SendMessageA(toolbar_, TB_AUTOSIZE, 0, 0);
}

void LogViewWindow::Layout() {
  // WM_SIZE can arrive during CreateWindowExA, before the children exist.
  if (!window_ || !list_)
    return;
  // The toolbar and status bar place themselves at the top and bottom, and the list fills the
  // space between. With a client 600 high, a toolbar 30 and a status bar 22, the list goes at 30
  // with height 548.
  SendMessageA(toolbar_, TB_AUTOSIZE, 0, 0);
  SendMessageA(status_, WM_SIZE, 0, 0);
  RECT client{};
  GetClientRect(window_, &client);
  RECT bar{};
  GetWindowRect(toolbar_, &bar);
  RECT status{};
  GetWindowRect(status_, &status);
  const int top = bar.bottom - bar.top;
  const int bottom = client.bottom - (status.bottom - status.top);
  // max keeps the height at 0 when the window is shorter than both bars.
  SetWindowPos(list_, nullptr, 0, top, client.right, std::max(0, bottom - top),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void LogViewWindow::ShowRows() {
  const int count = model_.RowCount();
  SendMessageA(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
  // Scrolls to the last row, so the end of the log is in view.
  if (count > 0)
    SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
  // With owner data the list cannot tell that rows it already shows have changed. Invalidating
  // makes it ask for their text again.
  InvalidateRect(list_, nullptr, FALSE);
  ShowStatus();
}

void LogViewWindow::ShowStatus() {
  const std::string entries = model_.EntryText();
  const std::string time = model_.FileTimeText();
  // The first part as wide as its text (the count, or what keeps the log from being read).
  int width = Scale(160, dpi_);
  // Starts at 160 design pixels and widens to the text plus 16 when that is longer. It measures
  // with font_, the font the status bar shows.
  if (HDC dc = GetDC(status_)) {
    HGDIOBJ previous = SelectObject(dc, font_);
    SIZE extent{};
    if (GetTextExtentPoint32A(dc, entries.c_str(), static_cast<int>(entries.size()), &extent))
      width = std::max(width, static_cast<int>(extent.cx) + Scale(16, dpi_));
    SelectObject(dc, previous);
    ReleaseDC(status_, dc);
  }
  // -1 makes the second part reach the right edge.
  const int parts[2] = {width, -1};
  SendMessageA(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(entries.c_str()));
  SendMessageA(status_, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(time.c_str()));
}

void LogViewWindow::OnGetDispInfo(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  // Requests without text, or for rows outside the model, are left untouched.
  if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || item.iItem >= model_.RowCount())
    return;
  const LogRow row = model_.Row(item.iItem);
  switch (item.iSubItem) {
    case 0:
      CopyText(row.time, item.pszText, item.cchTextMax);
      break;
    case 1:
      CopyText(row.event, item.pszText, item.cchTextMax);
      break;
    case 2:
      CopyText(row.description, item.pszText, item.cchTextMax);
      break;
    default:
      // An unknown column gets an empty string.
      CopyText({}, item.pszText, item.cchTextMax);
      break;
  }
}

void LogViewWindow::Save() {
  // Starts as the suggested name and receives the chosen path.
  char path[MAX_PATH] = "Log.csv";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // Filters are name and pattern pairs ended by an empty string, hence the embedded nulls.
  dialog.lpstrFilter = "CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrDefExt = "csv";
  // OFN_NOCHANGEDIR leaves the process's current directory as it was.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A cancel or a dialog failure returns without writing.
  if (!GetSaveFileNameA(&dialog))
    return;
  // The rows shown are the ones saved.
  const WriteResult result = WriteCsvFile(files_, path, model_.Records());
  if (!result.ok)
    ShowError(result.message);
}

void LogViewWindow::Print() {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // The window says itself when there is no printer (PD_NOWARNING keeps the dialog from saying
  // it too).
  dialog.Flags =
      PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING;
  if (!PrintDlgA(&dialog)) {
    // After a plain cancel the error is 0, and nothing is shown.
    const DWORD error = CommDlgExtendedError();
    if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES)
      ShowError("There is no printer to print the log on.");
    else if (error != 0)
      ShowError("The print dialog failed (error " + std::to_string(error) + ").");
    return;
  }
  HDC printer = dialog.hDC;
  // PD_RETURNDC makes the dialog hand back the printer's device context.
  if (printer) {
    platform::Win32AnsiText ansi;
    const GdiReport report(printer);
    platform::SystemTime now;
    clock_.GetLocalTime(&now);
    const TJvLogRecordList& records = model_.Records();
    // The heading carries the log's path and the local time of printing.
    const PrintLayout layout(records, PrintHeading{model_.Path(), LogTimeText(now, clock_)},
                             report.Setup(records, PrintableArea(printer)), report.Measurer(),
                             ansi);
    DWORD error = 0;
    // A print cancelled with ERROR_CANCELLED is not reported.
    if (!PrintDocument(printer, model_.Path(), layout, report, &error) &&
        error != ERROR_CANCELLED) {
      ShowError("Cannot print \"" + model_.Path() + "\". " + SysErrorMessage(files_, error));
    }
    DeleteDC(printer);
  }
  // The dialog allocated these global blocks; they are freed on every path after it succeeded.
  if (dialog.hDevMode)
    GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames)
    GlobalFree(dialog.hDevNames);
}

void LogViewWindow::ShowError(const std::string& text) {
  MessageBoxA(window_, text.c_str(), kMessageCaption, MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK LogViewWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the object passed to CreateWindowExA. It is stored for later messages, and
  // window_ is set because CreateWindowExA has not yet returned.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    reinterpret_cast<LogViewWindow*>(create->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<LogViewWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no object and get the default handling.
  if (!self)
    return DefWindowProcA(window, message, wParam, lParam);
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    // Nothing may unwind through the system's window code; an unexpected failure is shown.
    self->ShowError("The log viewer met an unexpected error.");
    return 0;
  }
}

LRESULT LogViewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_SETFOCUS:
      if (list_)
        SetFocus(list_);
      return 0;
    case WM_TIMER:
      // Other timers are ignored. The rows are shown anew only when the model reports a change.
      if (wParam == kPollTimer && model_.CheckForChange())
        ShowRows();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_SAVE:
          Save();
          return 0;
        case IDM_PRINT:
          Print();
          return 0;
        case IDM_RELOAD:
          model_.Reload();
          ShowRows();
          return 0;
        default:
          break;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == list_ && header->code == LVN_GETDISPINFOA) {
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return 0;
      }
      break;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI, or the setting changed: laid out anew at the
      // system's suggested place and size.
      ApplyDpi(HIWORD(wParam));
      // The DPI comes from HIWORD of wParam. The rectangle in lParam is applied after the font,
      // images and columns have been rescaled.
      if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window_, kPollTimer);
      // The quit message makes Run return 0.
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      // window_ is cleared so the destructor does not destroy the window again. The local copy
      // still passes this last message on.
      HWND window = window_;
      window_ = nullptr;
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      break;
  }
  // Unhandled messages, including unknown commands and other notifications, get the default
  // handling.
  return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace dormivo::viewer
