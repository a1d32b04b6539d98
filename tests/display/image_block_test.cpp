/*
 * Checks the image block routines by drawing on a test machine's 320-pixel-wide screen and reading
 * its bytes back. A block is a four-byte header, width - 1 and height - 1 as little-endian words,
 * followed by one byte per pixel, row by row. A screen byte carries the colour in its low 6 bits
 * and the overlay in its top 2, and much of what is pinned here is which of the two parts a
 * routine may change. The tests build blocks with known pixels, put or capture them, and compare
 * single pixels as well as the number of non-zero ones, which exposes stray writes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/image_block.h"
#include "support/test_platform.h"

namespace {

// GoogleTest builds a new fixture for each test, so the tests start from their own machine and can
// count on a screen of zeros.
class ImageBlockTest : public ::testing::Test {
 protected:
  TestPlatform Machine;
  uint8_t& At(int x, int y) { return Machine.Screen()[x + 320 * y]; }
  // A w x h block whose pixel (x, y) is `value(x, y)`.
  template <typename F>
  static std::vector<uint8_t> MakeBlock(int w, int h, F value) {
    // The size is the header plus the pixels: a 20 x 19 block takes 4 + 380 = 384 bytes.
    std::vector<uint8_t> b(4 + w * h);
    b[0] = static_cast<uint8_t>(w - 1);
    b[1] = static_cast<uint8_t>((w - 1) >> 8);
    b[2] = static_cast<uint8_t>(h - 1);
    b[3] = static_cast<uint8_t>((h - 1) >> 8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b[4 + y * w + x] = value(x, y);
    return b;
  }
  // Counts non-zero bytes of the 320 x 200 visible screen. A pixel with colour 0 but overlay bits
  // set counts as well.
  int CountNonZero() {
    int n = 0;
    for (int i = 0; i < 64000; ++i) n += Machine.Screen()[i] != 0;
    return n;
  }
};

// The size is 4 + width x height with inclusive corners, so 10..29 by 20..42 is 20 x 23 and gives
// 464. A 256 x 256 area needs 65540 bytes, which wraps to 65540 - 65536 = 4.
TEST_F(ImageBlockTest, ImageSizeWrapsAtSixteenBits) {
  EXPECT_EQ(ImageSize(0, 0, 19, 22), 464u);
  EXPECT_EQ(ImageSize(0, 0, 15, 18), 308u);
  EXPECT_EQ(ImageSize(0, 0, 0, 0), 5u);
  EXPECT_EQ(ImageSize(0, 0, 255, 255), 4u);
  EXPECT_EQ(ImageSize(10, 20, 29, 42), 464u);
}

TEST_F(ImageBlockTest, GetImageCapturesWholeBytesWithHeader) {
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 16; ++x) At(50 + x, 60 + y) = static_cast<uint8_t>(x + 16 * y);
  // A value with both top bits set shows that the capture takes the whole byte, overlay included.
  At(50, 60) = 0xC7;
  // Eight filler bytes follow the 308 of the block, so a write past its end would show.
  std::vector<uint8_t> b(308 + 8, 0xEE);
  GetImage(50, 60, 65, 78, b.data());
  EXPECT_EQ(b[0], 15);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 18);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[4], 0xC7);
  // The last pixel was written as 15 + 288 = 303, cut to a byte: 47.
  EXPECT_EQ(b[4 + 16 * 18 + 15], static_cast<uint8_t>(15 + 16 * 18));
  EXPECT_EQ(b[308], 0xEE);   // nothing beyond the block
  EXPECT_EQ(ImagePixel(3, 2, b.data()), 3 + 32);
}

TEST_F(ImageBlockTest, PutImageKeepsOverlayAndClipsAtTheBottomOnly) {
  // Adding 1 keeps every pixel of the block non-zero, so the counts below equal the number of
  // pixels drawn.
  const auto block = MakeBlock(20, 19, [](int x, int y) { return static_cast<uint8_t>(1 + (x + y) % 7); });
  At(3, 191) = 0x80;
  PutImage(0, 190, block.data());
  EXPECT_EQ(At(0, 190), 1);
  EXPECT_EQ(At(3, 191), 0x80 | (1 + 4 % 7));   // pointer bits stay
  EXPECT_EQ(At(19, 199), 1 + (19 + 9) % 7);
  EXPECT_EQ(CountNonZero(), 20 * 10);   // rows 190..199 only
  ClearSurface();
  PutImage(100, 199, block.data());
  EXPECT_EQ(CountNonZero(), 20);
}

TEST_F(ImageBlockTest, PutTransparentImageSkipsZeroBytes) {
  const auto zeros = MakeBlock(4, 4, [](int, int) { return uint8_t{0}; });
  Bar(10, 10, 13, 13, 5);
  PutTransparentImage(10, 10, zeros.data());
  EXPECT_EQ(At(10, 10), 5);
  EXPECT_EQ(At(13, 13), 5);
  const auto checker = MakeBlock(4, 4, [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 9 : 0); });
  PutTransparentImage(10, 10, checker.data());
  EXPECT_EQ(At(10, 10), 5);
  EXPECT_EQ(At(11, 10), 9);
}

TEST_F(ImageBlockTest, TwoPixelPutsWriteColourOrOverlayOnly) {
  const auto values = MakeBlock(16, 2, [](int x, int) { return static_cast<uint8_t>(x < 8 ? 0x80 : 0x00); });
  // Columns 0..7 of the block hold 0x80 and columns 8..15 hold 0, so x = 20 and 21 get an overlay
  // while x = 28 loses the one it has. For 0x45 the put keeps colour 5 and replaces 0x40 by 0x80.
  At(20, 30) = 0x45;
  At(28, 30) = 0xC5;
  At(21, 30) = 0x07;
  PutOverlayImage(20, 30, values.data());
  EXPECT_EQ(At(20, 30), 0x85);   // overlay 2 over colour 5
  EXPECT_EQ(At(21, 30), 0x87);
  EXPECT_EQ(At(28, 30), 0x05);   // a zero byte clears the overlay, keeps the colour
  EraseOverlayRect(20, 30, values.data());
  EXPECT_EQ(At(20, 30), 0x05);
  EXPECT_EQ(At(21, 30), 0x07);

  const auto colours = MakeBlock(16, 2, [](int x, int) { return static_cast<uint8_t>(x); });
  At(25, 31) = 0x40;
  PutImageWords(20, 30, colours.data());
  EXPECT_EQ(At(25, 31), 0x45);
  EXPECT_EQ(At(35, 30), 15);
}

TEST_F(ImageBlockTest, OverlayPutsClipAtTheBottom) {
  const auto pointer = MakeBlock(16, 19, [](int, int) { return uint8_t{0x40}; });
  // Starting at row 182, the 19 rows would end at row 200, one below the screen, so 18 are drawn.
  // Columns 304..319 just fit.
  PutOverlayImage(304, 182, pointer.data());
  EXPECT_EQ(At(304, 199), 0x40);
  EXPECT_EQ(At(319, 182), 0x40);
  EXPECT_EQ(CountNonZero(), 16 * 18);   // rows 182..199 of the screen
  // Nothing beyond the shown screen was touched.
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(Machine.Screen()[i], 0) << i;
}

TEST_F(ImageBlockTest, ShiftRectDownCopiesColourBitsTwoRowsDown) {
  for (int y = 10; y <= 20; ++y)
    for (int x = 0; x < 320; ++x) At(x, y) = static_cast<uint8_t>(0x80 | ((x + 3 * y) & 0x3F));
  // Source rows 10..20 and target rows 12..22 overlap, so the result is compared with a copy taken
  // beforehand; a shift that read rows it had already overwritten would fail here. The mask
  // expects colour alone: the 0x80 set on rows 12..20 must be gone too.
  std::vector<uint8_t> before(Machine.Screen(), Machine.Screen() + 64000);
  ShiftRectDown(0, 10, 319, 20);
  for (int y = 12; y <= 22; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(At(x, y), before[x + 320 * (y - 2)] & 0x3F) << x << "," << y;
  EXPECT_EQ(At(5, 10), before[5 + 3200]);
  EXPECT_EQ(At(5, 11), before[5 + 3520]);
}

TEST_F(ImageBlockTest, ImagePixelAddressesRowsByWidth) {
  auto block = MakeBlock(20, 23, [](int, int) { return uint8_t{0}; });
  // Byte 24 is 4 of header plus one row of 20, hence pixel (0, 1).
  block[24] = 77;
  EXPECT_EQ(ImagePixel(0, 1, block.data()), 77);
  SetImagePixel(19, 22, 0x1FF, block.data());
  EXPECT_EQ(block[4 + 22 * 20 + 19], 0xFF);
}

}   // namespace
