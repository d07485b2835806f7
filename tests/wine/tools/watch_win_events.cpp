// A second Windows process that listens to other programs as a screen reader does: an
// accessibility event hook out of context (SetWinEventHook with WINEVENT_OUTOFCONTEXT) for the
// live-region event of every other process, for the tests of the warning's announcements.
//   watch_win_events <output file> <ready event> <release event>
// Hooks EVENT_OBJECT_LIVEREGIONCHANGED, signals the ready event, and until the release event is
// signalled (180 s at most) appends one line per event to the output file, fields separated by
// TAB:
//   <event time in ms> <event in hex> <process id> <window class> <control id> <window text>
//   <accessible name>
// The event time is the one the raising program stamped (GetTickCount's clock); the window text is
// read when the event arrives, and the name is what the system's accessibility interface
// (AccessibleObjectFromEvent) gives a screen reader for the event's object. Exits 0, or 2 when the
// hook or the file could not be had.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

using FromEvent = HRESULT(WINAPI*)(HWND, DWORD, DWORD, IAccessible**, VARIANT*);
FromEvent fromEvent = nullptr;

std::string Narrow(const wchar_t* text) {
  char narrow[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

// The name of the event's object, as a screen reader asks for it.
std::string AccessibleName(HWND window, LONG object, LONG child) {
  IAccessible* accessible = nullptr;
  VARIANT childId;
  VariantInit(&childId);
  if (!fromEvent ||
      FAILED(fromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                       &childId)) ||
      !accessible) {
    return "<none>";
  }
  BSTR name = nullptr;
  std::string result = "<none>";
  if (accessible->get_accName(childId, &name) == S_OK && name) {
    result = Narrow(name);
    SysFreeString(name);
  }
  accessible->Release();
  VariantClear(&childId);
  return result;
}

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD time) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  char head[128];
  std::snprintf(head, sizeof head, "%lu\t0x%lX\t%lu\t", static_cast<unsigned long>(time),
                static_cast<unsigned long>(event), static_cast<unsigned long>(pid));
  const std::string line = std::string(head) + className + "\t" +
                           std::to_string(GetDlgCtrlID(window)) + "\t" + text + "\t" +
                           AccessibleName(window, object, child) + "\r\n";
  DWORD written = 0;
  WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: watch_win_events output-file ready-event release-event\n");
    return 1;
  }
  CoInitialize(nullptr);
  fromEvent = reinterpret_cast<FromEvent>(reinterpret_cast<void*>(
      GetProcAddress(LoadLibraryA("oleacc.dll"), "AccessibleObjectFromEvent")));
  output = CreateFileA(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                      OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (output == INVALID_HANDLE_VALUE || !hook) {
    std::fprintf(stderr, "watch_win_events: cannot watch: %lu\n", GetLastError());
    return 2;
  }
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
  if (ready)
    SetEvent(ready);
  // The hook's events arrive as messages of this thread.
  const DWORD until = GetTickCount() + 180000;
  while (release) {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(until - now) <= 0)
      break;
    const DWORD woke = MsgWaitForMultipleObjects(1, &release, FALSE, until - now, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1)
      break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Events that came in before the release are written before the program ends.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  UnhookWinEvent(hook);
  CloseHandle(output);
  CoUninitialize();
  return 0;
}
