// grftool info: is the file a sprite file, and what is in it.

#include <cstdio>
#include <set>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "tool_files.h"

namespace {

// Checks one sprite file and prints what it holds, without changing it. RunInfo reads the bytes,
// has them decoded, prints each problem, and hands the contents to ShowContents only when the
// decoder marks them complete. ShowContents prints the colours and each sprite's values, and the
// count it returns decides how the closing line is worded. Problems decide the exit status; pixel
// values beyond 15 only bring warnings.
const char InfoHelp[] =
    "usage: grftool info FILE.GRF\n"
    "\n"
    "Checks that FILE.GRF is a sprite file: 21031 bytes, the signature \"VASKSPR\", the\n"
    "header 19, 22 (width - 1, height - 1) in each of the 42 sprites and palette\n"
    "components within 0..63. Each problem is one line starting \"problem:\". Then shows\n"
    "the 16 sprite colours (R G B, 0..63) and, for each sprite (the editor's label and\n"
    "ROW,COLUMN), the colour values it uses, or that it is blank (all one colour).\n"
    "Pixel values beyond 15, which the editor cannot draw with (files made elsewhere\n"
    "hold them), are each warned about on a line starting \"warning:\"; the file is not\n"
    "changed.\n"
    "\n"
    "Exit status: 0 a valid sprite file, 1 a file with problems, 2 a file that cannot\n"
    "be read.\n";

// Shows the colours and each sprite's values; returns how many sprites use values
// beyond the 16 sprite colours.
int ShowContents(const SpriteFileContents& contents) {
  std::printf("sprite colours (R G B):\n");
  for (int i = 0; i <= 15; i++) {
    const PaletteEntry& entry = contents.Colours[i];
    std::printf("  %2d: %2u %2u %2u\n", i, entry.R, entry.G, entry.B);
  }
  std::printf("sprites (label (ROW,COLUMN): colour values used):\n");
  int blank = 0;
  // Warnings gather here while the table prints, so they follow it as one block instead of
  // breaking up the sprite lines.
  std::string beyond;
  int beyondCount = 0;
  for (int k = 0; k < SpriteCount; k++) {
    std::set<int> used;
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) used.insert(SpritePixel(contents.Sprites[k], x, y));
    }
    const std::string name = SpriteName(k);
    std::printf("  %s:", name.c_str());
    // The set is sorted and without repeats, so its last value is the highest, and it is never
    // empty because every pixel of the sprite went in. A sprite using 0, 3 and 200 gets a warning
    // that lists only 200.
    if (*used.rbegin() > 15) {
      beyondCount++;
      beyond.append("warning: ").append(name).append(" uses pixel values beyond the 16 sprite colours:");
      for (int value : used)
        if (value > 15) beyond.append(" ").append(std::to_string(value));
      beyond.append("\n");
    }
    // A blank sprite may have been counted above as well: one filled with 200 prints "blank (all
    // 200)" and still has its warning.
    if (used.size() == 1) {
      blank++;
      std::printf(" blank (all %d)\n", *used.begin());
      continue;
    }
    for (int value : used) std::printf(" %d", value);
    std::printf("\n");
  }
  std::printf("%d of %d sprites blank\n", blank, SpriteCount);
  std::fputs(beyond.c_str(), stdout);
  return beyondCount;
}

}   // namespace

int RunInfo(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {}, {}, &arguments, &problem)) return ShowHelp(InfoHelp, problem);
  if (arguments.Help) return ShowHelp(InfoHelp, "");
  if (arguments.Files.size() != 1) return ShowHelp(InfoHelp, "info takes one sprite file");
  const std::string& path = arguments.Files[0];
  const std::string name = PrintableText(path);

  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, &bytes, &error)) return ReportFailure(path, "cannot be read: " + error, ExitCannotRead);
  // An empty vector's data() may be null, so an empty file is passed as a real pointer with size
  // 0.
  static const uint8_t NoBytes[1] = {0};
  static DecodedSpriteFile decoded;
  DecodeSpriteFile(bytes.empty() ? NoBytes : bytes.data(), bytes.size(), &decoded);

  std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
  for (const std::string& line : decoded.Problems) std::printf("problem: %s\n", line.c_str());
  // Contents can be complete and still have problems: they are shown, yet the status is
  // ExitProblems. Incomplete contents skip the table and count as 0.
  const int beyond = decoded.Complete ? ShowContents(decoded.Contents) : 0;
  if (decoded.Problems.empty()) {
    if (beyond == 0) {
      std::printf("%s: a valid sprite file\n", name.c_str());
    } else {
      std::printf(
          "%s: a valid sprite file, with a warning: %d %s pixel values beyond 15, which the editor "
          "cannot draw with (grftool import --nearest maps a sheet of it to the 16 sprite colours)\n",
          name.c_str(), beyond, beyond == 1 ? "sprite uses" : "sprites use");
    }
    return ExitOk;
  }
  std::printf("%s: %zu problem%s\n", name.c_str(), decoded.Problems.size(), decoded.Problems.size() == 1 ? "" : "s");
  return ExitProblems;
}
