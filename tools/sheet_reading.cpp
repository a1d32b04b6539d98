// A PNG sheet back into sprites: every cell read at its scale, checked, and its
// colours matched to the palette by grftool import's rules.

#include "sheet_reading.h"

#include <cstring>

#include "sheet_layout.h"
#include "tool_files.h"

namespace {

// Where one pixel that does not fit was found, and how many there were.
struct Misfit {
  int Count = 0;
  int X = 0;
  int Y = 0;
  int Value = 0;
  void Note(int x, int y, int value) {
    // Only the first misfit leaves its place and value; later ones just raise the count. First
    // means first in ReadSheet's order, sprite by sprite and then row by row, so a misfit higher
    // up on the sheet but in a later sprite is not the one named.
    if (Count++ == 0) {
      X = x;
      Y = y;
      Value = value;
    }
  }
};

std::string At(int x, int y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  return text + ")";
}

// "#RRGGBB", by hand: the page has no other use for printf's formatting.
std::string HexColour(const RgbColour& c) {
  const char* digits = "0123456789ABCDEF";
  std::string text = "#";
  for (const uint8_t v : {c.R, c.G, c.B}) {
    text += digits[v >> 4];
    text += digits[v & 15];
  }
  return text;
}
std::string InAll(int count) { return count > 1 ? " (" + std::to_string(count) + " pixels in all)" : ""; }

// Borrows the image, which must outlive it. Both methods take PNG pixels, already multiplied by
// the scale, and check no bounds.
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
  // Compares indices, not the colours behind them: two palette entries of one colour still count
  // as different, because the index itself may be what goes into the sprite. RGBA pixels must
  // agree in alpha too.
  bool Same(int x1, int y1, int x2, int y2) const {
    const size_t a = static_cast<size_t>(y1) * Image->Width + x1;
    const size_t b = static_cast<size_t>(y2) * Image->Width + x2;
    if (Image->Indexed) return Image->Indices[a] == Image->Indices[b];
    return std::memcmp(&Image->Rgba[a * 4], &Image->Rgba[b * 4], 4) == 0;
  }
};

int NearestSpriteColour(const PaletteEntry* palette, const uint8_t rgba[4], int* distance) {
  int best = 0;
  // Above any possible distance, which is at most 3 x 255 x 255 = 195075, so entry 0 is always
  // taken first.
  int bestDistance = 1 << 30;
  for (int i = 0; i <= 15; i++) {
    const int dr = ExpandComponent(palette[i].R) - rgba[0];
    const int dg = ExpandComponent(palette[i].G) - rgba[1];
    const int db = ExpandComponent(palette[i].B) - rgba[2];
    const int d = dr * dr + dg * dg + db * db;
    // Strictly less, so among entries equally near the lowest wins.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  *distance = bestDistance;
  return best;
}

}   // namespace

int SheetScaleOf(int width, int height, int sprite) {
  const int baseWidth = sprite < 0 ? SheetWidth : SpriteWidth;
  const int baseHeight = sprite < 0 ? SheetHeight : SpriteHeight;
  // The division rounds down, so the products must be compared again: 380 x 336 gives s = 2, but 2
  // x 189 = 378 is not 380 and the result is 0. A labelled sheet of 189 x 210 fails by its height
  // in the same way.
  const int s = width / baseWidth;
  return s >= 1 && s <= LargestImportScale && width == baseWidth * s && height == baseHeight * s ? s : 0;
}

std::string SheetSizeRefusal(int width, int height, int sprite) {
  const int baseWidth = sprite < 0 ? SheetWidth : SpriteWidth;
  const int baseHeight = sprite < 0 ? SheetHeight : SpriteHeight;
  return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; " +
         (sprite < 0 ? "a bank sheet" : "one sprite") + " is " + std::to_string(baseWidth) + " x " +
         std::to_string(baseHeight) + ", or a whole multiple of that (up to " + std::to_string(LargestImportScale) +
         " times) for a scaled one";
}

