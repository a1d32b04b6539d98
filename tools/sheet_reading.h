#pragma once
// Reading a PNG sheet back into sprites for the page's "Import sheet", by the rules
// of grftool import into an existing file without options: the size tells the
// scale; colour numbers never change silently; whatever does not fit is refused
// with its reason. No file is touched and nothing printed here. (grftool import has
// these rules in its own steps too; the page test compares the two.)

#include <string>
#include <vector>

#include "png_image.h"
#include "sprites/sprite_file_bytes.h"

// grftool export scales up to 32 times; a larger sheet is no sheet of ours.
constexpr int LargestImportScale = 32;

// The scale of a sheet of width x height (a bank sheet when `sprite` < 0, else one
// sprite), or 0 when no whole scale up to LargestImportScale fits.
int SheetScaleOf(int width, int height, int sprite);
// Why a sheet of width x height cannot be read (for SheetScaleOf's 0).
std::string SheetSizeRefusal(int width, int height, int sprite);

struct SheetRules {
  int Sprite = -1;                         // sprite k alone (bank order), or the whole bank
  const PaletteEntry* Palette = nullptr;   // the colours the sheet is matched against
  bool Nearest = false;                    // every colour to the nearest of entries 0..15
  bool TakePngPalette = false;             // indices kept as they are (the PNG's palette becomes the file's)
};

struct SheetReading {
  std::vector<std::string> Refusals;    // why the sheet does not fit; empty when it does
  bool ColoursMissing = false;          // the last refusal: colours no entry of 0..15 has
  bool CheckedAgainstPalette = false;   // an indexed sheet checked against the rules' palette
  int RenumberedCount = 0;              // colours renumbered to the entry of the same colour
  std::string Renumbered;               // "3 -> 1, 7 -> 2"
  int ChangedPixels = 0;                // with Nearest: pixels whose colour changed
};

// Reads the sprites of `image` (scale `scale`) into `result`, whose palette and
// other sprites stay as they are. When anything does not fit, the reasons are in
// `reading->Refusals` and `result` is not to be used. Returns true when it fits.
bool ReadSheet(const PngImage& image, int scale, const SheetRules& rules, SpriteFileContents* result,
               SheetReading* reading);
