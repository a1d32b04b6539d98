// grftool import: a PNG sheet, or one sprite, back into a sprite file. Everything
// is checked before anything is written; the file is then saved as the editor's
// "SAVE" does, with the previous version kept as BASE.BAK.
//
// The steps, in order: read the command line (ReadImportRequest), the PNG
// (ReadSheet) and the file it goes into (LoadStartingFile); take the pixels of the
// cells (ReadCells) and look at what lies between them (CheckGaps); choose each
// pixel's colour number (MapToNearest, PackPngColours or MatchFilePalette); then
// either say what does not fit or save and say what was done (ReportImport).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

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
    "                      [--nearest] [--sprite SPRITE] [--transparent N] [--strict]\n"
    "\n"
    "Reads a PNG laid out as grftool export writes it (189 x 168, 189 x 210 with\n"
    "labels, or 20 x 23 with --sprite, or any of them scaled by a whole number up to\n"
    "32) into FILE.GRF. A sprite\n"
    "file's pixels use only the 16 sprite colours, entries 0..15 of its palette, and\n"
    "import never writes another pixel value, nor any palette entry beyond 15.\n"
    "\n"
    "The file's palette is that of FILE2.GRF with --palette-from, else that of\n"
    "FILE.GRF. Colour numbers never change silently. An indexed PNG keeps its indices\n"
    "as pixel values where its palette agrees with the file's at every index the\n"
    "sheet uses (paint programs often reorder or trim the palette). Otherwise each\n"
    "colour it uses is mapped to the entry of 0..15 that has exactly that colour, and\n"
    "grftool says how many colours were renumbered; colours in none of them are\n"
    "refused. The file's palette is kept.\n"
    "\n"
    "--palette-from-png makes the PNG's colours the file's sprite colours: indices\n"
    "0..15 stay, colours at higher indices move to free entries of 0..15, and each\n"
    "component is brought back to 6 bits (grftool notes the colours that changed).\n"
    "A sheet of more than 16 colours is refused with their count. Entries the sheet\n"
    "leaves free take the PNG's colour at that index, if it has one; entries 16..255\n"
    "are kept. So does an import into a FILE.GRF that does not exist yet, without\n"
    "--palette-from. An RGB PNG, or any PNG with --nearest, has every colour mapped\n"
    "to the nearest of entries 0..15, and grftool says how many pixels changed.\n"
    "--sprite replaces that one sprite (T01..T34, G1/1..G2/4 as the editor labels\n"
    "them, or ROW,COLUMN) and keeps the rest of FILE.GRF.\n"
    "\n"
    "Pixels outside the 42 sprite cells are not read; grftool warns when any of them\n"
    "differ from the colour between the cells, and --strict refuses such a sheet.\n"
    "Fully transparent pixels are refused unless --transparent N (0..15) gives the\n"
    "colour they become; half-transparent pixels are refused.\n"
    "\n"
    "A PNG that does not fit (wrong size, uneven scaling, indices its palette lacks,\n"
    "transparent pixels, too many colours) is refused and nothing is written. FILE.GRF\n"
    "is written as the editor's SAVE writes it: the previous file becomes FILE.BAK.\n";

// What the command line asks for.
struct ImportRequest {
  std::string SheetPath;
  std::string Target;
  int Sprite = -1;   // bank order; -1 for the whole bank
  std::string PaletteFrom;
  bool PaletteFromPng = false;
  bool Nearest = false;
  bool Strict = false;
  int Transparent = -1;   // the colour fully transparent pixels become; -1 refuses them
};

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
std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