// Works in two passes: the first copies pixels into the sprites and gathers every kind of misfit,
// the second settles the colour numbers of an indexed sheet. The scale must come from SheetScaleOf
// for this image and the same sprite choice, since no pixel position is checked here. Without
// Nearest the image must be indexed, and unless TakePngPalette is set without Nearest, the rules
// need a palette.
bool ReadSheet(const PngImage& image, int scale, const SheetRules& rules, SpriteFileContents* result,
               SheetReading* reading) {
  *reading = SheetReading{};
  const int sprite = rules.Sprite;
  const PaletteEntry* palette = rules.Palette;
  const bool nearest = rules.Nearest;
  const Sheet sheet{&image, scale};
  Misfit uneven;
  Misfit missingIndex;
  Misfit transparent;
  bool usedIndex[256] = {};
  for (int k = 0; k < SpriteCount; k++) {
    if (sprite >= 0 && k != sprite) continue;
    int x0 = 0;
    int y0 = 0;
    // A sprite imported alone fills the whole PNG, so its origin stays (0, 0) whatever its place
    // in the bank.
    if (sprite < 0) SheetOriginOf(k, &x0, &y0);
    uint8_t* block = result->Sprites[k];
    // The header of a 20 x 23 sprite, 19, 0, 22, 0, as MakeNewFileContents leaves it.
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
            // The place noted is the block's top-left corner, while the count rises for each PNG
            // pixel that differs from that corner.
            if (!sheet.Same(sx, sy, sx + dx, sy + dy)) uneven.Note(sx, sy, 0);
          }
        }
        if (image.Indexed) {
          const uint8_t index = image.Indices[static_cast<size_t>(sy) * image.Width + sx];
          // A PNG palette may have fewer than 256 entries, so this must come before Colour looks
          // the index up.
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
        // The index goes in unchanged for now; usedIndex tells the second pass which colours need
        // checking.
        if (!nearest) {
          const uint8_t index = image.Indices[static_cast<size_t>(sy) * image.Width + sx];
          SetSpritePixel(block, x, y, index);
          usedIndex[index] = true;
          continue;
        }
        int distance = 0;
        SetSpritePixel(block, x, y, static_cast<uint8_t>(NearestSpriteColour(palette, rgba, &distance)));
        // Counts sprite pixels, not PNG pixels: one changed pixel at scale 4 adds 1, not 16.
        if (distance != 0) reading->ChangedPixels++;
      }
    }
  }

  if (uneven.Count) {
    reading->Refusals.push_back("read at scale " + std::to_string(scale) + ", but the " + std::to_string(scale) +
                                " x " + std::to_string(scale) + " block at " + At(uneven.X, uneven.Y) +
                                " is not one colour" + InAll(uneven.Count));
  }
  if (missingIndex.Count) {
    reading->Refusals.push_back("pixel " + At(missingIndex.X, missingIndex.Y) + " has the index " +
                                std::to_string(missingIndex.Value) + ", but the PNG's palette has only " +
                                std::to_string(image.Colours.size()) +
                                (image.Colours.size() == 1 ? " entry" : " entries") + InAll(missingIndex.Count));
  }
  if (transparent.Count) {
    reading->Refusals.push_back("pixel " + At(transparent.X, transparent.Y) + " is transparent (alpha " +
                                std::to_string(transparent.Value) + "); a sprite file has no transparency" +
                                InAll(transparent.Count));
  }
  // Misfits end the reading here, so a refusal for missing colours always stands alone.
  if (!reading->Refusals.empty() || nearest || rules.TakePngPalette) return reading->Refusals.empty();

  // An indexed sheet checked against the palette: the indices stand where the PNG's
  // palette agrees at every index used; otherwise each used colour goes to the
  // entry of 0..15 with exactly that colour, and a colour in none is refused.
  reading->CheckedAgainstPalette = true;
  // Compares at the palette's 6 bits: a PNG component of 131 reduces to 32, whose expansion is
  // 130, and so matches a 32. Call it only for used indices, which are known to lie within the
  // PNG's palette.
  auto sameColour = [&](int pngIndex, int entry) {
    const RgbColour& c = image.Colours[pngIndex];
    return ReduceComponent(c.R) == palette[entry].R && ReduceComponent(c.G) == palette[entry].G &&
           ReduceComponent(c.B) == palette[entry].B;
  };
  // All used indices count, those above 15 too. One disagreement sends every used colour through
  // the search below, where even an agreeing index 200 must find its colour in 0..15.
  bool agrees = true;
  for (int i = 0; i < 256; i++)
    if (usedIndex[i] && !sameColour(i, i)) agrees = false;
  if (agrees) return true;
  int renumber[256];
  for (int i = 0; i < 256; i++) renumber[i] = i;
  std::string missing;
  int missingCount = 0;
  for (int i = 0; i < 256; i++) {
    if (!usedIndex[i]) continue;
    int found = -1;
    // An index keeps its own entry if that fits, so duplicates cause no needless change: with
    // entries 1 and 7 alike, 7 stays 7, where the search alone would give 1.
    if (i <= 15 && sameColour(i, i)) found = i;
    for (int entry = 0; entry <= 15 && found < 0; entry++)
      if (sameColour(i, entry)) found = entry;
    if (found < 0) {
      if (missingCount) missing += ", ";
      missing += HexColour(image.Colours[i]) + " (index " + std::to_string(i) + ")";
      missingCount++;
      continue;
    }
    renumber[i] = found;
    if (found != i) {
      reading->Renumbered +=
          (reading->RenumberedCount ? ", " : "") + std::to_string(i) + " -> " + std::to_string(found);
      reading->RenumberedCount++;
    }
  }
  if (missingCount) {
    reading->Refusals.push_back("uses " + std::to_string(missingCount) + (missingCount == 1 ? " colour" : " colours") +
                                " that no entry of 0..15 of the file's palette has: " + missing);
    reading->ColoursMissing = true;
    return false;
  }
  // Each pixel is looked up once in the finished table, so a swap such as 1 -> 3 and 3 -> 1 comes
  // out right. Sprites not read from the sheet are skipped, as their numbers already belong to the
  // file's palette.
  for (int k = 0; k < SpriteCount; k++) {
    if (sprite >= 0 && k != sprite) continue;
    for (int y = 0; y < SpriteHeight; y++)
      for (int x = 0; x < SpriteWidth; x++)
        SetSpritePixel(result->Sprites[k], x, y, static_cast<uint8_t>(renumber[SpritePixel(result->Sprites[k], x, y)]));
  }
  return true;
}
