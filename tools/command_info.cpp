// grftool info: is the file a sprite file, and what is in it.

#include <cstdio>
#include <set>

#include "arguments.h"
#include "commands.h"
#include "tool_files.h"

namespace {

const char InfoHelp[] =
    "usage: grftool info FILE.GRF\n"
    "\n"
    "Checks that FILE.GRF is a sprite file: 21031 bytes, the signature \"VASKSPR\", the\n"
    "header 19, 22 (width - 1, height - 1) in each of the 42 sprites and palette\n"
    "components within 0..63. Each problem is one line starting \"problem:\". Then shows\n"
    "the 16 sprite colours (R G B, 0..63) and, for each sprite (ROW,COLUMN), the colour\n"
    "values it uses, or that it is blank (all one colour).\n"
    "\n"
    "Exit status: 0 a valid sprite file, 1 a file with problems, 2 a file that cannot\n"
    "be read.\n";

void ShowContents(const SpriteFileContents& contents) {
  std::printf("sprite colours (R G B):\n");
  for (int i = 0; i <= 15; i++) {
    const PaletteEntry& entry = contents.Colours[i];
    std::printf("  %2d: %2u %2u %2u\n", i, entry.R, entry.G, entry.B);
  }
  std::printf("sprites (ROW,COLUMN: colour values used):\n");
  int blank = 0;
  for (int k = 0; k < SpriteCount; k++) {
    std::set<int> used;
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) used.insert(SpritePixel(contents.Sprites[k], x, y));
    }
    int row = 0;
    int column = 0;
    BankSlotOf(k, &row, &column);
    std::printf("  %d,%d:", row, column);
    if (used.size() == 1) {
      blank++;
      std::printf(" blank (all %d)\n", *used.begin());
      continue;
    }
    for (int value : used) std::printf(" %d", value);
    std::printf("\n");
  }
  std::printf("%d of %d sprites blank\n", blank, SpriteCount);
}

}   // namespace

int RunInfo(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {}, {}, &arguments, &problem)) return ShowHelp(InfoHelp, problem);
  if (arguments.Help) return ShowHelp(InfoHelp, "");
  if (arguments.Files.size() != 1) return ShowHelp(InfoHelp, "info takes one sprite file");
  const std::string& path = arguments.Files[0];

  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, &bytes, &error)) return ReportFailure(path, "cannot be read: " + error, ExitCannotRead);
  static const uint8_t NoBytes[1] = {0};
  static DecodedSpriteFile decoded;
  DecodeSpriteFile(bytes.empty() ? NoBytes : bytes.data(), bytes.size(), &decoded);

  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  for (const std::string& line : decoded.Problems) std::printf("problem: %s\n", line.c_str());
  if (decoded.Complete) ShowContents(decoded.Contents);
  if (decoded.Problems.empty()) {
    std::printf("%s: a valid sprite file\n", path.c_str());
    return ExitOk;
  }
  std::printf("%s: %zu problem%s\n", path.c_str(), decoded.Problems.size(), decoded.Problems.size() == 1 ? "" : "s");
  return ExitProblems;
}
