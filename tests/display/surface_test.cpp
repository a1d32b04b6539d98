/*
 * Checks the basic drawing calls, the colour registers and the display start against a test
 * machine whose screen and registers can be read directly. The drawing tests set up single bytes,
 * draw over them, and look at both the pixels and the count of non-zero ones. They share one rule:
 * pixels and bars replace the low 6 bits and leave the top 2, the overlay, standing, while
 * ClearSurface wipes both. The last test stands apart from the fixture because it controls the
 * video mode before InitDisplay runs.
 */
#include <gtest/gtest.h>

#include "display/surface.h"
#include "support/test_platform.h"

namespace {

class SurfaceTest : public ::testing::Test {
 protected:
  TestPlatform Machine;
  uint8_t& At(int x, int y) { return Machine.Screen()[x + 320 * y]; }
  int CountNonZero() {
    int n = 0;
    for (int i = 0; i < 64000; ++i) n += Machine.Screen()[i] != 0;
    return n;
  }
};

TEST_F(SurfaceTest, PutPixelKeepsOverlayBitsAndOrsTheWholeColourByte) {
  struct Case {
    uint8_t old, colour, expected;
  };
  // The old byte keeps its top 2 bits and the colour is ORed in unmasked: 0x83 becomes 0x80 | 5 =
  // 0x85. In the last case the colour brings an overlay bit of its own, so 0x80 with 0x45 gives
  // 0xC5.
  const Case cases[] = {{0x83, 5, 0x85}, {0x40, 5, 0x45}, {0x00, 5, 0x05}, {0x80, 0x45, 0xC5}};
  for (const Case& c : cases) {
    At(17, 33) = c.old;
    PutPixel(17, 33, c.colour);
    EXPECT_EQ(At(17, 33), c.expected) << "old " << int(c.old) << " colour " << int(c.colour);
    EXPECT_EQ(GetPixel(17, 33), c.expected);
  }
  PlotPixel(0, 0, 7);
  EXPECT_EQ(At(0, 0), 7);
  EXPECT_EQ(&At(319, 199) - &At(0, 0), 63999);
}

TEST_F(SurfaceTest, LinesDrawInclusiveBoundsAndNothingWhenReversed) {
  HLine(5, 3, 10, 9);
  VLine(10, 9, 2, 9);
  EXPECT_EQ(CountNonZero(), 0);
  HLine(7, 7, 4, 9);
  EXPECT_EQ(CountNonZero(), 1);
  EXPECT_EQ(At(7, 4), 9);
  HLine(0, 319, 199, 3);
  EXPECT_EQ(At(0, 199), 3);
  EXPECT_EQ(At(319, 199), 3);
  VLine(300, 0, 199, 4);
  EXPECT_EQ(At(300, 0), 4);
  EXPECT_EQ(At(300, 199), 4);
  // The vertical line has 200 pixels but shares (300, 199) with the horizontal one, so it adds
  // 199. That shared pixel reads 4 and not 3, as the later line replaces the colour.
  EXPECT_EQ(CountNonZero(), 1 + 320 + 199);
}

TEST_F(SurfaceTest, FrameRectDrawsOnlyTheOutline) {
  FrameRect(10, 20, 15, 24, 6);
  // The scan reaches two pixels beyond the frame on each side, so it catches drawing outside the
  // outline as well as a filled inside.
  for (int y = 18; y <= 26; ++y)
    for (int x = 8; x <= 17; ++x) {
      const bool inside = x >= 10 && x <= 15 && y >= 20 && y <= 24;
      const bool edge = inside && (x == 10 || x == 15 || y == 20 || y == 24);
      EXPECT_EQ(At(x, y), edge ? 6 : 0) << x << "," << y;
    }
  ClearSurface();
  // With equal left and right edges the frame shrinks to rows 50..60, which is 11 pixels.
  FrameRect(40, 50, 40, 60, 1);   // a single vertical line
  EXPECT_EQ(CountNonZero(), 11);
  ClearSurface();
  FrameRect(40, 50, 49, 50, 1);   // a single horizontal line
  EXPECT_EQ(CountNonZero(), 10);
}

TEST_F(SurfaceTest, BarFillsAndKeepsThePointerBits) {
  // Two pixels inside the bar start with overlay bits: 0x87 must become 0x82, losing colour 7, and
  // 0xC0 must become 0xC2.
  At(101, 51) = 0x80 | 7;
  At(102, 52) = 0xC0;
  Bar(100, 50, 103, 53, 2);
  for (int y = 49; y <= 54; ++y)
    for (int x = 99; x <= 104; ++x) {
      const bool inside = x >= 100 && x <= 103 && y >= 50 && y <= 53;
      uint8_t expected = inside ? 2 : 0;
      if (x == 101 && y == 51) expected = 0x82;
      if (x == 102 && y == 52) expected = 0xC2;
      EXPECT_EQ(At(x, y), expected) << x << "," << y;
    }
  // ClearBar sets the colour bits to 0, not to the 9 passed as the last argument, and leaves the
  // overlay: 0x82 becomes 0x80.
  ClearBar(100, 50, 103, 53, 9);
  EXPECT_EQ(At(100, 50), 0);
  EXPECT_EQ(At(101, 51), 0x80);
  EXPECT_EQ(At(102, 52), 0xC0);
}

TEST_F(SurfaceTest, ClearSurfaceRemovesEverythingIncludingOverlay) {
  // Bar alone would leave 0xC9 here, since it keeps the overlay, so a count of 0 shows that
  // ClearSurface writes the whole byte.
  At(3, 3) = 0xC5;
  Bar(0, 0, 319, 199, 9);
  ClearSurface();
  EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(SurfaceTest, SetDacColourLoadsOneRegisterWithSixBits) {
  SetDacColour(200, 63, 0, 0);
  const DacRegister& r = Machine.DacRegisters()[200];
  EXPECT_EQ(r.R, 63);
  EXPECT_EQ(r.G, 0);
  EXPECT_EQ(r.B, 0);
  // Register 0x1FF is cut to 0xFF. Of the components, 0x7F keeps 0x3F, 0x40 has none of its low 6
  // bits set and gives 0, and 0x141 gives 1.
  SetDacColour(0x1FF, 0x7F, 0x40, 0x141);   // only the low byte of the index, 6 bits of each
  const DacRegister& s = Machine.DacRegisters()[0xFF];
  EXPECT_EQ(s.R, 0x3F);
  EXPECT_EQ(s.G, 0x00);
  EXPECT_EQ(s.B, 0x01);
}

TEST_F(SurfaceTest, WaitRetraceAsksTheMachineOnce) {
  // The count is compared with its value before the call, so retraces counted earlier do not
  // matter.
  const int before = Machine.Retraces;
  WaitRetrace();
  EXPECT_EQ(Machine.Retraces, before + 1);
}

TEST(DisplayStart, InitDisplayKeepsTheStartModeAndSelectsTheScreen) {
  TestPlatform machine;   // ends in mode 0x13
  // The machine is moved out of mode 0x13 first; otherwise an InitDisplay that switched to that
  // mode could not be told from one that left the mode alone.
  machine.SetVideoMode(TextVideoMode);
  InitDisplay();
  EXPECT_EQ(machine.GetVideoMode(), TextVideoMode);
  EXPECT_EQ(DrawSegment, machine.Screen());
  EXPECT_EQ(FontBase, machine.RomFont());
  SetMode13();
  EXPECT_EQ(machine.GetVideoMode(), 0x13);
  // Mode 0x13 loads the standard palette: register 15 white, 16 black, 31 white.
  EXPECT_EQ(machine.DacRegisters()[15].R, 63);
  EXPECT_EQ(machine.DacRegisters()[16].G, 0);
  EXPECT_EQ(machine.DacRegisters()[31].B, 63);
  EXPECT_EQ(machine.DacRegisters()[32].B, 63);   // first ring starts at blue
}

}   // namespace
