// grfedit-script SCRIPT: the editor, headless, driven by an input script.

#include <cstdio>
#include <memory>
#include <string>

#include "backends/script/platform_script.h"
#include "machine/host_files.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {
// Far beyond any script a person or a test writes; a longer "script" is some
// other file given by mistake (or /dev/zero), not something to read to its end.
constexpr size_t LargestScript = size_t{64} << 20;
const char Usage[] = "usage: grfedit-script SCRIPT [FOLDER | FILE.GRF]";
const char About[] =
    "The editor without a window: plays the input script SCRIPT (one command a line:\n"
    "mouse, raw, motion, press, release, click, key, type, wait, shot, dump, close,\n"
    "answer, title, fail; see the README) on a virtual clock and writes the\n"
    "screenshots and dumps it asks for. It runs in FOLDER, or in the folder of\n"
    "FILE.GRF with that file selected, or in the current folder. Exit status: 0 at\n"
    "the end of the script or QUIT, 2 for a script that cannot be read or parsed,\n"
    "3 for a question the script gives no answer to.\n";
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
  const std::string name = PrintableText(command.Operands[0]);
  // Only an ordinary file: a folder is no empty script, and a pipe or device is
  // refused at once rather than read without end.
  std::string text;
  std::string error;
  if (!ReadOrdinaryFile(command.Operands[0], LargestScript, &text, &error)) {
    std::fprintf(stderr, "grfedit-script: cannot read %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  std::vector<ScriptLine> lines;
  if (!ParseScript(text, &lines, &error)) {
    std::fprintf(stderr, "grfedit-script: %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  if (command.Operands.size() > 1 && !EnterStartPath("grfedit-script", command.Operands[1])) return 2;
  // The machine lives for the whole run; the program ends the process itself.
  auto* machine = new ScriptPlatform(std::move(lines));
  RunProgram(*machine);
}
