// A PNG sheet back into sprites: the cells read at the sheet's scale and checked,
// what lies between them looked at, and each pixel's colour number chosen. The
// texts are built with std::to_string alone: the page links this file too, and has
// no other use for printf's formatting.

#include "sheet_import.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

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
    if (Count++ == 0) {
      X = x;
      Y = y;
      Value = value;
    }
  }
};

// What the cells hold that does not fit, found while reading them.
struct Misfits {
  Misfit Uneven;   // Value: the sprite
  Misfit MissingIndex;
  Misfit Transparent;
  Misfit HalfTransparent;
};

// The parts one after another: one call in place of a chain of +, which the page,
// linking this file too, pays for in size at every message.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// "(x, y)"
std::string At(int x, int y) { return Join({"(", std::to_string(x), ", ", std::to_string(y), ")"}); }
std::string InAll(int count) { return count > 1 ? " (" + std::to_string(count) + " pixels in all)" : ""; }
std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
// "#RRGGBB"
std::string HexColour(const RgbColour& c) {
  const char* digits = "0123456789ABCDEF";
  std::string text = "#";
  for (const uint8_t v : {c.R, c.G, c.B}) {
    text += digits[v >> 4];
    text += digits[v & 15];
  }
  return text;
}

bool InCells(const SheetImportRules& rules, int k) { return rules.Sprite < 0 || k == rules.Sprite; }

// A sprite's image block header: 20 x 23.
void StartBlock(uint8_t* block) {
  block[0] = SpriteWidth - 1;
  block[1] = 0;
  block[2] = SpriteHeight - 1;
  block[3] = 0;
}

// Writes the cells the rules ask for into `result`, each pixel's colour number
// from pick(pixel) unless the rules fixed it (a transparent pixel's).
template <typename Pick>
void WriteCells(const SheetImportRules& rules, const SheetCells& cells, SpriteFileContents* result, Pick pick) {
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(rules, k)) continue;
    StartBlock(result->Sprites[k]);
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const CellPixel& pixel = cells.At(k, x, y);
        SetSpritePixel(result->Sprites[k], x, y, static_cast<uint8_t>(pixel.Fixed >= 0 ? pixel.Fixed : pick(pixel)));
      }
    }
  }
}

void ReadCells(const SheetImportRules& rules, const Sheet& sheet, SheetCells* cells, Misfits* misfits) {
  cells->Pixels.assign(static_cast<size_t>(SpriteCount) * SpriteWidth * SpriteHeight, CellPixel{});
  const int scale = sheet.Scale;
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(rules, k)) continue;
    int x0 = 0;
    int y0 = 0;
    if (rules.Sprite < 0) SheetOriginOf(k, &x0, &y0, sheet.Labelled);
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const int sx = (x0 + x) * scale;
        const int sy = (y0 + y) * scale;
        for (int dy = 0; dy < scale; dy++) {
          for (int dx = 0; dx < scale; dx++) {
            if (!sheet.Same(sx, sy, sx + dx, sy + dy)) misfits->Uneven.Note(sx, sy, k);
          }
        }
        CellPixel& pixel = cells->Pixels[(static_cast<size_t>(k) * SpriteHeight + y) * SpriteWidth + x];
        if (sheet.Image.Indexed) {
          pixel.Index = sheet.Image.Indices[static_cast<size_t>(sy) * sheet.Image.Width + sx];
          if (pixel.Index >= sheet.Image.Colours.size()) {
            misfits->MissingIndex.Note(sx, sy, pixel.Index);
            continue;
          }
        }
        sheet.Colour(sx, sy, pixel.Rgba);
        if (pixel.Rgba[3] == 0 && rules.Transparent >= 0) {
          pixel.Fixed = rules.Transparent;
        } else if (pixel.Rgba[3] == 0) {
          misfits->Transparent.Note(sx, sy, 0);
        } else if (pixel.Rgba[3] != 255) {
          misfits->HalfTransparent.Note(sx, sy, pixel.Rgba[3]);
        } else if (sheet.Image.Indexed) {
          cells->UsedIndex[pixel.Index] = true;
        }
      }
    }
  }
}

