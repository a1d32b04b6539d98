// grftool import: a PNG sheet, or one sprite, back into a sprite file. Everything
// is checked before anything is written; the file is then saved as the editor's
// "SAVE" does, with the previous version kept as BASE.BAK.

#include <cstdio>
#include <cstring>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "png_image.h"
#include "sheet_layout.h"
#include "tool_files.h"

namespace {

// grftool export scales up to 32 times; a larger sheet is no sheet of ours.
constexpr int LargestImportScale = 32;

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

// Where one pixel that does not fit was found, and how many there were.
struct Misfit {
  int Count = 0;
  int X = 0;
  int Y = 0;
  int Value = 0;
  void Note(int x, int y, int value) {
    if (Count++ == 0) {
      X = x;
      Y = y;
      Value = value;
    }
  }
};

std::string At(int x, int y) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", x, y);
  return text;
}
std::string InAll(int count) { return count > 1 ? " (" + std::to_string(count) + " pixels in all)" : ""; }

struct Sheet {
  const PngImage* Image;
  int Scale;
  // RGBA of a pixel; for an indexed PNG through its palette.
  void Colour(int x, int y, uint8_t rgba[4]) const {
    const size_t at = static_cast<size_t>(y) * Image->Width + x;
    if (Image->Indexed) {
      const uint8_t index = Image->Indices[at];
      const RgbColour& colour = Image->Colours[index];
      rgba[0] = colour.R;
      rgba[1] = colour.G;
      rgba[2] = colour.B;
      rgba[3] = Image->ColourAlpha[index];
    } else {
      std::memcpy(rgba, &Image->Rgba[at * 4], 4);
    }
  }
  bool Same(int x1, int y1, int x2, int y2) const {
    const size_t a = static_cast<size_t>(y1) * Image->Width + x1;
    const size_t b = static_cast<size_t>(y2) * Image->Width + x2;
    if (Image->Indexed) return Image->Indices[a] == Image->Indices[b];
    return std::memcmp(&Image->Rgba[a * 4], &Image->Rgba[b * 4], 4) == 0;
  }
};

