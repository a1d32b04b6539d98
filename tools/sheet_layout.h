#pragma once
// Where the sprites lie on a PNG sheet: as in the file menu's bank preview, bank
// row r and column c at (21 (c - 1), 24 (r - 1)), every slot of 7 rows of 9 at a
// pitch of 21 x 24, one free column and row of pixels between sprites; the spare
// slots stay empty.

#include <cstdint>
#include <vector>

#include "sprites/sprite_file_bytes.h"

constexpr int SheetPitchX = 21;
constexpr int SheetPitchY = 24;
constexpr int SheetWidth = 9 * SheetPitchX;    // 189
constexpr int SheetHeight = 7 * SheetPitchY;   // 168
// What fills the sheet where no sprite lies: the highest index of 16..255 that no
// sprite pixel uses (255 in every file the editor makes), so that the gaps differ
// from every sprite colour and anything drawn there shows. Sets *unused to false
// for a file whose sprites use every index (255 then, like one of them).
uint8_t SheetGapIndex(const SpriteFileContents& contents, bool* unused);

// Top-left pixel of sprite k (bank order) on an unscaled sheet.
void SheetOriginOf(int k, int* x, int* y);

// The picture to export, unscaled: the whole bank (`sprite` < 0) or sprite k alone,
// as indices, `gap` between the cells. Sets width and height.
std::vector<uint8_t> DrawSheet(const SpriteFileContents& contents, int sprite, uint8_t gap, int* width, int* height);

// Repeats each pixel scale x scale.
std::vector<uint8_t> ScalePixels(const std::vector<uint8_t>& pixels, int width, int height, int scale);
