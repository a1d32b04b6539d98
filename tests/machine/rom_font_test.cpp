// Properties of our stand-in for the PC's ROM font that the screens rely on:
// readable, distinct characters that leave a gap to their neighbours, the two
// arrow glyphs, and the row and bit order of the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "machine/rom_font.h"

namespace {

uint8_t GlyphRow(int code, int row) { return RomFontGlyphs[8 * code + row]; }

bool HasInk(int code) {
  for (int row = 0; row <= 7; ++row) {
    if (GlyphRow(code, row) != 0) return true;
  }
  return false;
}

bool SameGlyph(int first, int second) {
  for (int row = 0; row <= 7; ++row) {
    if (GlyphRow(first, row) != GlyphRow(second, row)) return false;
  }
  return true;
}

// Pixel column 0 is the leftmost, held in bit 7.
bool IsInk(int code, int row, int column) { return (GlyphRow(code, row) & (0x80 >> column)) != 0; }

int InkInColumn(int code, int column) {
  int count = 0;
  for (int row = 0; row <= 7; ++row) count += IsInk(code, row, column) ? 1 : 0;
  return count;
}

// The column holding the most ink; the arrow heads are their tallest part.
int TallestColumn(int code) {
  int tallest = 0;
  for (int column = 1; column <= 7; ++column) {
    if (InkInColumn(code, column) > InkInColumn(code, tallest)) tallest = column;
  }
  return tallest;
}

}   // namespace

TEST(RomFont, BlankIsEmptyAndEveryPrintableCharacterHasInk) {
  EXPECT_FALSE(HasInk(' '));
  for (int code = 33; code <= 126; ++code) {
    EXPECT_TRUE(HasInk(code)) << "code " << code;
  }
}

TEST(RomFont, PrintableCharactersArePairwiseDistinct) {
  // Covers the capitals and digits of every caption and file name, and keeps
  // look-alikes such as O and 0, or l, 1 and I apart.
  for (int first = 33; first <= 126; ++first) {
    for (int second = first + 1; second <= 126; ++second) {
      EXPECT_FALSE(SameGlyph(first, second))
          << "'" << static_cast<char>(first) << "' and '" << static_cast<char>(second) << "'";
    }
  }
}

TEST(RomFont, NeighbouringCellsNeverTouch) {
  // No glyph inks the rightmost column, so characters side by side keep a gap.
  for (int code = 0; code <= 127; ++code) {
    for (int row = 0; row <= 7; ++row) {
      EXPECT_FALSE(IsInk(code, row, 7)) << "code " << code << " row " << row;
    }
  }
  // Capitals and digits leave the bottom row free for the gap between text rows.
  for (const auto& [first, last] : {std::pair{int{'A'}, int{'Z'}}, std::pair{int{'0'}, int{'9'}}}) {
    for (int code = first; code <= last; ++code) {
      EXPECT_EQ(GlyphRow(code, 7), 0) << "'" << static_cast<char>(code) << "'";
    }
  }
}

TEST(RomFont, ArrowsPointRightAndLeftAsMirrorImages) {
  const int right = 26;
  const int left = 27;
  ASSERT_TRUE(HasInk(right));
  // The head is on the side the arrow points to.
  EXPECT_GE(TallestColumn(right), 4);
  EXPECT_LE(TallestColumn(left), 2);
  // Mirrored within the seven inked columns, so both keep the blank right edge.
  for (int row = 0; row <= 7; ++row) {
    for (int column = 0; column <= 6; ++column) {
      EXPECT_EQ(IsInk(left, row, column), IsInk(right, row, 6 - column)) << "row " << row << " column " << column;
    }
  }
}

TEST(RomFont, RowsRunTopDownAndBitsLeftToRight) {
  // The underscore lies on the bottom row only.
  for (int row = 0; row <= 6; ++row) EXPECT_EQ(GlyphRow('_', row), 0) << "row " << row;
  EXPECT_NE(GlyphRow('_', 7), 0);
  // 'L' has its stem in the leftmost pixel and its foot at the bottom, to the right.
  for (int row = 0; row <= 6; ++row) EXPECT_TRUE(IsInk('L', row, 0)) << "row " << row;
  EXPECT_FALSE(IsInk('L', 0, 4));
  EXPECT_TRUE(IsInk('L', 6, 4));
}
