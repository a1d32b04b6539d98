// grfedit-script SCRIPT: the editor, headless, driven by an input script.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "backends/script/platform_script.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {
const char Usage[] = "usage: grfedit-script SCRIPT [FOLDER | FILE.GRF]";
const char About[] =
    "The editor without a window: plays the input script SCRIPT (one command a line:\n"
    "mouse, raw, motion, press, release, click, key, type, wait, shot, dump, close,\n"
    "title, fail; see the README) on a virtual clock and writes the screenshots and\n"
    "dumps it asks for. It runs in FOLDER, or in the folder of FILE.GRF with that\n"
    "file selected, or in the current folder. Exit status: 0 at the end of the\n"
    "script or QUIT, 2 for a script that cannot be read or parsed.\n";
}   // namespace

int main(int argc, char** argv) {
  CommandLine command;
  if (!ParseCommandLine("grfedit-script", std::vector<std::string>(argv + 1, argv + argc), Usage, About, 2, {},
                        &command))
    return command.ExitStatus;
  if (command.Operands.empty()) {
    std::fprintf(stderr, "grfedit-script: no script given (see 'grfedit-script --help')\n");
    return 2;
  }
  const std::string& script = command.Operands[0];
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "grfedit-script: cannot read %s\n", script.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptLine> lines;
  std::string error;
  if (!ParseScript(text.str(), &lines, &error)) {
    std::fprintf(stderr, "grfedit-script: %s: %s\n", script.c_str(), error.c_str());
    return 2;
  }
  if (command.Operands.size() > 1 && !EnterStartPath("grfedit-script", command.Operands[1])) return 2;
  // The machine lives for the whole run; the program ends the process itself.
  auto* machine = new ScriptPlatform(std::move(lines));
  RunProgram(*machine);
}
