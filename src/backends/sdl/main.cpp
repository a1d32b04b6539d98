// The editor in a desktop window.
#include <cstdio>
#include <cstring>
#include <string>

#include "backends/sdl/platform_sdl.h"
#include "program/program.h"
#include "program/user_folder.h"

int main(int argc, char** argv) {
  // The desktop entry starts `grfedit --user-folder`: the editor then works in the
  // user's own sprite folder rather than the folder the desktop happened to start it
  // in. Started from a terminal, it works in the current folder.
  if (argc == 2 && std::strcmp(argv[1], "--user-folder") == 0) {
    std::string error;
    if (!EnterUserFolder(UserFolderPath(), InstalledSamplesFolder(), &error)) {
      std::fprintf(stderr, "grfedit: %s; working in the current folder\n", error.c_str());
    }
  }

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
