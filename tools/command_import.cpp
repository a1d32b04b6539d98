// grftool import: a PNG sheet, or one sprite, back into a sprite file. Everything
// is checked before anything is written; the file is then saved as the editor's
// "SAVE" does, with the previous version kept as BASE.BAK.

#include <cstdio>
#include <cstring>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "png_image.h"
#include "sheet_reading.h"
#include "tool_files.h"

namespace {

const char ImportHelp[] =
    "usage: grftool import SHEET.png FILE.GRF [--palette-from FILE2.GRF | --palette-from-png]\n"
    "                      [--nearest] [--sprite ROW,COLUMN]\n"
    "\n"
    "Reads a PNG laid out as grftool export writes it (189 x 168, or 20 x 23 with\n"
    "--sprite, or either scaled by a whole number up to 32) into FILE.GRF.\n"
    "\n"
    "The file's palette is that of FILE2.GRF with --palette-from, else that of\n"
    "FILE.GRF. Colour numbers never change silently. An indexed PNG keeps its indices\n"
    "as pixel values where its palette agrees with the file's at every index the\n"
    "sheet uses (paint programs often reorder or trim the palette). Otherwise each\n"
    "colour it uses is mapped to the entry of 0..15 that has exactly that colour, and\n"
    "grftool says how many colours were renumbered; colours in none of them are\n"
    "refused. The file's palette is kept.\n"
    "\n"
    "--palette-from-png keeps the indices whatever the palettes hold and makes the\n"
    "PNG's palette the file's (each component brought back to 6 bits; entries the PNG\n"
    "lacks keep what they had); so does an import into a FILE.GRF that does not exist\n"
    "yet, without --palette-from. An RGB PNG, or any PNG with --nearest, has every\n"
    "colour mapped to the nearest of entries 0..15, and grftool says how many pixels\n"
    "changed. --sprite replaces that one sprite and keeps the rest of FILE.GRF.\n"
    "Pixels outside the 42 sprites are not read.\n"
    "\n"
    "A PNG that does not fit (wrong size, uneven scaling, indices its palette lacks,\n"
    "transparent pixels) is refused and nothing is written. FILE.GRF is written as the\n"
    "editor's SAVE writes it: the previous file becomes FILE.BAK.\n";

}   // namespace

