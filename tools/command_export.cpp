// grftool export: the bank, or one sprite, as an indexed PNG.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "png_image.h"
#include "sheet_layout.h"
#include "tool_files.h"

namespace {

// The help text and the error message for --scale spell out this limit as 32, so all three must
// change together.
constexpr int LargestScale = 32;

const char ExportHelp[] =
    "usage: grftool export FILE.GRF OUT.png [--scale N] [--sprite SPRITE | --labels]\n"
    "\n"
    "Writes the bank as one indexed PNG sheet laid out like the file menu's preview:\n"
    "7 rows of up to 9 sprites, sprite ROW,COLUMN at x = 21 (COLUMN - 1), y = 24 (ROW - 1),\n"
    "189 x 168 pixels. The pixels between and beside the sprite cells hold the highest\n"
    "index that no sprite uses (255 for files the editor makes), shown in a colour that\n"
    "no sprite colour has (magenta, else cyan, yellow, green, ...), so that the cells\n"
    "stand out; import warns about anything drawn there. With --sprite only that\n"
    "sprite (T01..T34, G1/1..G2/4 as the editor labels them, or ROW,COLUMN), 20 x 23\n"
    "pixels. The PNG's palette is otherwise the file's 256 entries in order, each\n"
    "6-bit component v written as (v << 2) | (v >> 4); pixel values are those of the\n"
    "file. --scale N (1..32) repeats each pixel N x N. --labels draws each sprite's\n"
    "label under its cell, in black, on a taller sheet (189 x 210, a row pitch of 30).\n"
    "\n"
    "grftool import reads such a PNG back without loss. The PNG is written under a\n"
    "temporary name and renamed over OUT.png once whole; a sprite file, or a name\n"
    "ending in .GRF or .BAK, is never written over.\n";

}   // namespace

int RunExport(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  // A parse error comes before the help request: "--help --bogus" reports the unknown option.
  if (!ParseArguments(words, {"--labels"}, {"--scale", "--sprite"}, &arguments, &problem)) {
    return ShowHelp(ExportHelp, problem);
  }
  if (arguments.Help) return ShowHelp(ExportHelp, "");
  if (arguments.Files.size() != 2) return ShowHelp(ExportHelp, "export takes a sprite file and a PNG name");
  const std::string& source = arguments.Files[0];
  const std::string& target = arguments.Files[1];
  // A name shorter than four characters gives an empty ending, which fails the .png test below.
  // Lower case lets "OUT.PNG" pass, and the cast to unsigned char is needed because tolower is
  // undefined for negative values.
  std::string ending = target.size() >= 4 ? target.substr(target.size() - 4) : std::string();
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A sheet written under any other name (FILE.GRF above all) could replace a file
  // that is no picture. (A pipe, device or folder is refused below for what it is.)
  std::error_code statusError;
  // symlink_status looks at a link itself and not at what it points to, so a link counts as an
  // ordinary name here and must end in .png like a regular or new file.
  const auto kind = std::filesystem::symlink_status(target, statusError).type();
  const bool special = !statusError && kind != std::filesystem::file_type::not_found &&
                       kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::symlink;
  if (ending != ".png" && !special) {
    return ShowHelp(ExportHelp, "the PNG's name must end in .png, not \"" + target + "\"");
  }

  int scale = 1;
  if (const std::string* text = OptionValue(arguments, "--scale")) {
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "4x" leaves end on the x and is
    // refused. A number too large for long comes back as the largest long, which the upper limit
    // catches.
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || value < 1 || value > LargestScale) {
      return ShowHelp(ExportHelp, "--scale takes a whole number 1..32, not \"" + *text + "\"");
    }
    scale = static_cast<int>(value);
  }
  // -1 stands for the whole bank; the tests of sprite below and the call to DrawSheet rely on it.
  int sprite = -1;
  if (const std::string* text = OptionValue(arguments, "--sprite")) {
    int row = 0;
    int column = 0;
    if (!ParseSlot(*text, &row, &column, &problem)) return ShowHelp(ExportHelp, problem);
    sprite = BankIndex(row, column);
  }

  const bool labels = HasFlag(arguments, "--labels");
  if (labels && sprite >= 0) return ShowHelp(ExportHelp, "--labels goes with the whole bank, not with --sprite");

  // Static keeps the decoded file off the stack; it also outlives the call, so two exports must
  // not run at once.
  static DecodedSpriteFile decoded;
  int status = ExitOk;
  // On failure the loader's status becomes the command's exit code. Faults listed in Problems are
  // only warned about, and the export goes on.
  if (!LoadWholeSpriteFile(source, &decoded, &status)) return status;
  // The sheet shows what the editor would show; what it cannot carry is said aloud.
  for (const std::string& line : decoded.Problems) ReportWarning(source, line);
  if (!decoded.Problems.empty()) {
    ReportWarning(source, "a sheet cannot carry these faults; importing it back writes a valid file");
  }

  int width = 0;
  int height = 0;
  bool gapUnused = false;
  const uint8_t gap = SheetGapIndex(decoded.Contents, &gapUnused);
  // The last argument is false for a single sprite, because its picture has no space between cells
  // to mark.
  std::vector<RgbColour> colours = SheetColoursOf(decoded.Contents, gap, gapUnused && sprite < 0);
  std::vector<uint8_t> pixels;
  if (labels) {
    // Labels need a pixel value of their own besides the one for the gaps, hence two free ones.
    // Drawn in a value some sprite uses, they could not be told from sprite pixels.
    const std::vector<uint8_t> free = FreeSheetIndices(decoded.Contents);
    if (free.size() < 2) {
      return ReportFailure(source, "its sprites use every pixel value but one: none is left for the labels",
                           ExitProblems);
    }
    // This changes only the PNG's palette, not the decoded file, and no sprite pixel turns black
    // because none has this value. It must come after the palette is built and before the PNG is
    // written.
    colours[free[1]] = {0, 0, 0};
    pixels = DrawLabelledSheet(decoded.Contents, gap, free[1]);
    width = SheetWidth;
    height = LabelledSheetHeight;
  } else {
    // DrawSheet sets width and height itself, since they depend on whether one sprite or the bank
    // is drawn; the labelled branch sets them by hand.
    pixels = DrawSheet(decoded.Contents, sprite, gap, &width, &height);
  }
  // Scaling repeats whole pixels and keeps their index values. At --scale 4 the 189 x 168 sheet
  // becomes 756 x 672, and the sizes passed to the writer must be multiplied in the same way to
  // match this buffer.
  const std::vector<uint8_t> scaled = ScalePixels(pixels, width, height, scale);
  std::string error;
  if (!WriteIndexedPng(target, width * scale, height * scale, scaled, colours, &error)) {
    return ReportFailure(target, error, ExitCannotRead);
  }
  // Printed only once the PNG is written, so a failed export leaves no success line.
  std::printf("%s: %d x %d pixels, %s, 256 colours\n", PrintableText(target).c_str(), width * scale, height * scale,
              sprite < 0 ? "42 sprites" : "one sprite");
  return ExitOk;
}
