// grftool: checks sprite files, turns them into PNG sheets and GIMP palettes and
// back, and makes new ones, through the same reader and save as the editor.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "tool_files.h"

#ifndef GRF_VERSION
#define GRF_VERSION "1.0"
#endif

namespace {

const char Usage[] =
    "usage: grftool COMMAND ...\n"
    "\n"
    "  info FILE.GRF                      check a sprite file and show what it holds\n"
    "  export FILE.GRF OUT.png            the bank (or one sprite) as an indexed PNG\n"
    "  import SHEET.png FILE.GRF          a PNG sheet (or one sprite) back into a sprite file\n"
    "  palette FILE.GRF OUT.gpl           the sprite colours as a GIMP palette\n"
    "  palette FILE.GRF --from IN.gpl     set the sprite colours from a GIMP palette\n"
    "  new NAME.GRF                       a new sprite file, as \"NEW FILE\" saves it\n"
    "\n"
    "Sprite file names are those the editor lists, BASE.GRF with the extension in any\n"
    "letter case. Sprites are named as the editor labels them (T01..T34, G1/1..G2/4)\n"
    "or by ROW,COLUMN in the bank.\n"
    "\n"
    "grftool --version shows the version; grftool COMMAND --help tells more about a\n"
    "command. Exit status: 0 done, 1 the file has problems or\n"
    "the input does not fit (nothing written), 2 a file cannot be read or written or the\n"
    "command line is wrong.\n";

struct Command {
  const char* Name;
  int (*Run)(const std::vector<std::string>&);
};

const Command Commands[] = {
    {"info", RunInfo}, {"export", RunExport}, {"import", RunImport}, {"palette", RunPalette}, {"new", RunNew},
};

}   // namespace

int ShowHelp(const char* help, const std::string& problem) {
  if (problem.empty()) {
    std::fputs(help, stdout);
    return ExitOk;
  }
  // A mistake on the command line is one line and where to read more, not the
  // whole help. The help's first line names the command: "usage: grftool import ...".
  std::string command;
  const char* words = std::strstr(help, "grftool ");
  if (words) {
    words += 8;
    while (*words >= 'a' && *words <= 'z') command += *words++;
  }
  std::fprintf(stderr, "grftool: %s\nsee 'grftool %s--help'\n", PrintableText(problem).c_str(),
               command.empty() ? "" : (command + " ").c_str());
  return ExitCannotRead;
}

int main(int argc, char** argv) {
  if (argc < 2) return ShowHelp(Usage, "no command given");
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") return ShowHelp(Usage, "");
  if (name == "--version") {
    std::printf("grftool %s\n", GRF_VERSION);
    return ExitOk;
  }
  std::vector<std::string> words(argv + 2, argv + argc);
  std::vector<std::string> names;
  for (const Command& command : Commands) {
    if (name == command.Name) return command.Run(words);
    names.push_back(command.Name);
  }
  const std::string nearest = NearestWord(name, names);
  return ShowHelp(Usage,
                  "unknown command \"" + name + "\"" + (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
}