int NearestSpriteColour(const PaletteEntry* palette, const uint8_t rgba[4], int* distance) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i <= 15; i++) {
    const int dr = ExpandComponent(palette[i].R) - rgba[0];
    const int dg = ExpandComponent(palette[i].G) - rgba[1];
    const int db = ExpandComponent(palette[i].B) - rgba[2];
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  *distance = bestDistance;
  return best;
}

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
  const int baseWidth = sprite < 0 ? SheetWidth : SpriteWidth;
  const int baseHeight = sprite < 0 ? SheetHeight : SpriteHeight;
  auto sizeFits = [&](int width, int height) {
    const int s = width / baseWidth;
    return s >= 1 && s <= LargestImportScale && width == baseWidth * s && height == baseHeight * s;
  };
  PngImage image;
  std::string error;
  if (!ReadPngImage(sheetPath, &image, &error, sizeFits) && !image.SizeRefused) {
    return ReportFailure(sheetPath, "cannot be read: " + error, ExitCannotRead);
  }
  const int scale = image.Width / baseWidth;
  if (image.SizeRefused) {
    return ReportFailure(sheetPath,
                         "is " + std::to_string(image.Width) + " x " + std::to_string(image.Height) + " pixels; " +
                             (sprite < 0 ? "a bank sheet" : "one sprite") + " is " + std::to_string(baseWidth) + " x " +
                             std::to_string(baseHeight) + ", or a whole multiple of that (up to " +
                             std::to_string(LargestImportScale) + " times) for a scaled one",
                         ExitProblems);
  }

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

  const Sheet sheet{&image, scale};
  Misfit uneven;
  Misfit missingIndex;
  Misfit transparent;
  int changed = 0;
  bool usedIndex[256] = {};
  for (int k = 0; k < SpriteCount; k++) {
    if (sprite >= 0 && k != sprite) continue;
    int x0 = 0;
    int y0 = 0;
    if (sprite < 0) SheetOriginOf(k, &x0, &y0);
    uint8_t* block = result.Sprites[k];
    block[0] = SpriteWidth - 1;
    block[1] = 0;
    block[2] = SpriteHeight - 1;
    block[3] = 0;
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const int sx = (x0 + x) * scale;
        const int sy = (y0 + y) * scale;
        for (int dy = 0; dy < scale; dy++) {
          for (int dx = 0; dx < scale; dx++) {
            if (!sheet.Same(sx, sy, sx + dx, sy + dy)) uneven.Note(sx, sy, 0);
          }
        }
        if (image.Indexed) {
          const uint8_t index = image.Indices[static_cast<size_t>(sy) * image.Width + sx];
          if (index >= image.Colours.size()) {
            missingIndex.Note(sx, sy, index);
            continue;
          }
        }
        uint8_t rgba[4];
        sheet.Colour(sx, sy, rgba);
        if (rgba[3] != 255) {
          transparent.Note(sx, sy, rgba[3]);
          continue;
        }
        if (!nearest) {
          const uint8_t index = image.Indices[static_cast<size_t>(sy) * image.Width + sx];
          SetSpritePixel(block, x, y, index);
          usedIndex[index] = true;
          continue;
        }
        int distance = 0;
        SetSpritePixel(block, x, y, static_cast<uint8_t>(NearestSpriteColour(palette, rgba, &distance)));
        if (distance != 0) changed++;
      }
    }
  }

  // Nothing is written when any pixel does not fit.
  bool fits = true;
  if (uneven.Count) {
    fits = false;
    ReportFailure(sheetPath,
                  "read at scale " + std::to_string(scale) + ", but the " + std::to_string(scale) + " x " +
                      std::to_string(scale) + " block at " + At(uneven.X, uneven.Y) + " is not one colour" +
                      InAll(uneven.Count),
                  ExitProblems);
  }
  if (missingIndex.Count) {
    fits = false;
    ReportFailure(sheetPath,
                  "pixel " + At(missingIndex.X, missingIndex.Y) + " has the index " +
                      std::to_string(missingIndex.Value) + ", but the PNG's palette has only " +
                      std::to_string(image.Colours.size()) + (image.Colours.size() == 1 ? " entry" : " entries") +
                      InAll(missingIndex.Count),
                  ExitProblems);
  }
  if (transparent.Count) {
    fits = false;
    ReportFailure(sheetPath,
                  "pixel " + At(transparent.X, transparent.Y) + " is transparent (alpha " +
                      std::to_string(transparent.Value) + "); a sprite file has no transparency" +
                      InAll(transparent.Count),
                  ExitProblems);
  }
  // An indexed sheet checked against the file's palette: the indices stand where the
  // PNG's palette agrees at every index used; otherwise each used colour goes to the
  // entry of 0..15 with exactly that colour, and a colour in none is refused.
  int renumber[256];
  for (int i = 0; i < 256; i++) renumber[i] = i;
  std::string renumbered;
  int renumberedCount = 0;
  bool checkedAgainstFile = false;
  if (fits && !nearest && !takePngPalette) {
    checkedAgainstFile = true;
    auto sameColour = [&](int pngIndex, int entry) {
      const RgbColour& c = image.Colours[pngIndex];
      return ReduceComponent(c.R) == palette[entry].R && ReduceComponent(c.G) == palette[entry].G &&
             ReduceComponent(c.B) == palette[entry].B;
    };
    bool agrees = true;
    for (int i = 0; i < 256; i++)
      if (usedIndex[i] && !sameColour(i, i)) agrees = false;
    if (!agrees) {
      std::string missing;
      int missingCount = 0;
      for (int i = 0; i < 256; i++) {
        if (!usedIndex[i]) continue;
        int found = -1;
        if (i <= 15 && sameColour(i, i)) found = i;
        for (int entry = 0; entry <= 15 && found < 0; entry++)
          if (sameColour(i, entry)) found = entry;
        if (found < 0) {
          char text[48];
          const RgbColour& c = image.Colours[i];
          std::snprintf(text, sizeof text, "%s#%02X%02X%02X (index %d)", missingCount ? ", " : "", c.R, c.G, c.B, i);
          missing += text;
          missingCount++;
          continue;
        }
        renumber[i] = found;
        if (found != i) {
          renumbered += (renumberedCount ? ", " : "") + std::to_string(i) + " -> " + std::to_string(found);
          renumberedCount++;
        }
      }
      if (missingCount) {
        fits = false;
        ReportFailure(sheetPath,
                      "uses " + std::to_string(missingCount) + (missingCount == 1 ? " colour" : " colours") +
                          " that no entry of 0..15 of the file's palette has: " + missing +
                          "; --nearest maps each to the nearest entry, --palette-from-png takes the PNG's palette",
                      ExitProblems);
      } else {
        for (int k = 0; k < SpriteCount; k++) {
          if (sprite >= 0 && k != sprite) continue;
          for (int y = 0; y < SpriteHeight; y++)
            for (int x = 0; x < SpriteWidth; x++)
              SetSpritePixel(result.Sprites[k], x, y,
                             static_cast<uint8_t>(renumber[SpritePixel(result.Sprites[k], x, y)]));
        }
      }
    }
  }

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
