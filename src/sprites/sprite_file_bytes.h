#pragma once
// The bytes of a sprite file and the bank and palette they hold, without any file
// or global in between: the one reader that the editor's loader, grftool and the
// fuzz target share, and its writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"

// What a sprite file holds: the palette words and the 42 sprites as image blocks,
// headers included, in bank order, all exactly as they lie in the file.
struct SpriteFileContents {
  PaletteEntry Colours[256];
  uint8_t Sprites[SpriteCount][SpriteImageBytes];
};

struct DecodedSpriteFile {
  // True when all 21031 bytes of the layout were there and Contents holds them.
  bool Complete = false;
  SpriteFileContents Contents{};
  // Everything the layout does not allow, one sentence each, in file order.
  std::vector<std::string> Problems;
};

// Reads `size` bytes laid out as a sprite file. A file too short for the layout
// leaves Contents empty; every other fault is listed and the contents kept as they
// are. Returns Complete.
bool DecodeSpriteFile(const uint8_t* bytes, size_t size, DecodedSpriteFile* decoded);

// Lays out the contents as the 21031 bytes of a sprite file, signature first.
void EncodeSpriteFile(const SpriteFileContents& contents, uint8_t* bytes);

// Bank row (1..7) and column of sprite k (0..41) in bank order.
void BankSlotOf(int k, int* row, int* column);

// Pixel (x, y) of a sprite held as an image block of 20x23.
inline uint8_t SpritePixel(const uint8_t* sprite, int x, int y) { return sprite[4 + SpriteWidth * y + x]; }
inline void SetSpritePixel(uint8_t* sprite, int x, int y, uint8_t value) { sprite[4 + SpriteWidth * y + x] = value; }
