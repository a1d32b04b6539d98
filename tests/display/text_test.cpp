/*
 * Compares screen bytes with the glyph bits in FontBase for both ways of drawing text. DrawText
 * takes a pixel position and the colours set beforehand with SetTextColours, while WriteBiosText
 * writes at the cursor and moves it. The checks for 0 rely on a new TestPlatform starting with a
 * zeroed screen.
 */
#include <gtest/gtest.h>

#include "display/text.h"
#include "support/test_platform.h"

namespace {

class TextTest : public ::testing::Test {
 protected:
  TestPlatform Machine;
  uint8_t& At(int x, int y) { return Machine.Screen()[x + 320 * y]; }
  // Bit 7 is the leftmost pixel, so column 0 shifts right by 7.
  bool Ink(uint8_t code, int row, int column) { return (FontBase[8 * code + row] >> (7 - column)) & 1; }
  // Checks the 8x8 cell at (x, y) against glyph `code` drawn in fg on bg.
  void ExpectCell(int x, int y, uint8_t code, uint8_t fg, uint8_t bg) {
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        ASSERT_EQ(At(x + j, y + i), Ink(code, i, j) ? fg : bg) << "char " << int(code) << " at " << j << "," << i;
  }
};

TEST_F(TextTest, DrawTextPutsCharactersEightPixelsApartOpaque) {
  SetTextColours(2, 3);
  DrawText(10, 20, "AB");
  ExpectCell(10, 20, 'A', 2, 3);
  ExpectCell(18, 20, 'B', 2, 3);
  EXPECT_EQ(At(26, 20), 0);
  EXPECT_EQ(At(9, 20), 0);
}

TEST_F(TextTest, BlankFillsItsCellWithTheBackgroundAndTheOverlayStays) {
  At(44, 44) = 0x80;
  SetTextColours(1, 3);
  DrawText(40, 40, " ");
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(At(40 + j, 40 + i) & 0x3F, 3);
  EXPECT_EQ(At(44, 44), 0x83);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
  SetTextColours(1, 3);
  DrawText(40, 40, "");
  WriteBiosText("");
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Machine.Screen()[i], 0);
}

TEST_F(TextTest, BiosTextWritesWholeBytesInColour23AndAdvancesTheCursor) {
  At(193, 9) = 0xC1;   // the pointer's bits are not kept by the BIOS
  // The cursor is set counting from 1 but read back from 0: column 25 is x = (25 - 1) * 8 = 192,
  // row 2 is y = 8.
  SetTextCursor(25, 2);
  WriteBiosText("T 01");
  ExpectCell(192, 8, 'T', 23, 0);
  ExpectCell(200, 8, ' ', 23, 0);
  ExpectCell(208, 8, '0', 23, 0);
  ExpectCell(216, 8, '1', 23, 0);
  EXPECT_EQ(Machine.CursorColumn(), 24 + 4);
  EXPECT_EQ(Machine.CursorRow(), 1);
}

}   // namespace