// Says every kind of pixel that does not fit, the first of each and how many.
void DescribeMisfits(const SheetImportRules& rules, const Sheet& sheet, const Misfits& found,
                     std::vector<std::string>* reasons) {
  const std::string scale = std::to_string(sheet.Scale);
  if (found.Uneven.Count) {
    reasons->push_back(Join({"read at scale ", scale, ", but the ", scale, " x ", scale, " block at ",
                             At(found.Uneven.X, found.Uneven.Y), " in ", SpriteName(found.Uneven.Value),
                             " is not one colour", InAll(found.Uneven.Count)}));
  }
  if (found.MissingIndex.Count) {
    const size_t entries = sheet.Image.Colours.size();
    reasons->push_back(
        Join({"pixel ", At(found.MissingIndex.X, found.MissingIndex.Y), " has the index ",
              std::to_string(found.MissingIndex.Value), ", but the PNG's palette has only ", std::to_string(entries),
              entries == 1 ? " entry" : " entries", InAll(found.MissingIndex.Count)}));
  }
  if (found.Transparent.Count) {
    reasons->push_back(Join({"pixel ", At(found.Transparent.X, found.Transparent.Y),
                             " is transparent; a sprite file has no transparency",
                             rules.NameOptions ? ": --transparent N makes fully transparent pixels colour N" : "",
                             InAll(found.Transparent.Count)}));
  }
  if (found.HalfTransparent.Count) {
    reasons->push_back(
        Join({Plural(found.HalfTransparent.Count, "pixel is", "pixels are"), " half transparent (the first at ",
              At(found.HalfTransparent.X, found.HalfTransparent.Y), ", alpha ",
              std::to_string(found.HalfTransparent.Value), "); a sprite file has no transparency",
              rules.NameOptions ? ", and only fully transparent pixels can be given a colour" : ""}));
  }
}

// How often each colour occurs in one part of the sheet, and where it is first
// met (in reading order): a small table with open addressing, as many colours as
// the part has (at most one a pixel).
struct ColourTally {
  struct Seen {
    uint64_t Key = 0;
    int Count = 0;   // 0: a free slot
    size_t First = 0;
  };
  std::vector<Seen> Slots = std::vector<Seen>(64);
  size_t Used = 0;
  Seen* Last = nullptr;
  void Count(uint64_t key, size_t at) {
    // Neighbouring pixels are mostly one colour: skip the look-up for them.
    if (!Last || Last->Key != key) Last = Find(key, at);
    Last->Count++;
  }
  Seen* Find(uint64_t key, size_t at) {
    if (2 * (Used + 1) > Slots.size()) {
      std::vector<Seen> old(Slots.size() * 2);
      old.swap(Slots);
      for (const Seen& seen : old)
        if (seen.Count) *Slot(seen.Key) = seen;
    }
    Seen* slot = Slot(key);
    if (!slot->Count) {
      *slot = {key, 0, at};
      Used++;
    }
    return slot;
  }
  // The slot of `key`, or the free one where it goes.
  Seen* Slot(uint64_t key) {
    const size_t mask = Slots.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;
    while (Slots[i].Count && Slots[i].Key != key) i = (i + 1) & mask;
    return &Slots[i];
  }
  // The pixels of other colours than the most common one (of two as common, the
  // lower key): how many, and the first.
  int Others(size_t* first) const {
    const Seen* most = nullptr;
    int total = 0;
    for (const Seen& seen : Slots) {
      if (!seen.Count) continue;
      total += seen.Count;
      if (!most || seen.Count > most->Count || (seen.Count == most->Count && seen.Key < most->Key)) most = &seen;
    }
    *first = SIZE_MAX;
    for (const Seen& seen : Slots)
      if (seen.Count && &seen != most && seen.First < *first) *first = seen.First;
    return most ? total - most->Count : 0;
  }
};

// The pixels between and beside the cells: export fills them with one colour that
// no sprite uses, so anything drawn there shows, and is said, rather than dropped
// without a word. The gap colour is the one most of them have; on a labelled
// sheet the labels' ink is the one most of their pixels have.
}   // namespace

