/*
 * Checks the mouse pointer drawn over a 320 by 200 surface, and the arithmetic of the mouse driver
 * behind it. The pointer lives in the top two bits of each screen byte and the drawing in the low
 * six, so either can change without losing the other. The fixture builds the pointer images first;
 * its tests then move the pointer or draw, and read the result from the screen of the test
 * machine. The driver tests need no machine and work on a MouseDriver of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/image_block.h"
#include "pointer/pointer.h"
#include "support/test_platform.h"

namespace {

class PointerTest : public ::testing::Test {
 protected:
  // Machine is a member, so it is already built when this body runs and the two calls have a
  // machine to work on.
  PointerTest() {
    InitPointer();
    BuildPointer();
  }
  TestPlatform Machine;
  uint8_t& At(int x, int y) { return Machine.Screen()[x + 320 * y]; }
  // Overlay value of the pointer shape at column c, row r, from the drawn table.
  static int ShapeValue(int c, int r) { return PointerShape[r * 31 + 2 * c] - '0'; }
};

TEST_F(PointerTest, BuildPointerMakesTheImagesAndLeavesTheSurfaceClear) {
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Machine.Screen()[i], 0);
  // The header holds width and height less one: 15 and 18 mean 16 by 19 pixels. The pixels start
  // at index 4, so the 304 of them end at index 307.
  EXPECT_EQ(PointerImage[0], 15);
  EXPECT_EQ(PointerImage[2], 18);
  // Image pixels carry the overlay value already shifted into the top two bits: 128 is 2 << 6, 64
  // is 1 << 6 and 192 is 3 << 6.
  EXPECT_EQ(ImagePixel(1, 0, PointerImage), 128);
  EXPECT_EQ(ImagePixel(1, 1, PointerImage), 64);
  EXPECT_EQ(ImagePixel(4, 13, PointerImage), 192);
  EXPECT_EQ(ImagePixel(0, 0, PointerImage), 0);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ImagePixel(c, 18, PointerImage), 0);
  for (int i = 4; i < 308; ++i) ASSERT_EQ(BlankImage[i], 0);
  EXPECT_EQ(BlankImage[0], 15);
}

TEST_F(PointerTest, MovingAcrossADrawingKeepsItsColours) {
  // The mask keeps the drawing within the six colour bits, leaving the pointer's two bits clear.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) At(x, y) = static_cast<uint8_t>((x * 7 + y) & 0x3F);
  std::vector<uint8_t> before(Machine.Screen(), Machine.Screen() + 64000);
  MovePointer(10, 10);
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 16; ++c) ASSERT_EQ(At(10 + c, 10 + r) >> 6, ShapeValue(c, r < 18 ? r : 18));
  // This place overlaps the first one (columns 20 to 25, rows 14 to 28), so putting the old pixels
  // back must not spoil the newly drawn pointer or the drawing.
  MovePointer(20, 14);
  MovePointer(200, 100);
  for (int i = 0; i < 64000; ++i) {
    // Only the columns left of 100 are compared, because the pointer now stands at column 200 and
    // rightly differs there.
    if (i % 320 < 100) {
      ASSERT_EQ(Machine.Screen()[i], before[i]) << i;
    }
  }
  EXPECT_EQ(PointerPos.X, 200);
  EXPECT_EQ(PointerPos.Y, 100);
}

TEST_F(PointerTest, MovePointerWaitsForRetraceFirst) {
  const int before = Machine.Retraces;
  MovePointer(5, 5);
  EXPECT_EQ(Machine.Retraces, before + 1);
}

TEST_F(PointerTest, PointerAtTheBottomRightIsCut) {
  // Columns 304 to 319 just fit, but 19 rows from 182 would reach row 200, one below the last. Row
  // 17 of the shape is the last one shown.
  MovePointer(304, 182);
  EXPECT_EQ(At(304 + 1, 182) >> 6, 2);
  EXPECT_EQ(At(304 + 3, 199) >> 6, ShapeValue(3, 17));
  // A pointer row that was not cut would land here, since row 200 starts at 320 * 200 = 64000.
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(Machine.Screen()[i], 0);
}

TEST_F(PointerTest, ShowPointerRestoresItAfterAClear) {
  MovePointer(40, 40);
  ClearSurface();
  ShowPointer();
  EXPECT_EQ(At(41, 40) >> 6, 2);
  EXPECT_EQ(At(44, 53) >> 6, 3);
}

TEST_F(PointerTest, DrawingUnderThePointerKeepsItShown) {
  MovePointer(40, 40);
  Bar(30, 30, 80, 80, 9);
  // Shape pixel (1, 1) has overlay 1, so the byte is 0x40 plus the bar's colour 9. Pixel (0, 0) of
  // the shape is empty and shows the plain 9.
  EXPECT_EQ(At(41, 41), 0x40 | 9);
  EXPECT_EQ(At(40, 40), 9);
}

// WaitMouseChange returns on any change of the raw reading, and sleeps (asks the
// machine to wait for input) while nothing changes.
TEST_F(PointerTest, WaitMouseChangeReturnsOnAnyChange) {
  struct Case {
    const char* what;
    void (*change)(TestPlatform&);
  };
  const Case cases[] = {
      {"press", [](TestPlatform& m) { m.DriverState().Buttons = 1; }},
      {"release", [](TestPlatform& m) { m.DriverState().Buttons = 0; }},
      {"raw x by one", [](TestPlatform& m) { m.DriverState().X += 1; }},
      {"y", [](TestPlatform& m) { m.DriverState().Y += 3; }},
  };
  SetMouseRange(0, 0, 1216, 182);
  Machine.DriverState().Buttons = 0;
  Machine.DriverState().X = 400;
  Machine.DriverState().Y = 100;
  // Static, so that the lambda below can use them without capturing anything.
  static const Case* current = nullptr;
  static int waits = 0;
  Machine.OnWaitForInput = [](TestPlatform& m) {
    // The first wait sees nothing new; the change comes while asleep.
    if (++waits == 2) current->change(m);
  };
  for (const Case& c : cases) {
    current = &c;
    waits = 0;
    // A release is a change only if the button was down before the wait began.
    if (c.change == cases[1].change) Machine.DriverState().Buttons = 1;
    WaitMouseChange();
    EXPECT_EQ(waits, 2) << c.what;
  }
  EXPECT_EQ(MouseState.Y, 103);
}

TEST(MouseDriver, RatioIsMickeysPerEightUnitsAndKeepsRemainders) {
  MouseDriver d;
  d.SetHorizontalRange(0, 1216);
  d.SetVerticalRange(0, 182);
  d.SetRatio(2, 10);   // FAST
  d.SetPosition(400, 100);
  d.Move(10, 10);
  EXPECT_EQ(d.X, 400 + 40);   // 10 * 8 / 2
  EXPECT_EQ(d.Y, 100 + 8);    // 10 * 8 / 10
  d.SetRatio(5, 25);          // VERY SLOW
  d.Move(10, 10);
  EXPECT_EQ(d.X, 440 + 16);
  EXPECT_EQ(d.Y, 108 + 3);   // 80 / 25 = 3, remainder kept
  d.Move(0, 10);
  EXPECT_EQ(d.Y, 111 + 3);   // (5 + 80) / 25 = 3
  // Far more than the range in both directions: the position stops at its ends, 0 and 182.
  d.Move(-100000, 100000);
  EXPECT_EQ(d.X, 0);
  EXPECT_EQ(d.Y, 182);
}

TEST(MouseDriver, SetButtonsPressesAndReleasesOnlyItsBitsAndSaysWhetherTheWordChanged) {
  struct Step {
    uint16_t bits;
    bool down;
    uint16_t word;
    bool changed;
  };
  const Step steps[] = {{1, true, 1, true},  {1, true, 1, false}, {4, true, 5, true},  {2, false, 5, false},
                        {1, false, 4, true}, {6, true, 6, true},  {7, false, 0, true}, {0, true, 0, false}};
  // One driver goes through all the steps, so each starts from the word the step before left.
  // Pressing 6 on word 4 adds only bit 2 and still counts as a change, while releasing 2 from word
  // 5 does not.
  MouseDriver d;
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(d.SetButtons(steps[i].bits, steps[i].down), steps[i].changed) << i;
    EXPECT_EQ(d.Buttons, steps[i].word) << i;
  }
}

}   // namespace