struct Sheet {
  PngImage Image;
  int Scale = 1;
  bool Labelled = false;   // each sprite's label under its cell (export --labels)
  // RGBA of a pixel; for an indexed PNG through its palette (an index beyond it
  // reads as opaque black: such pixels are refused before their colour counts).
  void Colour(int x, int y, uint8_t rgba[4]) const {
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
  bool Same(int x1, int y1, int x2, int y2) const {
    const size_t a = static_cast<size_t>(y1) * Image.Width + x1;
    const size_t b = static_cast<size_t>(y2) * Image.Width + x2;
    if (Image.Indexed) return Image.Indices[a] == Image.Indices[b];
    return std::memcmp(&Image.Rgba[a * 4], &Image.Rgba[b * 4], 4) == 0;
  }
};

// One pixel of a cell as read: its colour number comes later, unless it is Fixed
// (a transparent pixel given its colour by --transparent).
struct CellPixel {
  int Fixed = -1;
  uint8_t Index = 0;   // indexed PNGs
  uint8_t Rgba[4] = {};
};

// Everything read from the cells, in bank order, 20 x 23 pixels each.
struct Cells {
  std::vector<CellPixel> Pixels;
  bool UsedIndex[256] = {};
  Misfit Uneven;
  Misfit MissingIndex;
  Misfit Transparent;
  Misfit HalfTransparent;
  CellPixel& At(int k, int x, int y) { return Pixels[(static_cast<size_t>(k) * SpriteHeight + y) * SpriteWidth + x]; }
  const CellPixel& At(int k, int x, int y) const {
    return Pixels[(static_cast<size_t>(k) * SpriteHeight + y) * SpriteWidth + x];
  }
};

// The file the sheet goes into, before the sheet: itself if it exists, else a new
// file; and the palette the colours are matched against.
struct ImportStart {
  bool Replacing = false;
  SpriteFileContents Contents;
  SpriteFileContents PaletteSource;   // with --palette-from
};

// How the colour numbers were chosen, for the messages after the save.
struct ColourChoice {
  int Renumber[256];
  std::string Renumbered;   // "0 -> 4, 1 -> 3"
  int RenumberedCount = 0;
  int NearestChanged = 0;
  std::string PaletteNote;
  std::string RoundedNote;   // colours that 6 bits could not hold exactly
  std::string Refusal;       // why the colours do not fit; empty when they do
};

bool InCells(const ImportRequest& request, int k) { return request.Sprite < 0 || k == request.Sprite; }

int ImportUsage(const std::string& problem) { return ShowHelp(ImportHelp, problem); }

// The command line into a request; false with *status set when it is wrong.
bool ReadImportRequest(const std::vector<std::string>& words, ImportRequest* request, int* status) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {"--nearest", "--palette-from-png", "--strict"},
                      {"--palette-from", "--sprite", "--transparent"}, &arguments, &problem)) {
    *status = ImportUsage(problem);
    return false;
  }
  if (arguments.Help) {
    *status = ShowHelp(ImportHelp, "");
    return false;
  }
  if (arguments.Files.size() != 2) {
    *status = ImportUsage("import takes a PNG and a sprite file name");
    return false;
  }
  request->SheetPath = arguments.Files[0];
  request->Target = arguments.Files[1];
  if (!CheckSpriteFileName(request->Target, &problem)) {
    *status = ReportFailure(request->Target, problem, ExitCannotRead);
    return false;
  }
  request->Target = SpriteFileOnDisk(request->Target);
  if (const std::string* text = OptionValue(arguments, "--sprite")) {
    int row = 0;
    int column = 0;
    if (!ParseSlot(*text, &row, &column, &problem)) {
      *status = ImportUsage(problem);
      return false;
    }
    request->Sprite = BankIndex(row, column);
  }
  if (const std::string* text = OptionValue(arguments, "--transparent")) {
    int colour = -1;
    char end = 0;
    if (std::sscanf(text->c_str(), "%d%c", &colour, &end) != 1 || colour < 0 || colour > 15) {
      *status = ImportUsage("--transparent takes a sprite colour 0..15, not \"" + *text + "\"");
      return false;
    }
    request->Transparent = colour;
  }
  if (const std::string* from = OptionValue(arguments, "--palette-from")) request->PaletteFrom = *from;
  request->PaletteFromPng = HasFlag(arguments, "--palette-from-png");
  request->Nearest = HasFlag(arguments, "--nearest");
  request->Strict = HasFlag(arguments, "--strict");
  if (request->PaletteFromPng && (!request->PaletteFrom.empty() || request->Nearest)) {
    *status = ImportUsage("--palette-from-png goes with neither --palette-from nor --nearest");
    return false;
  }
  return true;
}

