// grfedit-script SCRIPT: the editor, headless, driven by an input script.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "backends/script/platform_script.h"
#include "program/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: grfedit-script SCRIPT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "grfedit-script: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptLine> lines;
  std::string error;
  if (!ParseScript(text.str(), &lines, &error)) {
    std::fprintf(stderr, "grfedit-script: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  // The machine lives for the whole run; the program ends the process itself.
  auto* machine = new ScriptPlatform(std::move(lines));
  RunProgram(*machine);
}
