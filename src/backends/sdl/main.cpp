// The editor in a desktop window.
#include <string>
#include <vector>

#include "backends/sdl/platform_sdl.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {
const char Usage[] = "usage: grfedit [FOLDER | FILE.GRF]";
const char About[] =
    "The sprite and palette editor for .GRF sprite files, in a window. It runs in\n"
    "FOLDER, or in the folder of FILE.GRF with that file loaded, or in the current\n"
    "folder; the menu lists the sprite files there (names in any letter case).\n"
    "Window keys: Alt+Enter or F11 fullscreen, Ctrl+F11 4:3 or square pixels,\n"
    "Ctrl+F10 releases the mouse, PrintScreen saves SCREENnn.PNG; in the editor\n"
    "Ctrl+Z undoes, Ctrl+Y or Ctrl+Shift+Z redoes.\n";
}   // namespace

int main(int argc, char** argv) {
  CommandLine line;
  if (!ParseCommandLine("grfedit", std::vector<std::string>(argv + 1, argv + argc), Usage, About, 1, &line))
    return line.ExitStatus;
  if (!line.Operands.empty() && !EnterStartPath("grfedit", line.Operands[0])) return 2;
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