// The PNG, its size checked on the header before a pixel is read or a buffer made:
// the size tells the scale, and anything else is not a sheet grftool can read.
bool ReadSheet(const ImportRequest& request, Sheet* sheet, int* status) {
  const int baseWidth = request.Sprite < 0 ? SheetWidth : SpriteWidth;
  const int baseHeight = request.Sprite < 0 ? SheetHeight : SpriteHeight;
  auto sizeFits = [&](int width, int height) {
    const int s = width / baseWidth;
    const bool labelled = request.Sprite < 0 && height == LabelledSheetHeight * s;
    return s >= 1 && s <= LargestImportScale && width == baseWidth * s && (height == baseHeight * s || labelled);
  };
  std::string error;
  PngImage& image = sheet->Image;
  if (!ReadPngImage(request.SheetPath, &image, &error, sizeFits) && !image.SizeRefused) {
    *status = ReportFailure(request.SheetPath, "cannot be read: " + error, ExitCannotRead);
    return false;
  }
  if (image.SizeRefused) {
    *status = ReportFailure(
        request.SheetPath,
        "is " + std::to_string(image.Width) + " x " + std::to_string(image.Height) + " pixels; " +
            (request.Sprite < 0 ? "a bank sheet" : "one sprite") + " is " + std::to_string(baseWidth) + " x " +
            std::to_string(baseHeight) + (request.Sprite < 0 ? " (189 x 210 with labels)" : "") +
            ", or a whole multiple of that (up to " + std::to_string(LargestImportScale) + " times) for a scaled one",
        ExitProblems);
    return false;
  }
  sheet->Scale = image.Width / baseWidth;
  sheet->Labelled = request.Sprite < 0 && image.Height != baseHeight * sheet->Scale;
  return true;
}

bool LoadStartingFile(const ImportRequest& request, ImportStart* start, int* status) {
  static DecodedSpriteFile decoded;
  start->Replacing = FileExists(request.Target);
  if (start->Replacing) {
    if (!LoadWholeSpriteFile(request.Target, &decoded, status)) {
      ReportFailure(request.Target, "is replaced only when it is a whole sprite file; move it away first", *status);
      return false;
    }
    for (const std::string& line : decoded.Problems) ReportWarning(request.Target, line);
    start->Contents = decoded.Contents;
  } else {
    MakeNewFileContents(&start->Contents);
  }
  if (!request.PaletteFrom.empty()) {
    if (!LoadWholeSpriteFile(request.PaletteFrom, &decoded, status)) return false;
    start->PaletteSource = decoded.Contents;
  }
  return true;
}

// Samples each sprite pixel at the top-left of its block, checks that the block is
// one colour and that the pixel can stand in a sprite file at all.
void ReadCells(const ImportRequest& request, const Sheet& sheet, Cells* cells) {
  cells->Pixels.assign(static_cast<size_t>(SpriteCount) * SpriteWidth * SpriteHeight, CellPixel{});
  const int scale = sheet.Scale;
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(request, k)) continue;
    int x0 = 0;
    int y0 = 0;
    if (request.Sprite < 0) SheetOriginOf(k, &x0, &y0, sheet.Labelled);
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const int sx = (x0 + x) * scale;
        const int sy = (y0 + y) * scale;
        for (int dy = 0; dy < scale; dy++) {
          for (int dx = 0; dx < scale; dx++) {
            if (!sheet.Same(sx, sy, sx + dx, sy + dy)) cells->Uneven.Note(sx, sy, k);
          }
        }
        CellPixel& pixel = cells->At(k, x, y);
        if (sheet.Image.Indexed) {
          pixel.Index = sheet.Image.Indices[static_cast<size_t>(sy) * sheet.Image.Width + sx];
          if (pixel.Index >= sheet.Image.Colours.size()) {
            cells->MissingIndex.Note(sx, sy, pixel.Index);
            continue;
          }
        }
        sheet.Colour(sx, sy, pixel.Rgba);
        if (pixel.Rgba[3] == 0 && request.Transparent >= 0) {
          pixel.Fixed = request.Transparent;
        } else if (pixel.Rgba[3] == 0) {
          cells->Transparent.Note(sx, sy, 0);
        } else if (pixel.Rgba[3] != 255) {
          cells->HalfTransparent.Note(sx, sy, pixel.Rgba[3]);
        } else if (sheet.Image.Indexed) {
          cells->UsedIndex[pixel.Index] = true;
        }
      }
    }
  }
}

