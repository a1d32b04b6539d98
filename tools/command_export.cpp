// grftool export: the bank, or one sprite, as an indexed PNG.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "arguments.h"
#include "commands.h"
#include "png_image.h"
#include "sheet_layout.h"
#include "tool_files.h"

namespace {

constexpr int LargestScale = 32;

const char ExportHelp[] =
    "usage: grftool export FILE.GRF OUT.png [--scale N] [--sprite ROW,COLUMN]\n"
    "\n"
    "Writes the bank as one indexed PNG sheet laid out like the file menu's preview:\n"
    "7 rows of up to 9 sprites, sprite ROW,COLUMN at x = 21 (COLUMN - 1), y = 24 (ROW - 1),\n"
    "189 x 168 pixels; the free pixels and the spare slots hold index 0. With --sprite\n"
    "only that sprite, 20 x 23 pixels. The PNG's palette is the file's 256 entries in\n"
    "order, each 6-bit component v written as (v << 2) | (v >> 4); pixel values are\n"
    "those of the file. --scale N (1..32) repeats each pixel N x N.\n"
    "\n"
    "grftool import reads such a PNG back without loss.\n";

std::vector<RgbColour> PngColoursOf(const SpriteFileContents& contents) {
  std::vector<RgbColour> colours(256);
  for (int i = 0; i <= 255; i++) {
    colours[i] = {ExpandComponent(contents.Colours[i].R), ExpandComponent(contents.Colours[i].G),
                  ExpandComponent(contents.Colours[i].B)};
  }
  return colours;
}

}   // namespace

int RunExport(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {}, {"--scale", "--sprite"}, &arguments, &problem)) return ShowHelp(ExportHelp, problem);
  if (arguments.Help) return ShowHelp(ExportHelp, "");
  if (arguments.Files.size() != 2) return ShowHelp(ExportHelp, "export takes a sprite file and a PNG name");
  const std::string& source = arguments.Files[0];
  const std::string& target = arguments.Files[1];
  std::string ending = target.size() >= 4 ? target.substr(target.size() - 4) : std::string();
  for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A sheet written under any other name (FILE.GRF above all) could replace a file
  // that is no picture. (A pipe, device or folder is refused below for what it is.)
  std::error_code statusError;
  const auto kind = std::filesystem::symlink_status(target, statusError).type();
  const bool special = !statusError && kind != std::filesystem::file_type::not_found &&
                       kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::symlink;
  if (ending != ".png" && !special) {
    return ShowHelp(ExportHelp, "the PNG's name must end in .png, not \"" + target + "\"");
  }

  int scale = 1;
  if (const std::string* text = OptionValue(arguments, "--scale")) {
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || value < 1 || value > LargestScale) {
      return ShowHelp(ExportHelp, "--scale takes a whole number 1..32, not \"" + *text + "\"");
    }
    scale = static_cast<int>(value);
  }
  int sprite = -1;
  if (const std::string* text = OptionValue(arguments, "--sprite")) {
    int row = 0;
    int column = 0;
    if (!ParseSlot(*text, &row, &column, &problem)) return ShowHelp(ExportHelp, problem);
    sprite = BankIndex(row, column);
  }

  static DecodedSpriteFile decoded;
  int status = ExitOk;
  if (!LoadWholeSpriteFile(source, &decoded, &status)) return status;
  // The sheet shows what the editor would show; what it cannot carry is said aloud.
  for (const std::string& line : decoded.Problems) ReportWarning(source, line);
  if (!decoded.Problems.empty()) {
    ReportWarning(source, "a sheet cannot carry these faults; importing it back writes a valid file");
  }

  int width = 0;
  int height = 0;
  const std::vector<uint8_t> pixels = DrawSheet(decoded.Contents, sprite, &width, &height);
  const std::vector<uint8_t> scaled = ScalePixels(pixels, width, height, scale);
  std::string error;
  if (!WriteIndexedPng(target, width * scale, height * scale, scaled, PngColoursOf(decoded.Contents), &error)) {
    return ReportFailure(target, "cannot be written: " + error, ExitCannotRead);
  }
  std::printf("%s: %d x %d pixels, %s, 256 colours\n", target.c_str(), width * scale, height * scale,
              sprite < 0 ? "42 sprites" : "one sprite");
  return ExitOk;
}
