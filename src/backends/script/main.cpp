// grfedit-script SCRIPT: the editor, headless, driven by an input script.

#include <cstdio>
#include <memory>
#include <string>

#include "backends/script/platform_script.h"
#include "machine/host_files.h"
#include "program/program.h"

namespace {
// Far beyond any script a person or a test writes; a longer "script" is some
// other file given by mistake (or /dev/zero), not something to read to its end.
constexpr size_t LargestScript = size_t{64} << 20;
}   // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: grfedit-script SCRIPT\n");
    return 2;
  }
  const std::string name = PrintableText(argv[1]);
  // Only an ordinary file: a folder is no empty script, and a pipe or device is
  // refused at once rather than read without end.
  std::string text;
  std::string error;
  if (!ReadOrdinaryFile(argv[1], LargestScript, &text, &error)) {
    std::fprintf(stderr, "grfedit-script: cannot read %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  std::vector<ScriptLine> lines;
  if (!ParseScript(text, &lines, &error)) {
    std::fprintf(stderr, "grfedit-script: %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  // The machine lives for the whole run; the program ends the process itself.
  auto* machine = new ScriptPlatform(std::move(lines));
  RunProgram(*machine);
}