// How often each colour occurs in one part of the sheet, and where it is first
// met (in reading order).
struct ColourTally {
  struct Seen {
    int Count = 0;
    size_t First = 0;
  };
  std::map<uint64_t, Seen> Colours;
  uint64_t LastKey = ~uint64_t{0};
  Seen* Last = nullptr;
  void Count(uint64_t key, size_t at) {
    // Neighbouring pixels are mostly one colour: skip the look-up for them.
    if (key != LastKey || !Last) {
      auto [it, fresh] = Colours.try_emplace(key);
      if (fresh) it->second.First = at;
      LastKey = key;
      Last = &it->second;
    }
    Last->Count++;
  }
  // The pixels of other colours than the most common one: how many, and the first.
  int Others(size_t* first) const {
    const Seen* most = nullptr;
    int total = 0;
    for (const auto& [key, seen] : Colours) {
      total += seen.Count;
      if (!most || seen.Count > most->Count) most = &seen;
    }
    *first = SIZE_MAX;
    for (const auto& [key, seen] : Colours)
      if (&seen != most && seen.First < *first) *first = seen.First;
    return most ? total - most->Count : 0;
  }
};

// The pixels between and beside the cells: export fills them with one colour that
// no sprite uses, so anything drawn there shows, and is said, rather than dropped
// without a word. The gap colour is the one most of them have; on a labelled
// sheet the labels' ink is the one most of their pixels have.
bool CheckGaps(const ImportRequest& request, const Sheet& sheet) {
  if (request.Sprite >= 0) return true;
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
  if (drawn == 0) return true;
  const size_t first = std::min(firstGap, firstInk);
  const int firstX = static_cast<int>(first % imageWidth);
  const int firstY = static_cast<int>(first / imageWidth);
  const std::string what = Plural(drawn, "pixel", "pixels") + " outside the 42 sprite cells " +
                           (drawn == 1 ? "differs" : "differ") + " from the colour between the cells" +
                           (labelled ? " or the labels" : "") + " (the first at " + At(firstX, firstY) + ") and " +
                           (drawn == 1 ? "is" : "are") + " not read";
  if (request.Strict) {
    ReportFailure(request.SheetPath, what + "; --strict refuses the sheet", ExitProblems);
    return false;
  }
  ReportWarning(request.SheetPath, what + " (--strict refuses such a sheet)");
  return true;
}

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

PaletteEntry ReducedColour(const RgbColour& colour) {
  return {ReduceComponent(colour.R), ReduceComponent(colour.G), ReduceComponent(colour.B)};
}

bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

// Every pixel to the nearest of entries 0..15 of the palette.
void MapToNearest(const ImportRequest& request, const PaletteEntry* palette, const Cells& cells,
                  SpriteFileContents* result, ColourChoice* choice) {
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(request, k)) continue;
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const CellPixel& pixel = cells.At(k, x, y);
        int distance = 0;
        const int value = pixel.Fixed >= 0 ? pixel.Fixed : NearestSpriteColour(palette, pixel.Rgba, &distance);
        if (distance != 0) choice->NearestChanged++;
        SetSpritePixel(result->Sprites[k], x, y, static_cast<uint8_t>(value));
      }
    }
  }
}

// The PNG's colours as the file's sprite colours: each used index gets an entry of
// 0..15, its own where it is one of them, else the entry already holding its colour
// or a free one. Sets *needed to the number of colours the sheet needs; false when
// that is more than 16. `reserved` (or -1) is an entry kept for transparent pixels.
bool PlanPngColours(const Sheet& sheet, const Cells& cells, int reserved, int renumber[256], bool taken[16],
                    int* needed) {
  PaletteEntry slotColour[16] = {};
  bool hasColour[16] = {};
  for (int i = 0; i < 16; i++) taken[i] = false;
  for (int i = 0; i < 256; i++) renumber[i] = i;
  if (reserved >= 0) taken[reserved] = true;
  for (int i = 0; i <= 15; i++) {
    if (!cells.UsedIndex[i]) continue;
    taken[i] = true;
    hasColour[i] = true;
    slotColour[i] = ReducedColour(sheet.Image.Colours[i]);
  }
  std::vector<PaletteEntry> beyond;   // distinct colours that found no entry
  for (int i = 16; i <= 255; i++) {
    if (!cells.UsedIndex[i]) continue;
    const PaletteEntry colour = ReducedColour(sheet.Image.Colours[i]);
    int slot = -1;
    for (int s = 0; s <= 15 && slot < 0; s++)
      if (hasColour[s] && SameEntry(slotColour[s], colour)) slot = s;
    for (int s = 0; s <= 15 && slot < 0; s++)
      if (!taken[s]) slot = s;
    if (slot < 0) {
      bool seen = false;
      for (const PaletteEntry& other : beyond) seen = seen || SameEntry(other, colour);
      if (!seen) beyond.push_back(colour);
      continue;
    }
    taken[slot] = true;
    hasColour[slot] = true;
    slotColour[slot] = colour;
    renumber[i] = slot;
  }
  *needed = static_cast<int>(beyond.size());
  for (int s = 0; s <= 15; s++) *needed += hasColour[s] ? 1 : 0;
  return beyond.empty();
}

