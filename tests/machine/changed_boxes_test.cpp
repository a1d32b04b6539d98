// What the machine reports as changed since the last present: the boxes the window
// converts and shows. Every changed pixel must lie in a box (or the window would show
// an old picture), and separate small changes must stay small boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/test_platform.h"

namespace {

// Writes straight into the screen memory and tells the machine nothing, so the machine has to find
// the change by itself. Right and Bottom lie just outside the box: {37, 81, 38, 82} is one pixel,
// and a box with equal edges fills nothing.
void Fill(TestPlatform& machine, const ScreenBox& box, uint8_t colour) {
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) machine.Screen()[y * ScreenWidth + x] = colour;
}

// The machine fills an array with room for MaxChangedBoxes and returns how many it used. Sorting
// by top and then left frees the tests from the order in which the boxes are found, so expected
// lists have to be written in that same order.
std::vector<ScreenBox> Changed(const TestPlatform& machine) {
  ScreenBox boxes[MaxChangedBoxes];
  const int count = machine.ChangedBoxes(boxes);
  std::vector<ScreenBox> found(boxes, boxes + count);
  std::sort(found.begin(), found.end(),
            [](const ScreenBox& a, const ScreenBox& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; });
  return found;
}

struct ChangeCase {
  const char* What;
  std::vector<ScreenBox> Drawn;      // filled with a new colour, in this order
  std::vector<ScreenBox> Expected;   // top to bottom, left to right
};

// Named by what is drawn in test lists and failures.
void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.What; }

class ChangedBoxesTest : public ::testing::TestWithParam<ChangeCase> {};

// Gaps run from one box's Right to the next one's Left. Pixels at x 50 and 67 leave 67 - 51 = 16
// and join, while 50 and 68 leave 17 and stay apart. Downwards a single unchanged row separates:
// rows 10 and 12 give two boxes. Ten scattered dots end in one box reaching from the first dot to
// 301, set by the dot at x 300, and to 181, set by the one at y 180.
TEST_P(ChangedBoxesTest, AreTheBoxesAroundWhatWasDrawn) {
  TestPlatform machine;
  // A known ground of 5 is marked as presented first. The drawings use 9, so every pixel they
  // touch really differs from what was last shown.
  Fill(machine, {0, 0, ScreenWidth, ScreenHeight}, 5);
  machine.MarkPresented();
  EXPECT_FALSE(machine.FrameChanged());
  EXPECT_TRUE(Changed(machine).empty());
  for (const ScreenBox& box : GetParam().Drawn) Fill(machine, box, 9);
  EXPECT_TRUE(machine.FrameChanged());
  EXPECT_EQ(Changed(machine), GetParam().Expected) << GetParam().What;
  // Marking makes the new picture the one to compare with; otherwise the same boxes would be
  // reported again for each later frame.
  machine.MarkPresented();
  EXPECT_TRUE(Changed(machine).empty());
}

// A pointer is 10x16 pixels; each case's boxes are its drawn boxes, merged where
// they come within 16 pixels of each other.
INSTANTIATE_TEST_SUITE_P(
    Screen, ChangedBoxesTest,
    ::testing::Values(
        ChangeCase{"one pixel", {{37, 81, 38, 82}}, {{37, 81, 38, 82}}},
        ChangeCase{"the corners", {{0, 0, 1, 1}, {319, 199, 320, 200}}, {{0, 0, 1, 1}, {319, 199, 320, 200}}},
        ChangeCase{"a pointer jump down and right",
                   {{20, 30, 30, 46}, {200, 120, 210, 136}},
                   {{20, 30, 30, 46}, {200, 120, 210, 136}}},
        ChangeCase{"a pointer jump along the same rows",
                   {{20, 30, 30, 46}, {250, 34, 260, 50}},
                   {{20, 30, 30, 46}, {250, 34, 260, 50}}},
        ChangeCase{"a pointer step of 3 pixels", {{100, 60, 110, 76}, {103, 62, 113, 78}}, {{100, 60, 113, 78}}},
        ChangeCase{"two pixels 16 apart join", {{50, 10, 51, 11}, {67, 10, 68, 11}}, {{50, 10, 68, 11}}},
        ChangeCase{
            "two pixels 17 apart do not", {{50, 10, 51, 11}, {68, 10, 69, 11}}, {{50, 10, 51, 11}, {68, 10, 69, 11}}},
        ChangeCase{
            "rows apart with a gap row", {{50, 10, 60, 11}, {50, 12, 60, 13}}, {{50, 10, 60, 11}, {50, 12, 60, 13}}},
        ChangeCase{"a U shape joins below", {{10, 10, 12, 40}, {60, 10, 62, 40}, {10, 40, 62, 42}}, {{10, 10, 62, 42}}},
        ChangeCase{"a whole row", {{0, 99, 320, 100}}, {{0, 99, 320, 100}}},
        ChangeCase{"ten scattered dots give one box around them",
                   {{0, 0, 1, 1},
                    {40, 20, 41, 21},
                    {80, 40, 81, 41},
                    {120, 60, 121, 61},
                    {160, 80, 161, 81},
                    {200, 100, 201, 101},
                    {240, 120, 241, 121},
                    {280, 140, 281, 141},
                    {300, 160, 301, 161},
                    {10, 180, 11, 181}},
                   {{0, 0, 301, 181}}}));

