#pragma once
// Where the sprites lie on a PNG sheet: as in the file menu's bank preview, bank
// row r and column c at (21 (c - 1), 24 (r - 1)), every slot of 7 rows of 9 at a
// pitch of 21 x 24, one free column and row of pixels between sprites; the spare
// slots stay empty. A labelled sheet has each sprite's label (as the editor shows
// it, without the blank: "T28", "G1/1") under its cell, 3 x 5 pixels a character,
// at a row pitch of 30: cell rows 0..22, a free row, label rows 24..28, a free row.

#include <cstdint>
#include <vector>

#include "png_image.h"
#include "sprites/sprite_file_bytes.h"

constexpr int SheetPitchX = 21;
constexpr int SheetPitchY = 24;
constexpr int SheetWidth = 9 * SheetPitchX;    // 189
constexpr int SheetHeight = 7 * SheetPitchY;   // 168
constexpr int LabelledPitchY = 30;
constexpr int LabelledSheetHeight = 7 * LabelledPitchY;   // 210
constexpr int LabelTop = 24;                              // within the row pitch
constexpr int LabelHeight = 5;
// What fills the sheet where no sprite lies: the highest index of 16..255 that no
// sprite pixel uses (255 in every file the editor makes), so that the gaps differ
// from every sprite colour and anything drawn there shows. Sets *unused to false
// for a file whose sprites use every index (255 then, like one of them).
uint8_t SheetGapIndex(const SpriteFileContents& contents, bool* unused);
// The indices of 16..255 that no sprite pixel uses, highest first.
std::vector<uint8_t> FreeSheetIndices(const SpriteFileContents& contents);

// Top-left pixel of sprite k (bank order) on an unscaled sheet.
void SheetOriginOf(int k, int* x, int* y, bool labelled = false);
// Whether pixel (x, y) of an unscaled sheet lies in one of the 42 cells.
bool InSheetCell(int x, int y, bool labelled);
// Whether pixel (x, y) of an unscaled labelled sheet is ink of a label.
bool IsLabelInk(int x, int y);

// The picture to export, unscaled: the whole bank (`sprite` < 0) or sprite k alone,
// as indices, `gap` between the cells. Sets width and height.
std::vector<uint8_t> DrawSheet(const SpriteFileContents& contents, int sprite, uint8_t gap, int* width, int* height);
// The whole bank as a labelled sheet, the labels in `ink`.
std::vector<uint8_t> DrawLabelledSheet(const SpriteFileContents& contents, uint8_t gap, uint8_t ink);

// The PNG palette of a sheet: the file's 256 entries, each 6-bit component v as
// (v << 2) | (v >> 4); with `markGap`, the gap's entry (one no sprite uses) a vivid
// colour that none of the 16 sprite colours has.
std::vector<RgbColour> SheetColoursOf(const SpriteFileContents& contents, uint8_t gap, bool markGap);

// Repeats each pixel scale x scale.
std::vector<uint8_t> ScalePixels(const std::vector<uint8_t>& pixels, int width, int height, int scale);