void RenumberCells(const ImportRequest& request, const Cells& cells, const int renumber[256],
                   SpriteFileContents* result) {
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(request, k)) continue;
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        const CellPixel& pixel = cells.At(k, x, y);
        const int value = pixel.Fixed >= 0 ? pixel.Fixed : renumber[pixel.Index];
        SetSpritePixel(result->Sprites[k], x, y, static_cast<uint8_t>(value));
      }
    }
  }
}

// "250,10,10 -> 251,8,8 (entry 1)" for the first few colours that 6 bits change.
void NoteRounding(const RgbColour& colour, int entry, int* count, std::string* note) {
  const PaletteEntry reduced = ReducedColour(colour);
  const RgbColour back = {ExpandComponent(reduced.R), ExpandComponent(reduced.G), ExpandComponent(reduced.B)};
  if (back.R == colour.R && back.G == colour.G && back.B == colour.B) return;
  if (++*count > 3) return;
  char text[80];
  std::snprintf(text, sizeof text, "%s%d,%d,%d -> %d,%d,%d (entry %d)", *count > 1 ? ", " : "", colour.R, colour.G,
                colour.B, back.R, back.G, back.B, entry);
  *note += text;
}

std::string RoundingNote(int count, const std::string& first) {
  if (count == 0) return "";
  return "note: colours rounded to the 6 bits a sprite file holds: " + first +
         (count > 3 ? " and " + std::to_string(count - 3) + " more (" + std::to_string(count) + " in all)" : "");
}

// --palette-from-png, or a new file without --palette-from: the indices stay
// where they are sprite colours, and the PNG's colours become entries 0..15.
void PackPngColours(const ImportRequest& request, const Sheet& sheet, const Cells& cells, bool replacing,
                    SpriteFileContents* result, ColourChoice* choice) {
  bool taken[16];
  int needed = 0;
  if (!PlanPngColours(sheet, cells, request.Transparent, choice->Renumber, taken, &needed)) {
    choice->Refusal = "needs " + std::to_string(needed) +
                      " colours, and a sprite file has 16 (entries 0..15); --nearest maps each colour to the "
                      "nearest of the file's 16";
    return;
  }
  RenumberCells(request, cells, choice->Renumber, result);
  const std::vector<RgbColour>& colours = sheet.Image.Colours;
  int rounded = 0;
  std::string first;
  int fromPng = 0;
  for (int entry = 0; entry <= 15; entry++) {
    int source = -1;
    for (int i = 0; i <= 255 && source < 0; i++)
      if (cells.UsedIndex[i] && choice->Renumber[i] == entry) source = i;
    if (source < 0 && !taken[entry] && entry < static_cast<int>(colours.size())) source = entry;
    if (source < 0) continue;
    result->Colours[entry] = ReducedColour(colours[source]);
    NoteRounding(colours[source], entry, &rounded, &first);
    fromPng++;
  }
  for (int i = 16; i <= 255; i++) {
    if (!cells.UsedIndex[i]) continue;
    choice->Renumbered +=
        (choice->RenumberedCount ? ", " : "") + std::to_string(i) + " -> " + std::to_string(choice->Renumber[i]);
    choice->RenumberedCount++;
  }
  choice->PaletteNote = std::to_string(fromPng) + " of the sprite colours 0..15 from the PNG, 16..255 kept from " +
                        (replacing ? "the file" : "a new file's palette");
  choice->RoundedNote = RoundingNote(rounded, first);
}