TEST(ChangedBoxes, AColourRegisterChangeIsTheWholeScreen) {
  TestPlatform machine;
  machine.MarkPresented();
  // No pixel is written, yet what the screen shows may change anywhere, because every pixel gets
  // its colour through the registers. Comparing screen bytes alone would miss this.
  machine.WriteDac(200, 1, 2, 3);
  EXPECT_EQ(Changed(machine), (std::vector<ScreenBox>{{0, 0, ScreenWidth, ScreenHeight}}));
  machine.MarkPresented();
  EXPECT_TRUE(Changed(machine).empty());
}

TEST(ChangedBoxes, CoverEveryChangedPixelOfRandomDrawings) {
  TestPlatform machine;
  // The fixed seed gives the same drawings on each run, so a round named in a failure can be
  // repeated.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    // Taken before the round's strokes, this copy is what the boxes are checked against,
    // independently of how the machine keeps track of changes.
    std::vector<uint8_t> before(machine.Screen(), machine.Screen() + ScreenBytes);
    const int strokes = 1 + static_cast<int>(random() % 14);
    for (int s = 0; s < strokes; ++s) {
      const int x = static_cast<int>(random() % ScreenWidth), y = static_cast<int>(random() % ScreenHeight);
      const int w = 1 + static_cast<int>(random() % 24), h = 1 + static_cast<int>(random() % 24);
      // Strokes are up to 24 pixels wide and high and are cut at the right and bottom edges, since
      // Fill does not check its bounds.
      Fill(machine, {x, y, std::min(x + w, ScreenWidth), std::min(y + h, ScreenHeight)},
           static_cast<uint8_t>(random()));
    }
    const std::vector<ScreenBox> boxes = Changed(machine);
    ASSERT_LE(boxes.size(), static_cast<size_t>(MaxChangedBoxes));
    int uncovered = 0;
    for (int i = 0; i < ScreenBytes; ++i) {
      // A stroke may happen to use the colour already there, or be painted over. Only pixels that
      // differ in the end need a box.
      if (machine.Screen()[i] == before[i]) continue;
      const int x = i % ScreenWidth, y = i / ScreenWidth;
      // Adds one for each changed pixel that lies in no box. Counting first and asserting once per
      // round keeps a failure to a single message.
      uncovered += std::none_of(boxes.begin(), boxes.end(), [&](const ScreenBox& b) {
        return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
      });
    }
    ASSERT_EQ(uncovered, 0) << "round " << round;
    // Covering alone could be met by boxes that are too large, so each one must also lie on the
    // screen and hold at least one pixel.
    for (const ScreenBox& b : boxes) {
      ASSERT_TRUE(b.Left >= 0 && b.Top >= 0 && b.Right <= ScreenWidth && b.Bottom <= ScreenHeight && b.Left < b.Right &&
                  b.Top < b.Bottom);
    }
    machine.MarkPresented();
  }
}

}   // namespace
