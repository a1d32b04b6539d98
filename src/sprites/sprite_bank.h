#pragma once
// The in-memory model of one sprite file: 42 sprites of 20x23 in seven bank rows,
// the 256-entry palette, the 16 colours a new file starts with, and the clipboard.

#include <cstdint>
#include <string>

#include "display/image_block.h"

constexpr int SpriteWidth = 20;
constexpr int SpriteHeight = 23;
constexpr int SpriteImageBytes = 464;   // ImageSize(0, 0, 19, 22)
constexpr int SpriteCount = 42;
constexpr int SpriteBlockBytes = 20000;
constexpr int ClipboardBytes = 4096;

// Sprites in bank row r (1..7); entry 0 is never used.
extern const uint16_t RowCount[8];

// Slots [row 1..7][column 1..9]; index 0 unused. Used slots point into the
// SpriteBlock in bank order, spare slots at the PlaceholderImage.
extern ImageBlock* SpriteBank[8][10];
extern ImageBlock* SpriteBlock;   // 20000 bytes, obtained at start
extern ImageBlock* Clipboard;     // 4096 bytes, obtained at start
extern const ImageBlock PlaceholderImage[8];

struct PaletteEntry {
  uint16_t R, G, B;
};
extern PaletteEntry Palette[256];
extern const PaletteEntry DefaultPalette[16];
// What Palette holds before any file has loaded (Palette starts as a copy of it).
extern const PaletteEntry (&StartingPalette)[256];

void BindBankSlots();
void RefreshDac();
// Number 0..41 of a used slot in bank order.
int BankIndex(int row, int column);
// The five characters that name used slot (row, column) on the editor's screen:
// "T 01 " .. "T 31 " for rows 1..4, "G 1/1" .. "G 2/4" for rows 5 and 6, "T 32 " ..
// "T 34 " for row 7.
std::string SpriteSlotLabel(int row, int column);