std::string CheckGaps(const SheetImportRules& rules, const Sheet& sheet) {
  if (rules.Sprite >= 0) return "";
  const int scale = sheet.Scale;
  const bool labelled = sheet.Labelled;
  // What each pixel of the unscaled sheet is: 0 a cell, 1 a gap, 2 a label's ink.
  const int width = SheetWidth;
  const int height = labelled ? LabelledSheetHeight : SheetHeight;
  std::vector<uint8_t> part(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      part[static_cast<size_t>(y) * width + x] = InSheetCell(x, y, labelled) ? 0 : labelled && IsLabelInk(x, y) ? 2 : 1;
  uint64_t indexKeys[256] = {};
  if (sheet.Image.Indexed) {
    for (int i = 0; i < 256; i++) {
      indexKeys[i] = i < static_cast<int>(sheet.Image.Colours.size())
                         ? (uint64_t{sheet.Image.Colours[i].R} << 24) | (uint64_t{sheet.Image.Colours[i].G} << 16) |
                               (uint64_t{sheet.Image.Colours[i].B} << 8) | sheet.Image.ColourAlpha[i]
                         : (uint64_t{1} << 32) | static_cast<uint64_t>(i);
    }
  }
  ColourTally tallies[3];
  const size_t imageWidth = static_cast<size_t>(sheet.Image.Width);
  for (int y = 0; y < sheet.Image.Height; y++) {
    const uint8_t* partRow = &part[static_cast<size_t>(y / scale) * width];
    for (int x = 0; x < sheet.Image.Width; x++) {
      const uint8_t kind = partRow[x / scale];
      if (kind == 0) continue;
      const size_t at = static_cast<size_t>(y) * imageWidth + x;
      uint64_t key;
      if (sheet.Image.Indexed) {
        key = indexKeys[sheet.Image.Indices[at]];
      } else {
        const uint8_t* p = &sheet.Image.Rgba[at * 4];
        key = (uint64_t{p[0]} << 24) | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 8) | p[3];
      }
      tallies[kind].Count(key, at);
    }
  }
  size_t firstGap = SIZE_MAX;
  size_t firstInk = SIZE_MAX;
  const int drawn = tallies[1].Others(&firstGap) + tallies[2].Others(&firstInk);
  if (drawn == 0) return "";
  const size_t first = std::min(firstGap, firstInk);
  const int firstX = static_cast<int>(first % imageWidth);
  const int firstY = static_cast<int>(first / imageWidth);
  return Join({Plural(drawn, "pixel", "pixels"), " outside the 42 sprite cells ", drawn == 1 ? "differs" : "differ",
               " from the colour between the cells", labelled ? " or the labels" : "", " (the first at ",
               At(firstX, firstY), ") and ", drawn == 1 ? "is" : "are", " not read"});
}

