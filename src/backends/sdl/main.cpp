// The editor in a desktop window.
#include <cstdio>
#include <string>
#include <vector>

#include "backends/sdl/platform_sdl.h"
#include "program/command_line.h"
#include "program/program.h"
#include "program/user_folder.h"

namespace {
const char Usage[] = "usage: grfedit [--user-folder] [FOLDER | FILE.GRF]";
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
  const std::vector<ProgramOption> own = {
      {"--user-folder", "without FOLDER or FILE.GRF, work in the user's sprite folder"}};
  if (!ParseCommandLine("grfedit", std::vector<std::string>(argv + 1, argv + argc), Usage, About, 1, own, &line))
    return line.ExitStatus;
  if (!line.Operands.empty()) {
    // Started from a file manager, the user sees no stderr: the refusal is shown in
    // a box as well.
    std::string refusal;
    if (!EnterStartPath("grfedit", line.Operands[0], &refusal)) {
      ShowMessageWithoutWindow(refusal);
      return 2;
    }
  } else if (line.Has("--user-folder")) {
    // The desktop entry starts `grfedit --user-folder`: the editor then works in the
    // user's own sprite folder rather than the folder the desktop happened to start it
    // in. Started from a terminal, it works in the current folder.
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
