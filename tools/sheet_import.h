#pragma once
// A PNG sheet read back into sprites, in the steps grftool import and the page's
// "Import sheet" both take: the size tells the scale (SheetScaleOf); the cells are
// read and checked (ReadSheetCells), and what lies between them looked at
// (CheckGaps, grftool's warning); each pixel's colour number is chosen by the
// rule ChooseColourRule names (MapToNearest or MatchFilePalette here; grftool
// also takes the PNG's own colours), and colour numbers never change silently.
// Every step says what it found as a value: nothing here prints, and no file is
// read or written.

#include <string>
#include <vector>

#include "png_image.h"
#include "sprites/sprite_file_bytes.h"

// grftool export scales up to 32 times; a larger sheet is no sheet of ours.
constexpr int LargestImportScale = 32;

// What is asked of an import (grftool's options; the page asks for none).
struct SheetImportRules {
  int Sprite = -1;               // bank order; -1 for the whole bank
  int Transparent = -1;          // the colour fully transparent pixels become; -1 refuses them
  bool Nearest = false;          // every colour to the nearest of entries 0..15 (an RGB sheet always is)
  bool TakePngColours = false;   // the PNG's colours become entries 0..15 (indexed sheets)
  bool NameOptions = false;      // the reasons name grftool's options that would take the sheet
};

// The PNG and how it is laid out.
struct Sheet {
  PngImage Image;
  int Scale = 1;
  bool Labelled = false;   // each sprite's label under its cell (export --labels)
  // RGBA of a pixel; for an indexed PNG through its palette (an index beyond it
  // reads as opaque black: such pixels are refused before their colour counts).
  void Colour(int x, int y, uint8_t rgba[4]) const;
  bool Same(int x1, int y1, int x2, int y2) const;
};

// The scale of a sheet of width x height (a bank sheet, plain or labelled, when
// `sprite` < 0, else one sprite), setting *labelled; 0 when no whole scale up to
// LargestImportScale fits.
int SheetScaleOf(int width, int height, int sprite, bool* labelled);
// Why a sheet of width x height cannot be read (for SheetScaleOf's 0): "is W x H
// pixels; a bank sheet is ...".
std::string SheetSizeRefusal(int width, int height, int sprite);

// One pixel of a cell as read: its colour number comes later, unless it is Fixed
// (a transparent pixel given its colour by the rules).
struct CellPixel {
  int Fixed = -1;
  uint8_t Index = 0;   // indexed PNGs
  uint8_t Rgba[4] = {};
};

// Everything read from the cells, in bank order, 20 x 23 pixels each, and why
// they do not fit.
struct SheetCells {
  std::vector<CellPixel> Pixels;
  bool UsedIndex[256] = {};   // indexed PNGs: the indices the cells use
  // Why the sheet does not fit, in a fixed order (uneven blocks, indices beyond the
  // PNG's palette, transparent and half-transparent pixels); none when it does.
  std::vector<std::string> Refusals;
  const CellPixel& At(int k, int x, int y) const {
    return Pixels[(static_cast<size_t>(k) * SpriteHeight + y) * SpriteWidth + x];
  }
};

// Reads the cells the rules ask for (one sprite or all 42), each pixel sampled at
// the top-left of its block; true when nothing refuses the sheet.
bool ReadSheetCells(const SheetImportRules& rules, const Sheet& sheet, SheetCells* cells);
// What lies between and beside the cells of a bank sheet: export fills it with
// one colour (and the labels with another), so pixels drawn there are not read.
// Says how many there are and where the first is; empty when there are none.
std::string CheckGaps(const SheetImportRules& rules, const Sheet& sheet);

// The rule that chooses the colour numbers.
enum class ColourRule {
  Nearest,       // each colour to the nearest of entries 0..15
  PngColours,    // indices kept, the PNG's colours taken as entries 0..15
  FilePalette,   // indices checked against the file's palette
};
// The rule for `sheet`: asked for, or where there is no file's palette for the
// PNG's to agree with (`replacing` no existing file, no `paletteGiven` from
// another), the PNG's colours; an RGB sheet has no indices to keep.
ColourRule ChooseColourRule(const SheetImportRules& rules, const Sheet& sheet, bool replacing, bool paletteGiven);

// How the colour numbers were chosen, for the messages after the import.
struct ColourChoice {
  ColourRule Rule = ColourRule::Nearest;
  int Renumber[256];
  std::string Renumbered;   // "0 -> 4, 1 -> 3"
  int RenumberedCount = 0;
  int NearestChanged = 0;    // pixels whose colour changed, with Nearest
  std::string PaletteNote;   // what the file's palette is
  std::string RoundedNote;   // colours that 6 bits could not hold exactly
  std::string Refusal;       // why the colours do not fit; empty when they do
};

// Every pixel to the nearest of entries 0..15 of `palette`, into `result`'s cells.
void MapToNearest(const SheetImportRules& rules, const PaletteEntry* palette, const SheetCells& cells,
                  SpriteFileContents* result, ColourChoice* choice);
// An indexed sheet checked against `palette`: the indices stand where the PNG's
// palette agrees at every index used; otherwise each used colour goes to the entry
// of 0..15 with exactly that colour (counted in choice->Renumbered), and colours in
// none refuse the sheet (choice->Refusal), `result` then untouched.
void MatchFilePalette(const SheetImportRules& rules, const Sheet& sheet, const SheetCells& cells,
                      const PaletteEntry* palette, SpriteFileContents* result, ColourChoice* choice);
// Writes the cells into `result`, each pixel's index through `renumber`.
void RenumberCells(const SheetImportRules& rules, const SheetCells& cells, const int renumber[256],
                   SpriteFileContents* result);

// A PNG colour in the 6 bits of a palette entry, and the same entry.
PaletteEntry ReducedColour(const RgbColour& colour);
bool SameEntry(const PaletteEntry& a, const PaletteEntry& b);
