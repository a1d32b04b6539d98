// The editor in a desktop window.
#include "backends/sdl/platform_sdl.h"
#include "program/program.h"

int main(int, char**) {
  // The machine holds 64 KiB of video memory and lives until the process ends. It is
  // never destroyed by the exit handlers: when the X server goes away, Xlib ends the
  // process from inside its error handler, and tearing SDL down on that dead
  // connection would spin for ever. Orderly exits close the window themselves.
  auto* platform = new SdlPlatform;
  if (!platform->Open()) {
    delete platform;
    return 1;
  }
  RunProgram(*platform);
}
