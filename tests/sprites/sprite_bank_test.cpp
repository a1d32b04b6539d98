// The bank's slot table, the built-in palettes and loading the palette into the
// colour registers.

#include "sprites/sprite_bank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/image_block.h"
#include "support/test_platform.h"

namespace {

// Palette as it was before any test ran: taken once the program's own start-up
// initialisation is over, before the first test can change it.
PaletteEntry PaletteBeforeTests[256];
class PaletteSnapshot : public ::testing::Environment {
 public:
  // Copying here rather than in a static initialiser matters because C++ leaves the initialisation
  // order between source files open, so Palette might not be filled yet at that point.
  void SetUp() override { std::memcpy(PaletteBeforeTests, Palette, sizeof Palette); }
};
// Registration happens during static initialisation, ahead of the test run. GoogleTest takes
// ownership of the environment and deletes it, so it must come from new and must not be deleted
// here.
[[maybe_unused]] ::testing::Environment* const Snapshot = ::testing::AddGlobalTestEnvironment(new PaletteSnapshot);

bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

class SpriteBankTest : public ::testing::Test {
 protected:
  // The 0xEE filler is a non-zero pattern, so a stray write into the sprite memory shows up when
  // the block is compared afterwards.
  SpriteBankTest() : Block(SpriteBlockBytes, 0xEE) {
    SavedBlock = SpriteBlock;
    SpriteBlock = Block.data();
    std::memcpy(SavedPalette, Palette, sizeof Palette);
  }
  // Runs even after a failed assertion. SpriteBlock is pointed back before the member vector frees
  // its memory.
  ~SpriteBankTest() override {
    SpriteBlock = SavedBlock;
    std::memcpy(Palette, SavedPalette, sizeof Palette);
  }
  std::vector<uint8_t> Block;
  ImageBlock* SavedBlock;
  PaletteEntry SavedPalette[256];
};

TEST_F(SpriteBankTest, RowCountsHoldFortyTwoSprites) {
  // Rows count from 1, so entry 0 stays 0. The sum is 3 * 9 + 3 * 4 + 3 = 42.
  const uint16_t expected[8] = {0, 9, 9, 9, 4, 4, 4, 3};
  int total = 0;
  for (int r = 0; r <= 7; r++) {
    EXPECT_EQ(RowCount[r], expected[r]) << r;
    total += RowCount[r];
  }
  EXPECT_EQ(total, SpriteCount);
}

TEST_F(SpriteBankTest, UsedSlotsLieInBankOrderAndSpareSlotsShowThePlaceholder) {
  BindBankSlots();
  // The first sprite of each row, from the table of bank order.
  const int rowStart[8] = {0, 0, 4176, 8352, 12528, 14384, 16240, 18096};
  const int rowLength[8] = {0, 9, 9, 9, 4, 4, 4, 3};
  int used = 0;
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= 9; c++) {
      if (c <= rowLength[r]) {
        // A sprite takes 464 bytes: a 4-byte header and 20 * 23 pixels. For [7][3] the offset is
        // 18096 + 2 * 464 = 19024 and the index 39 + 2 = 41, the last one.
        EXPECT_EQ(SpriteBank[r][c], SpriteBlock + rowStart[r] + 464 * (c - 1)) << r << "," << c;
        EXPECT_EQ(BankIndex(r, c), rowStart[r] / 464 + c - 1) << r << "," << c;
        used++;
      } else {
        EXPECT_EQ(SpriteBank[r][c], PlaceholderImage) << r << "," << c;
        EXPECT_EQ(BankIndex(r, c), -1) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(used, 42);
  // Offsets written out by hand check the bank without the loop's formula: 12528 is 27 * 464,
  // after three full rows of nine.
  EXPECT_EQ(SpriteBank[1][2], SpriteBlock + 464);
  EXPECT_EQ(SpriteBank[4][1], SpriteBlock + 12528);
  EXPECT_EQ(SpriteBank[7][3], SpriteBlock + 19024);
  // Binding changes no sprite contents.
  EXPECT_EQ(Block, std::vector<uint8_t>(SpriteBlockBytes, 0xEE));
}

TEST_F(SpriteBankTest, BankIndexRefusesPlacesOutsideTheTable) {
  // Rows and columns are one-based, so 0 is as invalid as one past the end. Naming std::pair once
  // fixes the element type for the remaining braces.
  for (auto [r, c] : {std::pair{0, 1}, {8, 1}, {1, 0}, {1, 10}, {-1, -1}}) {
    EXPECT_EQ(BankIndex(r, c), -1) << r << "," << c;
  }
}

TEST_F(SpriteBankTest, PlaceholderIsTwoByTwoOfColourZero) {
  EXPECT_EQ(ImageWidth(PlaceholderImage), 2);
  EXPECT_EQ(ImageHeight(PlaceholderImage), 2);
  // Bytes 0 to 3 are the size header, so the four pixels are bytes 4 to 7.
  for (int i = 4; i < 8; i++) EXPECT_EQ(PlaceholderImage[i], 0) << i;
}

TEST_F(SpriteBankTest, DefaultPaletteIsTheNewFileColours) {
  const PaletteEntry expected[16] = {{0, 32, 0},  {63, 63, 63}, {0, 0, 0},   {63, 0, 0}, {0, 63, 0}, {0, 0, 63},
                                     {63, 63, 0}, {63, 0, 63},  {0, 63, 63}, {0, 0, 0},  {0, 0, 0},  {0, 0, 0},
                                     {0, 0, 0},   {0, 0, 0},    {0, 0, 0},   {0, 0, 0}};
  for (int i = 0; i < 16; i++) EXPECT_TRUE(SameEntry(DefaultPalette[i], expected[i])) << i;
}

TEST_F(SpriteBankTest, StartingPaletteShowsThePointerOverEveryColour) {
  for (int i = 0; i <= 15; i++) EXPECT_TRUE(SameEntry(StartingPalette[i], DefaultPalette[i])) << i;
  for (int i = 16; i <= 63; i++) {
    const DacRegister& bios = Mode13DefaultPalette[i];
    EXPECT_TRUE(SameEntry(StartingPalette[i], PaletteEntry{bios.R, bios.G, bios.B})) << i;
  }
  // The upper three quarters repeat one colour per block of 64, whatever the low six bits hold.
  // For c = 9 the fill is entry 73, the outline 137 and the mark 201.
  for (int c = 0; c <= 63; c++) {
    EXPECT_TRUE(SameEntry(StartingPalette[64 + c], PaletteEntry{63, 63, 63})) << c;    // fill
    EXPECT_TRUE(SameEntry(StartingPalette[128 + c], PaletteEntry{0, 0, 0})) << c;      // outline
    EXPECT_TRUE(SameEntry(StartingPalette[192 + c], PaletteEntry{32, 32, 32})) << c;   // mark
  }
}

TEST_F(SpriteBankTest, PaletteStartsAsTheStartingPalette) {
  for (int i = 0; i <= 255; i++) EXPECT_TRUE(SameEntry(PaletteBeforeTests[i], StartingPalette[i])) << i;
}

TEST_F(SpriteBankTest, RefreshDacLoadsAllButRegisters32To63) {
  TestPlatform platform;
  for (int i = 0; i <= 255; i++) {
    // Each channel follows its own pattern, so swapped channels are noticed; entry 100 becomes 36,
    // 60, 27. The remainder keeps values within the 0 to 63 of a VGA colour register.
    Palette[i] = {static_cast<uint16_t>(i % 64), static_cast<uint16_t>((i * 7) % 64),
                  static_cast<uint16_t>((255 - i) % 64)};
  }
  RefreshDac();
  const DacRegister* dac = platform.DacRegisters();
  for (int i = 0; i <= 255; i++) {
    if (i >= 32 && i <= 63) {
      // Those keep what the mode switch loaded.
      EXPECT_EQ(dac[i].R, Mode13DefaultPalette[i].R) << i;
      EXPECT_EQ(dac[i].G, Mode13DefaultPalette[i].G) << i;
      EXPECT_EQ(dac[i].B, Mode13DefaultPalette[i].B) << i;
    } else {
      EXPECT_EQ(dac[i].R, i % 64) << i;
      EXPECT_EQ(dac[i].G, (i * 7) % 64) << i;
      EXPECT_EQ(dac[i].B, (255 - i) % 64) << i;
    }
  }
}

}   // namespace
