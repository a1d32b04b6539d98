// "Export sheet" and "Import sheet" on the page: grftool export and grftool import
// on the loaded bank, compiled into the page. The page decodes and encodes the PNG
// bytes; the layout and every colour rule are grftool's own (sheet_layout.h, and
// sheet_import.h, the steps grftool import runs). An imported sheet is offered to
// the editor as one edit.
//
// The page calls these through the module's exports, while the program waits for
// input, with the bank the program handed down when the page asked for it (the
// bytes of a sprite file, none while no sprite file is loaded); none of them waits
// for anything.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "png_image.h"
#include "sheet_import.h"
#include "sheet_layout.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_bytes.h"
#include "tool_files.h"

namespace {

std::string Message;
// The exported sheet: width x height indices and the 256 colours as RGB.
int SheetPixelsWide = 0, SheetPixelsHigh = 0;
std::vector<uint8_t> SheetPixels;
uint8_t SheetColours[256 * 3];
// The sheet to import, as the page fills it: indices or RGBA, and for an indexed
// sheet its palette as RGBA entries.
std::vector<uint8_t> Incoming;
uint8_t IncomingPalette[256 * 4];

// The bank as the program handed it down, unsaved edits included.
bool ReadLoadedBank(const uint8_t* bank, int size, DecodedSpriteFile* decoded) {
  if (!bank || size != SpriteFileSize || !DecodeSpriteFile(bank, static_cast<size_t>(size), decoded)) {
    Message = "No sprite file is loaded: choose one on the menu first.";
    return false;
  }
  return true;
}

}   // namespace

extern "C" {

const char* grf_sheet_message() { return Message.c_str(); }

// The bank (`size` bytes at `bank`) as grftool export lays it out at `scale`
// (1..32). 1 when done; the sheet is then in grf_sheet_pixels and grf_sheet_colours.
int grf_sheet_export(const uint8_t* bank, int size, int scale) {
  static DecodedSpriteFile decoded;
  if (!ReadLoadedBank(bank, size, &decoded)) return 0;
  if (scale < 1 || scale > LargestImportScale) scale = 1;
  int width = 0, height = 0;
  bool gapUnused = false;
  const uint8_t gap = SheetGapIndex(decoded.Contents, &gapUnused);
  SheetPixels = ScalePixels(DrawSheet(decoded.Contents, -1, gap, &width, &height), width, height, scale);
  SheetPixelsWide = width * scale;
  SheetPixelsHigh = height * scale;
  const std::vector<RgbColour> colours = SheetColoursOf(decoded.Contents, gap, gapUnused);
  for (int i = 0; i < 256; i++) {
    SheetColours[3 * i] = colours[i].R;
    SheetColours[3 * i + 1] = colours[i].G;
    SheetColours[3 * i + 2] = colours[i].B;
  }
  Message =
      std::to_string(SheetPixelsWide) + " x " + std::to_string(SheetPixelsHigh) + " pixels, 42 sprites, 256 colours";
  return 1;
}
int grf_sheet_width() { return SheetPixelsWide; }
int grf_sheet_height() { return SheetPixelsHigh; }
const uint8_t* grf_sheet_pixels() { return SheetPixels.data(); }
const uint8_t* grf_sheet_colours() { return SheetColours; }

// The scale of a bank sheet of width x height (plain or labelled), or 0 with the
// reason in the message: the page asks before it decodes any pixel.
int grf_sheet_scale(int width, int height) {
  bool labelled = false;
  const int scale = SheetScaleOf(width, height, -1, &labelled);
  if (scale == 0) Message = SheetSizeRefusal(width, height, -1);
  return scale;
}

// Room for `bytes` bytes of pixels, for the page to fill; the palette's room is
// grf_sheet_palette (256 RGBA entries).
uint8_t* grf_sheet_take(int bytes) {
  Incoming.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), 0);
  return Incoming.data();
}
uint8_t* grf_sheet_palette() { return IncomingPalette; }

