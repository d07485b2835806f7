// A second Windows process that opens a file for a moment again and again, as backup, sync,
// indexing and tail tools do, for the tests of the log step beside such a tool.
//   flicker_file <path> <hold ms> <period ms> <ready event> <release event>
// Opens the file for reading, sharing reading and writing but not deletion, keeps it open for
// <hold ms> of every <period ms>, and goes on until the release event (120 s at most). Signals the
// ready event after its first open. Exits 0, or 2 when the file could never be opened; prints how
// many times it held the file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: flicker_file path hold-ms period-ms ready-event release-event\n");
    return 1;
  }
  const DWORD hold = static_cast<DWORD>(std::atoi(argv[2]));
  const DWORD period = static_cast<DWORD>(std::atoi(argv[3]));
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[4]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[5]);
  const DWORD start = GetTickCount();
  long held = 0;
  while (GetTickCount() - start < 120000) {
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      if (held++ == 0 && ready)
        SetEvent(ready);
      Sleep(hold);
      CloseHandle(file);
    }
    if (release && WaitForSingleObject(release, period > hold ? period - hold : 0) == WAIT_OBJECT_0)
      break;
  }
  std::printf("flicker_file: held %s %ld times\n", argv[1], held);
  return held > 0 ? 0 : 2;
}