int RunImport(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {"--nearest", "--palette-from-png"}, {"--palette-from", "--sprite"}, &arguments,
                      &problem)) {
    return ShowHelp(ImportHelp, problem);
  }
  if (arguments.Help) return ShowHelp(ImportHelp, "");
  if (arguments.Files.size() != 2) return ShowHelp(ImportHelp, "import takes a PNG and a sprite file name");
  const std::string& sheetPath = arguments.Files[0];
  const std::string& target = arguments.Files[1];
  if (!CheckSpriteFileName(target, &problem)) return ReportFailure(target, problem, ExitCannotRead);
  int sprite = -1;
  if (const std::string* text = OptionValue(arguments, "--sprite")) {
    int row = 0;
    int column = 0;
    if (!ParseSlot(*text, &row, &column, &problem)) return ShowHelp(ImportHelp, problem);
    sprite = BankIndex(row, column);
  }
  const std::string* paletteFrom = OptionValue(arguments, "--palette-from");
  const bool paletteFromPng = HasFlag(arguments, "--palette-from-png");
  if (paletteFromPng && (paletteFrom || HasFlag(arguments, "--nearest")))
    return ShowHelp(ImportHelp, "--palette-from-png goes with neither --palette-from nor --nearest");

  // The size tells the scale; anything else is not a sheet grftool can read. It is
  // checked on the PNG's header, before a pixel is read or a buffer made.
  auto sizeFits = [&](int width, int height) { return SheetScaleOf(width, height, sprite) > 0; };
  PngImage image;
  std::string error;
  if (!ReadPngImage(sheetPath, &image, &error, sizeFits) && !image.SizeRefused) {
    return ReportFailure(sheetPath, "cannot be read: " + error, ExitCannotRead);
  }
  if (image.SizeRefused) {
    return ReportFailure(sheetPath, SheetSizeRefusal(image.Width, image.Height, sprite), ExitProblems);
  }
  const int scale = SheetScaleOf(image.Width, image.Height, sprite);

  // What the file starts from: itself if it exists, else a new file.
  static DecodedSpriteFile existing;
  static DecodedSpriteFile paletteSource;
  int status = ExitOk;
  const bool replacing = FileExists(target);
  if (replacing) {
    if (!LoadWholeSpriteFile(target, &existing, &status)) {
      ReportFailure(target, "is replaced only when it is a whole sprite file; move it away first", status);
      return status;
    }
    for (const std::string& line : existing.Problems) ReportWarning(target, line);
  } else {
    MakeNewFileContents(&existing.Contents);
  }
  static SpriteFileContents result;
  result = existing.Contents;
  const PaletteEntry* palette = result.Colours;
  if (paletteFrom) {
    if (!LoadWholeSpriteFile(*paletteFrom, &paletteSource, &status)) return status;
    palette = paletteSource.Contents.Colours;
  }
  const bool nearest = HasFlag(arguments, "--nearest") || !image.Indexed;
  // Indices kept and the PNG's palette taken, as asked, or where there is no
  // file's palette for them to agree with.
  const bool takePngPalette = !nearest && (paletteFromPng || (!replacing && !paletteFrom));

  SheetReading reading;
  const bool fits = ReadSheet(image, scale, SheetRules{sprite, palette, nearest, takePngPalette}, &result, &reading);
  for (size_t i = 0; i < reading.Refusals.size(); i++) {
    std::string reason = reading.Refusals[i];
    if (reading.ColoursMissing && i + 1 == reading.Refusals.size()) {
      reason += "; --nearest maps each to the nearest entry, --palette-from-png takes the PNG's palette";
    }
    ReportFailure(sheetPath, reason, ExitProblems);
  }
  const bool checkedAgainstFile = reading.CheckedAgainstPalette;
  const int renumberedCount = reading.RenumberedCount;
  const std::string& renumbered = reading.Renumbered;
  const int changed = reading.ChangedPixels;

  if (!fits) {
    std::fprintf(stderr, "grftool: %s: nothing written\n", PrintableText(target).c_str());
    return ExitProblems;
  }

  std::string paletteNote;
  if (paletteFrom) {
    std::memcpy(result.Colours, paletteSource.Contents.Colours, sizeof result.Colours);
    paletteNote = "palette from " + *paletteFrom;
  } else if (checkedAgainstFile) {
    paletteNote = "palette kept";
  } else if (!nearest) {
    const int count = static_cast<int>(image.Colours.size());
    for (int i = 0; i < count && i <= 255; i++) {
      result.Colours[i] = {ReduceComponent(image.Colours[i].R), ReduceComponent(image.Colours[i].G),
                           ReduceComponent(image.Colours[i].B)};
    }
    paletteNote = "palette entries 0.." + std::to_string(count - 1) + " from the PNG";
    if (count < 256) {
      paletteNote +=
          ", " + std::to_string(count) + "..255 kept from " + (replacing ? "the file" : "a new file's palette");
    }
  } else {
    paletteNote = replacing ? "palette kept" : "a new file's palette";
  }

  if (!SaveSpriteFileAt(target, result)) return ExitCannotRead;
  std::printf("%s: %s from %s%s; %s%s\n", target.c_str(), sprite < 0 ? "42 sprites" : "one sprite", sheetPath.c_str(),
              scale > 1 ? (" (scale " + std::to_string(scale) + ")").c_str() : "", paletteNote.c_str(),
              replacing ? "; the previous version is now the .BAK" : "");
  if (checkedAgainstFile) {
    if (renumberedCount) {
      std::printf(
          "the PNG's palette differs from the file's: %d %s renumbered to the entry with the same colour (%s)\n",
          renumberedCount, renumberedCount == 1 ? "colour" : "colours", renumbered.c_str());
    } else {
      std::printf("colour numbers kept: the PNG's palette agrees with the file's at every colour the sheet uses\n");
    }
  }
  if (nearest) {
    const int pixels = (sprite < 0 ? SpriteCount : 1) * SpriteWidth * SpriteHeight;
    std::printf("mapped to the nearest of palette entries 0..15: %d of %d pixels changed colour\n", changed, pixels);
  }
  return ExitOk;
}