// An indexed sheet checked against the file's palette: the indices stand where they
// are sprite colours and the PNG's palette agrees at every index used; otherwise
// each used colour goes to the entry of 0..15 with exactly that colour, and a
// colour in none is refused.
void MatchFilePalette(const ImportRequest& request, const Sheet& sheet, const Cells& cells, const PaletteEntry* palette,
                      SpriteFileContents* result, ColourChoice* choice) {
  auto sameColour = [&](int pngIndex, int entry) {
    return SameEntry(ReducedColour(sheet.Image.Colours[pngIndex]), palette[entry]);
  };
  std::string missing;
  int missingCount = 0;
  for (int i = 0; i < 256; i++) {
    if (!cells.UsedIndex[i]) continue;
    int found = i <= 15 && sameColour(i, i) ? i : -1;
    for (int entry = 0; entry <= 15 && found < 0; entry++)
      if (sameColour(i, entry)) found = entry;
    if (found < 0) {
      char text[48];
      const RgbColour& c = sheet.Image.Colours[i];
      std::snprintf(text, sizeof text, "%s#%02X%02X%02X (index %d)", missingCount ? ", " : "", c.R, c.G, c.B, i);
      missing += text;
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
    // Only the ways on that would work: the PNG's own colours fit only when the
    // sheet has at most 16.
    int renumber[256];
    bool taken[16];
    int needed = 0;
    const bool packs = PlanPngColours(sheet, cells, request.Transparent, renumber, taken, &needed);
    choice->Refusal =
        "uses " + Plural(missingCount, "colour", "colours") +
        " that no entry of 0..15 of the file's palette has: " + missing + "; --nearest maps each to the nearest entry" +
        (packs ? ", --palette-from-png takes the PNG's colours as the file's sprite colours"
               : " (the sheet has " + std::to_string(needed) + " colours, too many to take as the file's 16)");
    return;
  }
  RenumberCells(request, cells, choice->Renumber, result);
}

// Says every pixel that does not fit; true when there is none.
bool ReportMisfits(const ImportRequest& request, const Sheet& sheet, const Cells& cells) {
  bool fits = true;
  const std::string& path = request.SheetPath;
  const int scale = sheet.Scale;
  if (cells.Uneven.Count) {
    fits = false;
    ReportFailure(path,
                  "read at scale " + std::to_string(scale) + ", but the " + std::to_string(scale) + " x " +
                      std::to_string(scale) + " block at " + At(cells.Uneven.X, cells.Uneven.Y) + " in " +
                      SpriteName(cells.Uneven.Value) + " is not one colour" + InAll(cells.Uneven.Count),
                  ExitProblems);
  }
  if (cells.MissingIndex.Count) {
    fits = false;
    const size_t entries = sheet.Image.Colours.size();
    ReportFailure(path,
                  "pixel " + At(cells.MissingIndex.X, cells.MissingIndex.Y) + " has the index " +
                      std::to_string(cells.MissingIndex.Value) + ", but the PNG's palette has only " +
                      std::to_string(entries) + (entries == 1 ? " entry" : " entries") +
                      InAll(cells.MissingIndex.Count),
                  ExitProblems);
  }
  if (cells.Transparent.Count) {
    fits = false;
    ReportFailure(path,
                  "pixel " + At(cells.Transparent.X, cells.Transparent.Y) +
                      " is transparent; a sprite file has no transparency: --transparent N makes fully transparent "
                      "pixels colour N" +
                      InAll(cells.Transparent.Count),
                  ExitProblems);
  }
  if (cells.HalfTransparent.Count) {
    fits = false;
    ReportFailure(path,
                  Plural(cells.HalfTransparent.Count, "pixel is", "pixels are") + " half transparent (the first at " +
                      At(cells.HalfTransparent.X, cells.HalfTransparent.Y) + ", alpha " +
                      std::to_string(cells.HalfTransparent.Value) +
                      "); a sprite file has no transparency, and only fully transparent pixels can be given a colour",
                  ExitProblems);
  }
  return fits;
}

void ReportImport(const ImportRequest& request, const Sheet& sheet, bool replacing, bool nearest, bool matched,
                  const ColourChoice& choice) {
  std::string scaleNote = sheet.Scale > 1 ? " (scale " + std::to_string(sheet.Scale) + ")" : "";
  if (sheet.Labelled) scaleNote += " (labelled)";
  std::printf("%s: %s from %s%s; %s%s\n", PrintableText(request.Target).c_str(),
              request.Sprite < 0 ? "42 sprites" : ("sprite " + SpriteName(request.Sprite)).c_str(),
              PrintableText(request.SheetPath).c_str(), scaleNote.c_str(), choice.PaletteNote.c_str(),
              replacing ? "; the previous version is now the backup" : "");
  if (matched) {
    if (choice.RenumberedCount) {
      std::printf(
          "the PNG's palette differs from the file's: %d %s renumbered to the entry with the same colour (%s)\n",
          choice.RenumberedCount, choice.RenumberedCount == 1 ? "colour" : "colours", choice.Renumbered.c_str());
    } else {
      std::printf("colour numbers kept: the PNG's palette agrees with the file's at every colour the sheet uses\n");
    }
  } else if (!nearest && choice.RenumberedCount) {
    std::printf("%d %s beyond 15 moved to a free sprite colour (%s)\n", choice.RenumberedCount,
                choice.RenumberedCount == 1 ? "colour" : "colours", choice.Renumbered.c_str());
  }
  if (nearest) {
    const int pixels = (request.Sprite < 0 ? SpriteCount : 1) * SpriteWidth * SpriteHeight;
    std::printf("mapped to the nearest of palette entries 0..15: %d of %d pixels changed colour\n",
                choice.NearestChanged, pixels);
  }
  if (!choice.RoundedNote.empty()) std::printf("%s\n", choice.RoundedNote.c_str());
}

}   // namespace