namespace {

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

void Sheet::Colour(int x, int y, uint8_t rgba[4]) const {
  const size_t at = static_cast<size_t>(y) * Image.Width + x;
  if (Image.Indexed) {
    const uint8_t index = Image.Indices[at];
    const bool known = index < Image.Colours.size();
    const RgbColour colour = known ? Image.Colours[index] : RgbColour{0, 0, 0};
    rgba[0] = colour.R;
    rgba[1] = colour.G;
    rgba[2] = colour.B;
    rgba[3] = known ? Image.ColourAlpha[index] : 255;
  } else {
    std::memcpy(rgba, &Image.Rgba[at * 4], 4);
  }
}

bool Sheet::Same(int x1, int y1, int x2, int y2) const {
  const size_t a = static_cast<size_t>(y1) * Image.Width + x1;
  const size_t b = static_cast<size_t>(y2) * Image.Width + x2;
  if (Image.Indexed) return Image.Indices[a] == Image.Indices[b];
  return std::memcmp(&Image.Rgba[a * 4], &Image.Rgba[b * 4], 4) == 0;
}

int SheetScaleOf(int width, int height, int sprite, bool* labelled) {
  const int baseWidth = sprite < 0 ? SheetWidth : SpriteWidth;
  const int baseHeight = sprite < 0 ? SheetHeight : SpriteHeight;
  const int s = width / baseWidth;
  *labelled = sprite < 0 && height == LabelledSheetHeight * s && height != baseHeight * s;
  const bool fits =
      s >= 1 && s <= LargestImportScale && width == baseWidth * s && (height == baseHeight * s || *labelled);
  if (!fits) *labelled = false;
  return fits ? s : 0;
}

std::string SheetSizeRefusal(int width, int height, int sprite) {
  static_assert(SheetWidth == 189 && SheetHeight == 168 && LabelledSheetHeight == 210 && LargestImportScale == 32);
  return Join({"is ", std::to_string(width), " x ", std::to_string(height), " pixels; ",
               sprite < 0 ? "a bank sheet is 189 x 168 (189 x 210 with labels)" : "one sprite is 20 x 23",
               ", or a whole multiple of that (up to 32 times) for a scaled one"});
}

bool ReadSheetCells(const SheetImportRules& rules, const Sheet& sheet, SheetCells* cells) {
  Misfits misfits;
  *cells = SheetCells{};
  ReadCells(rules, sheet, cells, &misfits);
  DescribeMisfits(rules, sheet, misfits, &cells->Refusals);
  return cells->Refusals.empty();
}

ColourRule ChooseColourRule(const SheetImportRules& rules, const Sheet& sheet, bool replacing, bool paletteGiven) {
  if (rules.Nearest || !sheet.Image.Indexed) return ColourRule::Nearest;
  if (rules.TakePngColours || (!replacing && !paletteGiven)) return ColourRule::PngColours;
  return ColourRule::FilePalette;
}

PaletteEntry ReducedColour(const RgbColour& colour) {
  return {ReduceComponent(colour.R), ReduceComponent(colour.G), ReduceComponent(colour.B)};
}

bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

void MapToNearest(const SheetImportRules& rules, const PaletteEntry* palette, const SheetCells& cells,
                  SpriteFileContents* result, ColourChoice* choice) {
  WriteCells(rules, cells, result, [&](const CellPixel& pixel) {
    int distance = 0;
    const int value = NearestSpriteColour(palette, pixel.Rgba, &distance);
    if (distance != 0) choice->NearestChanged++;
    return value;
  });
}

void RenumberCells(const SheetImportRules& rules, const SheetCells& cells, const int renumber[256],
                   SpriteFileContents* result) {
  WriteCells(rules, cells, result, [&](const CellPixel& pixel) { return renumber[pixel.Index]; });
}

void MatchFilePalette(const SheetImportRules& rules, const Sheet& sheet, const SheetCells& cells,
                      const PaletteEntry* palette, SpriteFileContents* result, ColourChoice* choice) {
  auto sameColour = [&](int pngIndex, int entry) {
    return SameEntry(ReducedColour(sheet.Image.Colours[pngIndex]), palette[entry]);
  };
  std::string missing;
  int missingCount = 0;
  for (int i = 0; i < 256; i++) choice->Renumber[i] = i;
  for (int i = 0; i < 256; i++) {
    if (!cells.UsedIndex[i]) continue;
    int found = i <= 15 && sameColour(i, i) ? i : -1;
    for (int entry = 0; entry <= 15 && found < 0; entry++)
      if (sameColour(i, entry)) found = entry;
    if (found < 0) {
      missing += (missingCount ? ", " : "") + HexColour(sheet.Image.Colours[i]) + " (index " + std::to_string(i) + ")";
      missingCount++;
      continue;
    }
    choice->Renumber[i] = found;
    if (found != i) {
      choice->Renumbered += (choice->RenumberedCount ? ", " : "") + std::to_string(i) + " -> " + std::to_string(found);
      choice->RenumberedCount++;
    }
  }
  if (missingCount) {
    choice->Refusal = "uses " + Plural(missingCount, "colour", "colours") +
                      " that no entry of 0..15 of the file's palette has: " + missing;
    return;
  }
  RenumberCells(rules, cells, choice->Renumber, result);
}