// Reads the sheet the page has filled in (indices with `colourCount` palette
// entries when `indexed`, else RGBA) into the bank (`size` bytes at `bank`) as
// grftool import without options reads a sheet into an existing file: an indexed
// sheet is checked against the bank's palette, any other mapped to the nearest of
// entries 0..15; the palette is kept. 1 when the editor has taken it as an edit; 0
// with the reasons in the message.
int grf_sheet_import(const uint8_t* bank, int size, int width, int height, int indexed, int colourCount) {
  static DecodedSpriteFile loaded;
  if (!ReadLoadedBank(bank, size, &loaded)) return 0;
  Sheet sheet;
  sheet.Scale = SheetScaleOf(width, height, -1, &sheet.Labelled);
  if (sheet.Scale == 0) {
    Message = SheetSizeRefusal(width, height, -1);
    return 0;
  }
  PngImage& image = sheet.Image;
  image.Width = width;
  image.Height = height;
  image.Indexed = indexed != 0;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (Incoming.size() != (image.Indexed ? pixels : pixels * 4) || colourCount < 0 || colourCount > 256) {
    Message = "The sheet's pixels did not arrive whole.";
    return 0;
  }
  if (image.Indexed) {
    image.Indices = std::move(Incoming);
    for (int i = 0; i < colourCount; i++) {
      image.Colours.push_back({IncomingPalette[4 * i], IncomingPalette[4 * i + 1], IncomingPalette[4 * i + 2]});
      image.ColourAlpha.push_back(IncomingPalette[4 * i + 3]);
    }
  } else {
    image.Rgba = std::move(Incoming);
  }
  Incoming = {};

  // grftool import's steps, as it takes them for an existing file without options.
  static SpriteFileContents result;
  result = loaded.Contents;
  const SheetImportRules rules;
  SheetCells cells;
  ColourChoice choice;
  bool fits = ReadSheetCells(rules, sheet, &cells);
  if (fits) {
    choice.Rule = ChooseColourRule(rules, sheet, true, false);
    if (choice.Rule == ColourRule::Nearest) {
      MapToNearest(rules, result.Colours, cells, &result, &choice);
    } else {
      MatchFilePalette(rules, sheet, cells, result.Colours, &result, &choice);
    }
    fits = choice.Refusal.empty();
  }
  if (!fits) {
    Message.clear();
    for (const std::string& reason : cells.Refusals) Message += reason + "\n";
    if (!choice.Refusal.empty()) {
      Message += choice.Refusal +
                 "; colour numbers never change silently: the sheet may use only colours that entries 0..15 have\n";
    }
    Message += "The bank is as it was.";
    return 0;
  }
  std::vector<uint8_t> bytes(SpriteFileSize);
  EncodeSpriteFile(result, bytes.data());
  if (!CurrentPlatform->OfferBank(bytes)) {
    Message = "A sheet is imported into the bank open in the editor: choose EDIT first.";
    return 0;
  }
  Message = "42 sprites" + (sheet.Scale > 1 ? " (scale " + std::to_string(sheet.Scale) + ")" : std::string()) +
            (sheet.Labelled ? " (labelled)" : "") +
            " read into the bank; palette kept. SAVE keeps them, Ctrl+Z undoes.";
  if (choice.Rule == ColourRule::FilePalette) {
    if (choice.RenumberedCount) {
      Message += "\nThe sheet's palette differs from the file's: " + std::to_string(choice.RenumberedCount) +
                 (choice.RenumberedCount == 1 ? " colour" : " colours") +
                 " renumbered to the entry with the same colour (" + choice.Renumbered + ")";
    } else {
      Message += "\nColour numbers kept: the sheet's palette agrees with the file's at every colour it uses.";
    }
  } else {
    Message += "\nMapped to the nearest of palette entries 0..15: " + std::to_string(choice.NearestChanged) + " of " +
               std::to_string(SpriteCount * SpriteWidth * SpriteHeight) + " pixels changed colour.";
  }
  // grftool's warning: what was drawn between the cells is not read.
  const std::string drawn = CheckGaps(rules, sheet);
  if (!drawn.empty()) Message += "\n" + drawn + ".";
  return 1;
}

}   // extern "C"