int RunImport(const std::vector<std::string>& words) {
  static ImportRequest request;
  static Sheet sheet;
  static ImportStart start;
  static Cells cells;
  request = ImportRequest{};
  int status = ExitOk;
  if (!ReadImportRequest(words, &request, &status)) return status;
  if (!ReadSheet(request, &sheet, &status)) return status;
  if (!LoadStartingFile(request, &start, &status)) return status;

  cells = Cells{};
  ReadCells(request, sheet, &cells);
  bool fits = ReportMisfits(request, sheet, cells);
  fits = CheckGaps(request, sheet) && fits;

  static SpriteFileContents result;
  result = start.Contents;
  for (int k = 0; k < SpriteCount; k++) {
    if (!InCells(request, k)) continue;
    uint8_t* block = result.Sprites[k];
    block[0] = SpriteWidth - 1;
    block[1] = 0;
    block[2] = SpriteHeight - 1;
    block[3] = 0;
  }
  const bool paletteFrom = !request.PaletteFrom.empty();
  const PaletteEntry* palette = paletteFrom ? start.PaletteSource.Colours : result.Colours;
  const bool nearest = request.Nearest || !sheet.Image.Indexed;
  // Indices kept and the PNG's colours taken, as asked, or where there is no file's
  // palette for them to agree with.
  const bool takePngPalette = !nearest && (request.PaletteFromPng || (!start.Replacing && !paletteFrom));
  const bool matched = !nearest && !takePngPalette;
  static ColourChoice choice;
  choice = ColourChoice{};
  for (int i = 0; i < 256; i++) choice.Renumber[i] = i;
  if (fits) {
    if (nearest) {
      MapToNearest(request, palette, cells, &result, &choice);
    } else if (takePngPalette) {
      PackPngColours(request, sheet, cells, start.Replacing, &result, &choice);
    } else {
      MatchFilePalette(request, sheet, cells, palette, &result, &choice);
    }
    if (!choice.Refusal.empty()) {
      fits = false;
      ReportFailure(request.SheetPath, choice.Refusal, ExitProblems);
    }
  }
  if (!fits) {
    std::fprintf(stderr, "grftool: %s: nothing written\n", PrintableText(request.Target).c_str());
    return ExitProblems;
  }

  if (paletteFrom) {
    std::memcpy(result.Colours, start.PaletteSource.Colours, sizeof result.Colours);
    choice.PaletteNote = "palette from " + PrintableText(request.PaletteFrom);
  } else if (!takePngPalette) {
    choice.PaletteNote = start.Replacing ? "palette kept" : "a new file's palette";
  }
  // The editor's save leaves a file that already holds these bytes as it is, and
  // its backup too: say so rather than claim a new backup.
  const bool unchanged = start.Replacing && std::memcmp(&result, &start.Contents, sizeof result) == 0;
  if (!SaveSpriteFileAt(request.Target, result)) return ExitCannotRead;
  ReportImport(request, sheet, start.Replacing && !unchanged, nearest, matched, choice);
  if (unchanged)
    std::printf("%s already held these sprites and colours: nothing changed\n", PrintableText(request.Target).c_str());
  return ExitOk;
}
