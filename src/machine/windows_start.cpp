// What every Windows program does before main: its standard streams carry bytes as
// they are (no CR added before each LF), as on every other system; and a window
// program started from a console writes its messages (--help, errors) there.
// Linked into each program itself (cmake/windows.cmake), not through a library.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

bool HasStream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A window program has no streams of its own; those of the console it was started
// from serve, where there is one.
void UseParentConsole() {
  if (HasStream(STD_OUTPUT_HANDLE) || HasStream(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* ignored = nullptr;
  ignored = std::freopen("CONOUT$", "w", stdout);
  ignored = std::freopen("CONOUT$", "w", stderr);
  (void)ignored;
}

const bool Started = [] {
  UseParentConsole();
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}   // namespace
