// grftool import: a PNG sheet, or one sprite, back into a sprite file. Everything
// is checked before anything is written; the file is then saved as the editor's
// "SAVE" does, with the previous version kept as BASE.BAK.
//
// The steps, in order: read the command line (ReadImportRequest), the PNG
// (ReadSheet) and the file it goes into (LoadStartingFile); read the sheet's
// cells (ReadSheetCells); choose each pixel's colour number (MapToNearest,
// PackPngColours or MatchFilePalette); then either say what does not fit or save
// and say what was done (ReportImport). Reading the cells, mapping to the nearest
// colour and matching the file's palette are sheet_import.h's steps, which the
// page's "Import sheet" takes too; they say what they found, and this prints it.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "png_image.h"
#include "sheet_import.h"
#include "tool_files.h"

namespace {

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
  std::string PaletteFrom;
  bool Strict = false;
  SheetImportRules Rules;   // with NameOptions: the reasons name the options that would help
};

// The file the sheet goes into, before the sheet: itself if it exists, else a new
// file; and the palette the colours are matched against.
struct ImportStart {
  bool Replacing = false;
  SpriteFileContents Contents;
  SpriteFileContents PaletteSource;   // with --palette-from
};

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
    request->Rules.Sprite = BankIndex(row, column);
  }
  if (const std::string* text = OptionValue(arguments, "--transparent")) {
    int colour = -1;
    char end = 0;
    if (std::sscanf(text->c_str(), "%d%c", &colour, &end) != 1 || colour < 0 || colour > 15) {
      *status = ImportUsage("--transparent takes a sprite colour 0..15, not \"" + *text + "\"");
      return false;
    }
    request->Rules.Transparent = colour;
  }
  if (const std::string* from = OptionValue(arguments, "--palette-from")) request->PaletteFrom = *from;
  request->Rules.TakePngColours = HasFlag(arguments, "--palette-from-png");
  request->Rules.Nearest = HasFlag(arguments, "--nearest");
  request->Strict = HasFlag(arguments, "--strict");
  request->Rules.NameOptions = true;
  if (request->Rules.TakePngColours && (!request->PaletteFrom.empty() || request->Rules.Nearest)) {
    *status = ImportUsage("--palette-from-png goes with neither --palette-from nor --nearest");
    return false;
  }
  return true;
}

