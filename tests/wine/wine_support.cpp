/*
 * Test helpers for the real Windows layer under Wine: they make and remove scratch folders, start
 * helper processes that hold something, seed and clear Wine's recycle bin, send keys, find
 * windows, and read screen pixels and system colours. UniqueName gives each ScratchFolder and each
 * HolderProcess event its own name. RemoveTree is shared by ScratchFolder's destructor and
 * ClearTrashByHand. A HolderProcess waits at construction until its helper signals ready or exits;
 * its destructor signals release and waits for the exit.
 */
#include "tests/wine/wine_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/warning_colours.h"

namespace dormivo::winetest {
namespace {

// The process id, tick count and per-process counter keep names apart across processes and within
// one tick. For stem "dormivo-", process 1234, tick 5000 and counter 0 this gives
// "dormivo-1234-5000-0".
std::string UniqueName(const char* stem) {
  static std::atomic<unsigned> counter{0};
  return std::string(stem) + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(counter++);
}

// A search among the top-level windows, for FindTopLevel.
struct WindowSearch {
  DWORD pid;
  const char* className;
  const char* title;
  HWND found;
};

// EnumWindows callback. Returning FALSE stops the enumeration, so found keeps the first match in
// enumeration order. A pid of 0 accepts any process, and a null title accepts any text.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if ((search->pid == 0 || pid == search->pid) && std::string(name) == search->className &&
      (!search->title || WindowText(window) == search->title)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Deletes `folder`, which must end in a backslash, with everything in it, depth first. Failures
// are not reported and leave the remains in place.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..")
        continue;
      const std::string path = folder + name;
      // Reparse points are removed as entries and never entered, so removal does not follow a link
      // out of the tree.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(path + "\\");
      } else {
        // Clearing the read-only attribute lets DeleteFileA remove read-only files. A directory
        // link, which DeleteFileA refuses, is then removed with RemoveDirectoryA.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str()))
          RemoveDirectoryA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // This runs after FindClose, and it succeeds only when everything inside has gone.
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string SystemText(DWORD code) {
  char text[512] = {};
  // On failure the buffer stays zeroed and the result is empty.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string result = text;
  // Strips every trailing byte up to space (which covers the CR LF the system appends) and any
  // trailing full stops. "The system cannot find the file specified.\r\n" becomes "The system
  // cannot find the file specified".
  while (!result.empty() &&
         (static_cast<unsigned char>(result.back()) <= 32 || result.back() == '.')) {
    result.pop_back();
  }
  return result;
}

std::string TrashFolder() {
  char data[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("XDG_DATA_HOME", data, sizeof data);
  // GetEnvironmentVariableA returns 0 when the variable is unset, and the needed size when the
  // buffer is too small. Only an absolute Unix path is accepted.
  if (length == 0 || length >= sizeof data || data[0] != '/')
    return {};
  // The Unix path is reached through drive Z:. "/tmp/xdg" becomes "Z:\tmp\xdg\Trash\" once the
  // slashes are turned.
  std::string folder = std::string("Z:") + data + "/Trash/";
  for (char& c : folder) c = c == '/' ? '\\' : c;
  return folder;
}

bool PutIntoTrash(const std::string& name) {
  const std::string trash = TrashFolder();
  if (trash.empty())
    return false;
  const auto write = [](const std::string& path, const std::string& content) {
    // CREATE_NEW fails when the file exists, so a name already in the bin gives false and nothing
    // is overwritten.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return false;
    DWORD written = 0;
    const bool wrote =
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    // The handle is closed even after a failed write. Success needs the whole content written and
    // a clean close.
    return CloseHandle(file) && wrote;
  };
  // The data file is made first, and the info file is skipped when that fails. A failure on the
  // info file leaves the data file behind.
  return write(trash + "files\\" + name, "deleted earlier") &&
         write(trash + "info\\" + name + ".trashinfo",
               "[Trash Info]\nPath=/home/someone/" + name + "\nDeletionDate=2026-12-01T10:00:00\n");
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..")
      names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Sorting is by byte value, so case matters: "B" comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

bool ClearTrashByHand() {
  const std::string trash = TrashFolder();
  if (trash.empty())
    return false;
  // Each part is cleared and then listed again. The first part that still has entries returns
  // false before the next part is touched.
  for (const char* part : {"files\\", "info\\"}) {
    const std::string folder = trash + part;
    for (const std::string& name : FolderEntries(folder)) {
      const std::string path = folder + name;
      // Whatever DeleteFileA cannot delete is taken for a folder and removed as a tree.
      if (!DeleteFileA(path.c_str()))
        RemoveTree(path + "\\");
    }
    if (!FolderEntries(folder).empty())
      return false;
  }
  return true;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // With no backslash, rfind gives npos and npos + 1 wraps to 0, so the result is empty.
  // "C:\tests\run.exe" gives "C:\tests\".
  return folder.substr(0, folder.rfind('\\') + 1);
}

ScratchFolder::ScratchFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA's result ends in a backslash, so the name joins it directly and path_ ends in one
  // too.
  path_ = std::string(temp) + UniqueName("dormivo-") + "\\";
  // CreateDirectoryA fails on an existing folder, so a name clash throws instead of sharing a
  // folder.
  if (!CreateDirectoryA(path_.c_str(), nullptr)) {
    throw std::runtime_error("cannot create " + path_);
  }
}

ScratchFolder::~ScratchFolder() {
  RemoveTree(path_);
}

void ScratchFolder::WriteFile(const std::string& name, const std::string& content) const {
  // Binary mode writes the bytes as given, so "\n" does not become "\r\n". An existing file is
  // overwritten.
  std::ofstream out(path_ + name, std::ios::binary);
  out << content;
}

std::string ScratchFolder::ReadFile(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

HolderProcess::HolderProcess(const std::string& tool, const std::string& arguments) {
  const std::string readyName = UniqueName("dormivo-ready-");
  const std::string releaseName = UniqueName("dormivo-release-");
  // Manual-reset events that start unsignalled. Their names go on the helper's command line so the
  // helper can open them.
  ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  std::string command =
      "\"" + ProgramFolder() + tool + "\" " + arguments + " " + readyName + " " + releaseName;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    // When the process cannot start, process_ stays zeroed, so Kill and the destructor skip it and
    // holding_ stays false.
    return;
  }
  // Waiting on the process as well means a helper that exits before signalling ready ends the wait
  // at once, not after 30 seconds.
  HANDLE waits[2] = {ready_, process_.hProcess};
  // Only the ready event at index 0 counts as holding; an early exit, a timeout or a failed wait
  // leave holding_ false. When both are signalled, the lower index, ready, is reported.
  holding_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

void HolderProcess::Kill() {
  if (process_.hProcess) {
    // Waiting makes sure the hold has gone before Kill returns. The handles stay open for the
    // destructor to close.
    TerminateProcess(process_.hProcess, 9);
    WaitForSingleObject(process_.hProcess, 30000);
  }
  holding_ = false;
}

HolderProcess::~HolderProcess() {
  // Release lets the helper let go and exit by itself. After Kill it changes nothing.
  if (release_)
    SetEvent(release_);
  if (process_.hProcess) {
    WaitForSingleObject(process_.hProcess, 30000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  if (ready_)
    CloseHandle(ready_);
  if (release_)
    CloseHandle(release_);
}

DWORD RunProcess(const std::string& commandLine, DWORD timeoutMs) {
  std::string command = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return static_cast<DWORD>(-1);
  }
  // Stays (DWORD)-1 when the wait times out, so an overrun is reported like a failure to start.
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

bool WaitFor(const std::function<bool()>& condition, DWORD ms, DWORD pollMs) {
  const DWORD from = GetTickCount();
  while (!condition()) {
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count. The
    // condition is tried before the time is checked, so it gets one try even when ms is 0.
    if (GetTickCount() - from >= ms)
      return false;
    Sleep(pollMs);
  }
  return true;
}

void Press(WORD key, WORD modifier) {
  std::vector<INPUT> inputs;
  const auto add = [&inputs](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  // Press('S', VK_CONTROL) sends Ctrl down, S down, S up, Ctrl up. Without a modifier only the two
  // key events go.
  if (modifier)
    add(modifier, false);
  add(key, false);
  add(key, true);
  if (modifier)
    add(modifier, true);
  // All events go in one SendInput call, so other input cannot come between them.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::string WindowText(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

HWND FindTopLevel(DWORD pid, const char* className, const char* title) {
  WindowSearch search{pid, className, title, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<COLORREF> ScreenPixels(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  std::vector<COLORREF> pixels;
  // An empty or inverted rectangle gives no pixels and touches no device context.
  if (width <= 0 || height <= 0)
    return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bitmap is deselected before GetDIBits, which needs a bitmap that is not selected into a
  // device context.
  SelectObject(memory, previous);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
  // Anything short of all rows counts as failure and gives an empty result.
  if (GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS) ==
      height) {
    for (uint32_t bgr : bits)  // 0x00RRGGBB in memory order B, G, R
      pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

TextOnScreen ReadText(const RECT& rect) {
  // std::map keeps colours in COLORREF order, which decides the ties below.
  std::map<COLORREF, int> counts;
  for (COLORREF pixel : ScreenPixels(rect)) ++counts[pixel];
  TextOnScreen seen;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    // Strictly greater, so among colours with the same count the lowest COLORREF stays the
    // background.
    if (count > most) {
      most = count;
      seen.background = colour;
    }
  }
  for (const auto& [colour, count] : counts) {
    const double contrast = ContrastRatio(colour, seen.background);
    // Starting at 1.0 and needing more, a single-colour rectangle keeps text 0 and textPixels 0,
    // since a colour against itself has contrast 1.
    if (contrast > seen.contrast) {
      seen.contrast = contrast;
      seen.text = colour;
      seen.textPixels = count;
    }
  }
  return seen;
}

std::string ColourText(COLORREF colour) {
  char text[16];
  // RGB(255, 128, 0) gives "#FF8000". Seven characters and the terminator fit the buffer.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

ColourScheme::ColourScheme(std::vector<int> elements, std::vector<COLORREF> colours)
    : elements_(std::move(elements)) {
  // The current colours are read before anything changes, so Restore can put them back.
  for (int element : elements_) saved_.push_back(GetSysColor(element));
  // Mismatched lengths skip SetSysColors entirely and leave set_ false, so nothing is restored
  // later.
  set_ = elements_.size() == colours.size() &&
         SetSysColors(static_cast<int>(elements_.size()), elements_.data(), colours.data());
}

void ColourScheme::Restore() {
  if (set_)
    SetSysColors(static_cast<int>(elements_.size()), elements_.data(), saved_.data());
  // Cleared after restoring, so the saved colours are put back at most once.
  set_ = false;
}

}  // namespace dormivo::winetest
