#pragma once
// What the tests of the sprite file share: files built from the layout alone, the
// bank put in memory or compared with a file, and the fixture that lends the bank
// its own memory in a fresh current folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/image_block.h"
#include "display/surface.h"
#include "sprites/sprite_bank.h"
#include "support/file_helpers.h"
#include "support/test_platform.h"

constexpr int FileSize = 21031;

// Offset of pixel (x, y) of sprite k (bank order) in a sprite file.
inline int PixelOffsetInFile(int k, int x, int y) { return 1543 + 464 * k + 4 + 20 * y + x; }

// A sprite file built from the layout alone: the signature, palette entry i as
// words seed+i, seed+2i, seed+3i, and pixel (x, y) of sprite k as (k + 3x + 5y + seed).
inline std::vector<uint8_t> MakeSpriteFile(int seed) {
  std::vector<uint8_t> bytes(FileSize, 0);
  std::memcpy(bytes.data(), "VASKSPR", 7);
  for (int i = 0; i < 256; i++) {
    const int words[3] = {(seed + i) % 64, (seed + 2 * i) % 64, (seed + 3 * i) % 64};
    for (int w = 0; w < 3; w++) {
      bytes[7 + 6 * i + 2 * w] = static_cast<uint8_t>(words[w]);
      bytes[7 + 6 * i + 2 * w + 1] = 0;
    }
  }
  for (int k = 0; k < 42; k++) {
    const int header = 1543 + 464 * k;
    bytes[header] = 19;
    bytes[header + 2] = 22;
    for (int y = 0; y < 23; y++) {
      for (int x = 0; x < 20; x++) bytes[PixelOffsetInFile(k, x, y)] = static_cast<uint8_t>(k + 3 * x + 5 * y + seed);
    }
  }
  return bytes;
}

inline uint16_t WordAt(const std::vector<uint8_t>& bytes, int offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The used slots in bank order.
inline std::vector<ImageBlock*> UsedSlots() {
  std::vector<ImageBlock*> slots;
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= RowCount[r]; c++) slots.push_back(SpriteBank[r][c]);
  }
  return slots;
}

class SpriteFileTest : public ::testing::Test {
 protected:
  SpriteFileTest() : Block(SpriteBlockBytes, 0), ClipboardBlock(ClipboardBytes, 0) {
    SavedBlock = SpriteBlock;
    SavedClipboard = Clipboard;
    SpriteBlock = Block.data();
    Clipboard = ClipboardBlock.data();
    std::memcpy(SavedPalette, Palette, sizeof Palette);
    BindBankSlots();
  }
  ~SpriteFileTest() override {
    SpriteBlock = SavedBlock;
    Clipboard = SavedClipboard;
    std::memcpy(Palette, SavedPalette, sizeof Palette);
  }

  // Sets palette and sprites from a file image, as a correct load would.
  void PutInMemory(const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 256; i++) {
      Palette[i] = {WordAt(bytes, 7 + 6 * i), WordAt(bytes, 9 + 6 * i), WordAt(bytes, 11 + 6 * i)};
    }
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) std::memcpy(slots[k], bytes.data() + 1543 + 464 * k, 464);
  }

  void ExpectInMemory(const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 256; i++) {
      EXPECT_EQ(Palette[i].R, WordAt(bytes, 7 + 6 * i)) << i;
      EXPECT_EQ(Palette[i].G, WordAt(bytes, 9 + 6 * i)) << i;
      EXPECT_EQ(Palette[i].B, WordAt(bytes, 11 + 6 * i)) << i;
    }
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) {
      EXPECT_EQ(ImageWidth(slots[k]), 20) << k;
      EXPECT_EQ(ImageHeight(slots[k]), 23) << k;
      for (int y = 0; y < 23; y++) {
        for (int x = 0; x < 20; x++) {
          ASSERT_EQ(slots[k][4 + 20 * y + x], bytes[PixelOffsetInFile(k, x, y)]) << k << " " << x << "," << y;
        }
      }
    }
  }

  // The bank as FillBankBlank leaves it: 42 sprites 20x23 of colour 2.
  void ExpectBlankBank() {
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) {
      ASSERT_EQ(ImageWidth(slots[k]), 20) << k;
      ASSERT_EQ(ImageHeight(slots[k]), 23) << k;
      for (int i = 4; i < 464; i++) ASSERT_EQ(slots[k][i], 2) << k << " byte " << i;
    }
  }

  bool PaletteIs(const PaletteEntry* expected) { return std::memcmp(Palette, expected, sizeof Palette) == 0; }

  TestPlatform Machine;
  WorkFolder Folder;
  std::vector<uint8_t> Block, ClipboardBlock;
  ImageBlock *SavedBlock, *SavedClipboard;
  PaletteEntry SavedPalette[256];
};

// Temporary files of a save: any name beyond the sprite file and its backup.
inline std::vector<std::string> OtherNames(const std::string& base) {
  std::vector<std::string> others;
  for (const std::string& name : FolderNames()) {
    if (name != base + ".GRF" && name != base + ".BAK") others.push_back(name);
  }
  return others;
}
