// The byte-level reader and writer of sprite files that the editor, grftool and the
// fuzz target share.

#include "sprites/sprite_file_bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "e2e/e2e_support.h"

namespace {

// The sample gives each colour component a value from 0 to 63, and gives every sprite one marked
// pixel at a different spot with its own value. Sprite 41, for example, holds 141 at 1, 18, so a
// wrong offset or swapped coordinates show up in the decoded result.
e2e::SpriteFileBytes SampleFile() {
  e2e::SpriteFileBytes file;
  for (int i = 0; i < 256; i++) file.SetPalette(i, (i * 5) % 64, 63 - i % 64, i % 2 ? 1 : 62);
  for (int k = 0; k < 42; k++) file.SetPixel(k, k % 20, k % 23, static_cast<uint8_t>(100 + k));
  return file;
}

TEST(SpriteFileBytes, DecodeFindsEachPartAtItsOffsetAndEncodeGivesTheBytesBack) {
  const e2e::SpriteFileBytes file = SampleFile();
  static DecodedSpriteFile decoded;
  ASSERT_TRUE(DecodeSpriteFile(file.Bytes.data(), file.Bytes.size(), &decoded));
  EXPECT_TRUE(decoded.Problems.empty());
  EXPECT_EQ(decoded.Contents.Colours[37].R, (37 * 5) % 64);
  EXPECT_EQ(decoded.Contents.Colours[37].G, 63 - 37);
  EXPECT_EQ(decoded.Contents.Colours[37].B, 1);
  for (int k = 0; k < 42; k++) {
    EXPECT_EQ(SpritePixel(decoded.Contents.Sprites[k], k % 20, k % 23), 100 + k) << k;
    // Bytes 0 and 2 of a sprite hold width - 1 and height - 1, here 20 x 23.
    EXPECT_EQ(decoded.Contents.Sprites[k][0], 19);
    EXPECT_EQ(decoded.Contents.Sprites[k][2], 22);
  }
  // EncodeSpriteFile gets no size, so the buffer must already hold the whole file: 7 + 256 * 6 +
  // 42 * 464 = 21031 bytes.
  std::vector<uint8_t> encoded(21031);
  EncodeSpriteFile(decoded.Contents, encoded.data());
  EXPECT_EQ(encoded, file.Bytes);
}

TEST(SpriteFileBytes, ProblemsAreListedInFileOrder) {
  std::vector<uint8_t> bytes = SampleFile().Bytes;
  bytes[0] = 'X';
  bytes[7 + 6 * 3 + 2] = 64;         // entry 3, G
  bytes[1543 + 464 * 41 + 2] = 21;   // sprite 7,3, height - 1
  bytes.push_back(0);
  static DecodedSpriteFile decoded;
  // Decoding succeeds despite the problems because the bytes are long enough; they are only
  // listed.
  ASSERT_TRUE(DecodeSpriteFile(bytes.data(), bytes.size(), &decoded));
  ASSERT_EQ(decoded.Problems.size(), 4u);
  EXPECT_NE(decoded.Problems[0].find("21032 bytes"), std::string::npos);
  EXPECT_NE(decoded.Problems[1].find("\"XASKSPR\""), std::string::npos);
  EXPECT_NE(decoded.Problems[2].find("palette entry 3 has G = 64"), std::string::npos);
  EXPECT_NE(decoded.Problems[3].find("sprite 7,3 (at byte 20567) has the header 19, 21"), std::string::npos);
}

TEST(SpriteFileBytes, ShortInputIsIncompleteAndReadsNothingPastItsEnd) {
  const std::vector<uint8_t> bytes = SampleFile().Bytes;
  // One object serves all sizes, so the exact counts below also need each decode to drop the
  // problems of the one before.
  static DecodedSpriteFile decoded;
  for (size_t size : {size_t{0}, size_t{3}, size_t{7}, size_t{21030}}) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past it.
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(size));
    part.shrink_to_fit();
    const uint8_t none = 0;
    // An empty vector may return a null pointer, so size 0 passes the address of a real byte
    // instead.
    EXPECT_FALSE(DecodeSpriteFile(size ? part.data() : &none, size, &decoded)) << size;
    EXPECT_FALSE(decoded.Complete);
    ASSERT_FALSE(decoded.Problems.empty());
    EXPECT_NE(decoded.Problems[0].find("short"), std::string::npos);
    // A short start of the signature is still named as missing it.
    EXPECT_EQ(decoded.Problems.size(), size < 7 ? 2u : 1u) << size;
  }
}

// Rows and columns count from 1. The cases sit mostly at row ends: rows 1 to 3 hold nine slots,
// rows 4 to 6 four and row 7 three, 42 in all.
TEST(SpriteFileBytes, BankSlotsFollowBankOrder) {
  const struct {
    int K, Row, Column;
  } cases[] = {{0, 1, 1},  {1, 1, 2},  {8, 1, 9},  {9, 2, 1},  {26, 3, 9}, {27, 4, 1},
               {30, 4, 4}, {31, 5, 1}, {38, 6, 4}, {39, 7, 1}, {41, 7, 3}};
  for (const auto& c : cases) {
    int row = 0;
    int column = 0;
    BankSlotOf(c.K, &row, &column);
    EXPECT_EQ(row, c.Row) << c.K;
    EXPECT_EQ(column, c.Column) << c.K;
  }
}

}   // namespace
