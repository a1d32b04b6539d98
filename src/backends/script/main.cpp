// grfedit-script SCRIPT: the editor, headless, driven by an input script.

#include <cstdio>
#include <string>
#include <vector>

#include "backends/script/platform_script.h"
#include "machine/host_files.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {
const char Usage[] = "usage: grfedit-script SCRIPT [FOLDER | FILE.GRF]";
const char About[] =
    "The editor without a window: plays the input script SCRIPT (one command a line:\n"
    "mouse, raw, motion, press, release, click, key, type, wait, shot, dump, close,\n"
    "answer, title, fail; see the README) on a virtual clock and writes the\n"
    "screenshots and dumps it asks for. It runs in FOLDER, or in the folder of\n"
    "FILE.GRF with that file selected, or in the current folder. Exit status: 0 at\n"
    "the end of the script or QUIT, 2 for a script that cannot be read or parsed,\n"
    "3 for a question the script gives no answer to.\n";

// Reads the whole script once, line by line, to reject a malformed line before
// anything runs; the run reads it again as it plays.
bool CheckScript(std::FILE* script, std::string* error) {
  ScriptParser parser;
  std::vector<ScriptLine> lines;
  std::string raw;
  while (ReadScriptLine(script, &raw)) {
    if (!parser.ParseLine(raw, &lines, error)) return false;
    lines.clear();
  }
  if (std::ferror(script)) {
    *error = "cannot be read to its end";
    return false;
  }
  if (std::fseek(script, 0, SEEK_SET) != 0) {
    *error = "cannot be read again";
    return false;
  }
  return true;
}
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
  std::string error;
  std::FILE* script = OpenOrdinaryFileToRead(command.Operands[0], &error);
  if (!script) {
    std::fprintf(stderr, "grfedit-script: cannot read %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  if (!CheckScript(script, &error)) {
    std::fprintf(stderr, "grfedit-script: %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  if (command.Operands.size() > 1 && !EnterStartPath("grfedit-script", command.Operands[1])) return 2;
  // The machine and the script live for the whole run; the program ends the
  // process itself.
  auto* machine = new ScriptPlatform(script);
  RunProgram(*machine);
}