// The PNG, its size checked on the header before a pixel is read or a buffer made:
// the size tells the scale, and anything else is not a sheet grftool can read.
bool ReadSheet(const ImportRequest& request, Sheet* sheet, int* status) {
  const int sprite = request.Rules.Sprite;
  auto sizeFits = [&](int width, int height) { return SheetScaleOf(width, height, sprite, &sheet->Labelled) != 0; };
  std::string error;
  PngImage& image = sheet->Image;
  if (!ReadPngImage(request.SheetPath, &image, &error, sizeFits) && !image.SizeRefused) {
    *status = ReportFailure(request.SheetPath, "cannot be read: " + error, ExitCannotRead);
    return false;
  }
  if (image.SizeRefused) {
    *status = ReportFailure(request.SheetPath, SheetSizeRefusal(image.Width, image.Height, sprite), ExitProblems);
    return false;
  }
  sheet->Scale = SheetScaleOf(image.Width, image.Height, sprite, &sheet->Labelled);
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

// The PNG's colours as the file's sprite colours: each used index gets an entry of
// 0..15, its own where it is one of them, else the entry already holding its colour
// or a free one. Sets *needed to the number of colours the sheet needs; false when
// that is more than 16. `reserved` (or -1) is an entry kept for transparent pixels.
bool PlanPngColours(const Sheet& sheet, const SheetCells& cells, int reserved, int renumber[256], bool taken[16],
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
void PackPngColours(const SheetImportRules& rules, const Sheet& sheet, const SheetCells& cells, bool replacing,
                    SpriteFileContents* result, ColourChoice* choice) {
  bool taken[16];
  int needed = 0;
  if (!PlanPngColours(sheet, cells, rules.Transparent, choice->Renumber, taken, &needed)) {
    choice->Refusal = "needs " + std::to_string(needed) +
                      " colours, and a sprite file has 16 (entries 0..15); --nearest maps each colour to the "
                      "nearest of the file's 16";
    return;
  }
  RenumberCells(rules, cells, choice->Renumber, result);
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

// The refusal of colours the file's palette lacks, with the ways on that would
// work: the PNG's own colours fit only when the sheet has at most 16.
std::string WithWaysOn(const std::string& refusal, const ImportRequest& request, const Sheet& sheet,
                       const SheetCells& cells) {
  int renumber[256];
  bool taken[16];
  int needed = 0;
  const bool packs = PlanPngColours(sheet, cells, request.Rules.Transparent, renumber, taken, &needed);
  return refusal + "; --nearest maps each to the nearest entry" +
         (packs ? std::string(", --palette-from-png takes the PNG's colours as the file's sprite colours")
                : " (the sheet has " + std::to_string(needed) + " colours, too many to take as the file's 16)");
}

void ReportImport(const ImportRequest& request, const Sheet& sheet, bool replacing, const ColourChoice& choice) {
  const int sprite = request.Rules.Sprite;
  std::string scaleNote = sheet.Scale > 1 ? " (scale " + std::to_string(sheet.Scale) + ")" : "";
  if (sheet.Labelled) scaleNote += " (labelled)";
  std::printf("%s: %s from %s%s; %s%s\n", PrintableText(request.Target).c_str(),
              sprite < 0 ? "42 sprites" : ("sprite " + SpriteName(sprite)).c_str(),
              PrintableText(request.SheetPath).c_str(), scaleNote.c_str(), choice.PaletteNote.c_str(),
              replacing ? "; the previous version is now the backup" : "");
  if (choice.Rule == ColourRule::FilePalette) {
    if (choice.RenumberedCount) {
      std::printf(
          "the PNG's palette differs from the file's: %d %s renumbered to the entry with the same colour (%s)\n",
          choice.RenumberedCount, choice.RenumberedCount == 1 ? "colour" : "colours", choice.Renumbered.c_str());
    } else {
      std::printf("colour numbers kept: the PNG's palette agrees with the file's at every colour the sheet uses\n");
    }
  } else if (choice.Rule == ColourRule::PngColours && choice.RenumberedCount) {
    std::printf("%d %s beyond 15 moved to a free sprite colour (%s)\n", choice.RenumberedCount,
                choice.RenumberedCount == 1 ? "colour" : "colours", choice.Renumbered.c_str());
  }
  if (choice.Rule == ColourRule::Nearest) {
    const int pixels = (sprite < 0 ? SpriteCount : 1) * SpriteWidth * SpriteHeight;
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
  static SheetCells cells;
  request = ImportRequest{};
  int status = ExitOk;
  if (!ReadImportRequest(words, &request, &status)) return status;
  if (!ReadSheet(request, &sheet, &status)) return status;
  if (!LoadStartingFile(request, &start, &status)) return status;

  const SheetImportRules& rules = request.Rules;
  bool fits = ReadSheetCells(rules, sheet, &cells);
  for (const std::string& reason : cells.Refusals) ReportFailure(request.SheetPath, reason, ExitProblems);
  const std::string drawn = CheckGaps(rules, sheet);
  if (!drawn.empty() && request.Strict) {
    fits = false;
    ReportFailure(request.SheetPath, drawn + "; --strict refuses the sheet", ExitProblems);
  } else if (!drawn.empty()) {
    ReportWarning(request.SheetPath, drawn + " (--strict refuses such a sheet)");
  }

  static SpriteFileContents result;
  result = start.Contents;
  const bool paletteFrom = !request.PaletteFrom.empty();
  const PaletteEntry* palette = paletteFrom ? start.PaletteSource.Colours : result.Colours;
  static ColourChoice choice;
  choice = ColourChoice{};
  choice.Rule = ChooseColourRule(rules, sheet, start.Replacing, paletteFrom);
  if (fits) {
    switch (choice.Rule) {
      case ColourRule::Nearest: MapToNearest(rules, palette, cells, &result, &choice); break;
      case ColourRule::PngColours: PackPngColours(rules, sheet, cells, start.Replacing, &result, &choice); break;
      case ColourRule::FilePalette:
        MatchFilePalette(rules, sheet, cells, palette, &result, &choice);
        if (!choice.Refusal.empty()) choice.Refusal = WithWaysOn(choice.Refusal, request, sheet, cells);
        break;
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
  } else if (choice.Rule != ColourRule::PngColours) {
    choice.PaletteNote = start.Replacing ? "palette kept" : "a new file's palette";
  }
  // The editor's save leaves a file that already holds these bytes as it is, and
  // its backup too: say so rather than claim a new backup.
  const bool unchanged = start.Replacing && std::memcmp(&result, &start.Contents, sizeof result) == 0;
  if (!SaveSpriteFileAt(request.Target, result)) return ExitCannotRead;
  ReportImport(request, sheet, start.Replacing && !unchanged, choice);
  if (unchanged)
    std::printf("%s already held these sprites and colours: nothing changed\n", PrintableText(request.Target).c_str());
  return ExitOk;
}
