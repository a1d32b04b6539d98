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
    "usage: grftool import SHEET.png FILE.GRF [--palette-from FILE2.GRF] [--nearest]\n"
    "                      [--sprite ROW,COLUMN]\n"
    "\n"
    "Reads a PNG laid out as grftool export writes it (189 x 168, or 20 x 23 with\n"
    "--sprite, or either scaled by a whole number up to 32) into FILE.GRF.\n"
    "\n"
    "An indexed PNG keeps its indices exactly as pixel values, and its palette becomes\n"
    "the file's palette (each component brought back to 6 bits); entries the PNG's\n"
    "palette does not have keep the palette they had. An RGB PNG, or any PNG with\n"
    "--nearest, has every colour mapped to the nearest of palette entries 0..15, and\n"
    "grftool says how many pixels changed; the palette stays as it was.\n"
    "\n"
    "The palette it starts from is that of FILE2.GRF with --palette-from (which then\n"
    "also replaces an indexed PNG's palette), else that of FILE.GRF if it exists, else\n"
    "that of a new file. --sprite replaces that one sprite and keeps the rest of\n"
    "FILE.GRF. Pixels outside the 42 sprites are not read.\n"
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
  if (!ParseArguments(words, {"--nearest"}, {"--palette-from", "--sprite"}, &arguments, &problem)) {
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

  const Sheet sheet{&image, scale};
  Misfit uneven;
  Misfit missingIndex;
  Misfit transparent;
  int changed = 0;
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
          SetSpritePixel(block, x, y, image.Indices[static_cast<size_t>(sy) * image.Width + sx]);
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
  if (!fits) {
    std::fprintf(stderr, "grftool: %s: nothing written\n", PrintableText(target).c_str());
    return ExitProblems;
  }

  std::string paletteNote;
  if (paletteFrom) {
    std::memcpy(result.Colours, paletteSource.Contents.Colours, sizeof result.Colours);
    paletteNote = "palette from " + *paletteFrom;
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
  if (nearest) {
    const int pixels = (sprite < 0 ? SpriteCount : 1) * SpriteWidth * SpriteHeight;
    std::printf("mapped to the nearest of palette entries 0..15: %d of %d pixels changed colour\n", changed, pixels);
  }
  return ExitOk;
}
