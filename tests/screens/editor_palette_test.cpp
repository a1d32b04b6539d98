// The palette commands' arithmetic and their mouse handling, on a test machine
// whose mouse follows a list of readings.
#include <gtest/gtest.h>

#include "screens/editor_screen.h"
#include "screens/editor_test_machine.h"
#include "screens/palette_commands.h"

namespace {

class PaletteCommandsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterEditor();
  }
  // A press on button `region`, as RunEditor found it; with `releasedNext` the
  // command's own first reading already finds the button up.
  void PressOn(uint16_t region, bool releasedNext = false) {
    const MouseStep at{static_cast<uint16_t>(EditorRegions[region].X1 + 1),
                       static_cast<uint16_t>(EditorRegions[region].Y1 + 1), 1};
    Machine.SetMouse(at);
    ReadMouse();
    if (releasedNext) Machine.SetMouse({at.x, at.y, 0});
  }
  DacRegister Dac(int index) { return Machine.DacRegisters()[index]; }
  // Centre of colour cell k in the grid.
  static MouseStep CellOf(uint16_t k, uint16_t buttons) {
    return {static_cast<uint16_t>(184 + 16 * (k % 8) + 7), static_cast<uint16_t>(80 + 10 * (k / 8) + 4), buttons};
  }
};

TEST_F(PaletteCommandsTest, EachAdjustmentFollowsItsRuleOnEveryComponentAlone) {
  struct Case {
    uint16_t region, in, out;
  };
  const Case cases[] = {// "HELL+": one up, at most 63; a 16-bit 65535 wraps to 0.
                        {RegionHellPlus, 0, 1},
                        {RegionHellPlus, 10, 11},
                        {RegionHellPlus, 62, 63},
                        {RegionHellPlus, 63, 63},
                        {RegionHellPlus, 64, 63},
                        {RegionHellPlus, 65535, 0},
                        // "HELL-": one down, 0 stays 0, anything above 64 lands on 0.
                        {RegionHellMinus, 0, 0},
                        {RegionHellMinus, 10, 9},
                        {RegionHellMinus, 63, 62},
                        {RegionHellMinus, 64, 63},
                        {RegionHellMinus, 100, 0},
                        // "INT+": 11/10 with the product cut to 16 bits, at most 63.
                        {RegionIntPlus, 0, 0},
                        {RegionIntPlus, 9, 9},
                        {RegionIntPlus, 10, 11},
                        {RegionIntPlus, 40, 44},
                        {RegionIntPlus, 57, 62},
                        {RegionIntPlus, 58, 63},
                        {RegionIntPlus, 63, 63},
                        {RegionIntPlus, 6000, 46},
                        // "INT-": 10/11 exactly, no limit.
                        {RegionIntMinus, 63, 57},
                        {RegionIntMinus, 44, 40},
                        {RegionIntMinus, 11, 10},
                        {RegionIntMinus, 33, 30},
                        {RegionIntMinus, 55, 50},
                        {RegionIntMinus, 10, 9},
                        {RegionIntMinus, 1, 0},
                        {9, 65535, 59577}};
  Editor.CurrentColour = 3;
  for (const Case& c : cases) {
    // R carries the case, G and B fixed witnesses that each component is limited alone.
    Palette[3] = {c.in, 63, 0};
    PressOn(c.region, true);
    AdjustColour(c.region);
    EXPECT_EQ(Palette[3].R, c.out) << "region " << c.region << " on " << c.in;
    EXPECT_EQ(Dac(3).R, c.out & 0x3F) << "region " << c.region << " on " << c.in;
  }
}

TEST_F(PaletteCommandsTest, EdgeColoursOfHellPlusAndMinus) {
  struct Case {
    uint16_t region;
    PaletteEntry in, out;
  };
  const Case cases[] = {{RegionHellPlus, {63, 10, 0}, {63, 11, 1}}, {RegionHellMinus, {0, 10, 63}, {0, 9, 62}}};
  Editor.CurrentColour = 5;
  for (const Case& c : cases) {
    Palette[5] = c.in;
    PressOn(c.region, true);
    AdjustColour(c.region);
    EXPECT_EQ(Palette[5].R, c.out.R);
    EXPECT_EQ(Palette[5].G, c.out.G);
    EXPECT_EQ(Palette[5].B, c.out.B);
    EXPECT_EQ(Dac(5).G, c.out.G);
    // The knobs moved to the new components.
    EXPECT_EQ(Editor.SliderPos[2], 2 * c.out.G);
  }
}

TEST_F(PaletteCommandsTest, HellStepsOncePerPassWhileHeldIntOncePerPress) {
  Editor.CurrentColour = 2;
  // One pass per reading up to the first one without a button: the command's
  // own first reading (still down), one more down, then the release: three passes.
  Palette[2] = {10, 20, 62};
  PressOn(RegionHellPlus);
  Machine.Queue({{180, 162, 1}, {180, 162, 0}});
  AdjustColour(6);
  EXPECT_EQ(Palette[2].R, 13);
  EXPECT_EQ(Palette[2].G, 23);
  EXPECT_EQ(Palette[2].B, 63);

  Palette[2] = {10, 20, 40};
  PressOn(RegionIntPlus);
  Machine.Queue({{240, 162, 1}, {240, 162, 1}, {240, 162, 1}, {240, 162, 0}});
  AdjustColour(8);
  EXPECT_EQ(Palette[2].R, 11);
  EXPECT_EQ(Palette[2].G, 22);
  EXPECT_EQ(Palette[2].B, 44);
  EXPECT_EQ(Machine.Left(), 0u);   // it waited for the release
}

TEST_F(PaletteCommandsTest, DraggingAKnobKeepsItsGrabDistanceAndStopsAtTheEnds) {
  struct Case {
    uint16_t start, grab, to, knob;
  };
  // The knob's left edge starts at 170 + 2 * start; the pointer grabs it `grab`
  // pixels right of that edge and is dragged to x = `to`.
  const Case cases[] = {{0, 3, 250, 247}, {0, 3, 0, 170}, {0, 3, 304, 296}, {20, 5, 215, 210}, {20, 5, 301, 296}};
  Editor.CurrentColour = 4;
  for (const Case& c : cases) {
    Palette[4] = {c.start, 7, 9};
    DrawSliderKnobs();
    const uint16_t x0 = static_cast<uint16_t>(170 + 2 * c.start + c.grab);
    Machine.SetMouse({x0, 115, 1});
    Machine.Queue({{static_cast<uint16_t>((x0 + c.to) / 2), 115, 1}, {c.to, 115, 1}, {c.to, 115, 0}});
    DragSlider(1);
    EXPECT_EQ(Editor.SliderPos[1], c.knob - 170) << c.to;
    EXPECT_EQ(Palette[4].R, (c.knob - 170) / 2) << c.to;
    EXPECT_EQ(Palette[4].G, 7);
    EXPECT_EQ(Dac(4).R, (c.knob - 170) / 2);
    EXPECT_EQ(EditorRegions[RegionRedKnob].X1, c.knob);
    // Knob drawn at its new place, plain track to its left, no trail.
    EXPECT_EQ(Colour(c.knob + 3, 115), 1);
    for (int x = 170; x < c.knob; ++x) ASSERT_EQ(Colour(x, 115), 2) << x;
    for (int x = c.knob + 8; x <= 305; ++x) ASSERT_EQ(Colour(x, 115), 2) << x;
  }
}

TEST_F(PaletteCommandsTest, DragThatEndsWhereItBeganChangesNothing) {
  Editor.CurrentColour = 1;
  Palette[1] = {0, 31, 0};
  DrawSliderKnobs();
  Machine.SetMouse({236, 131, 1});
  Machine.Queue({{260, 131, 1}, {236, 131, 1}, {236, 131, 0}});
  DragSlider(2);
  EXPECT_EQ(Palette[1].G, 31);
  EXPECT_EQ(Editor.SliderPos[2], 62);
}

TEST_F(PaletteCommandsTest, PickColourMovesTheOutlineAndTheKnobs) {
  Palette[9] = {1, 2, 3};
  Machine.SetMouse({200, 95, 1});
  ReadMouse();
  PickColour();
  EXPECT_EQ(Editor.CurrentColour, 9);
  EXPECT_EQ(Editor.SliderPos[1], 2);
  EXPECT_EQ(Editor.SliderPos[3], 6);
  // Outline of cell (c 1, r 1): (199,89)-(215,99) in colour 1; cell 0's back to 0.
  EXPECT_EQ(Colour(199, 89), 1);
  EXPECT_EQ(Colour(215, 99), 1);
  EXPECT_EQ(Colour(183, 79), 0);
}

TEST_F(PaletteCommandsTest, SoftBlendsFromTheLowerIndexWhicheverIsCurrent) {
  struct Case {
    uint16_t current, target;
    std::vector<uint16_t> ramp;
  };
  // Only R is set; the ramp lists R of entries lo..hi after the blend.
  const Case cases[] = {{1, 5, {63, 47, 31, 15, 0}},
                        {4, 1, {14, 9, 5, 1}},
                        {6, 0, {26, 21, 17, 13, 8, 4, 0}},
                        {7, 14, {0, 8, 16, 25, 33, 42, 50, 59}}};
  for (const Case& c : cases) {
    for (auto& e : Palette) e = {0, 0, 0};
    const uint16_t lo = std::min(c.current, c.target);
    const uint16_t hi = std::max(c.current, c.target);
    for (uint16_t k = lo; k <= hi; ++k) Palette[k] = {33, 33, 33};   // overwritten between the ends
    Palette[lo].R = c.ramp.front();
    Palette[hi].R = c.ramp.back();
    Palette[lo].B = Palette[hi].B = 63;
    Editor.CurrentColour = c.current;
    PressOn(RegionSoft);
    Machine.Queue({{150, 150, 0}, CellOf(c.target, 1), CellOf(c.target, 0)});
    SoftRange();
    for (uint16_t k = lo; k <= hi; ++k) {
      EXPECT_EQ(Palette[k].R, c.ramp[k - lo]) << "entry " << k;
      EXPECT_EQ(Palette[k].B, 63) << "entry " << k;
      EXPECT_EQ(Dac(k).R, c.ramp[k - lo]) << "entry " << k;
    }
    EXPECT_EQ(Editor.CurrentColour, c.current);
  }
}

TEST_F(PaletteCommandsTest, SoftFromColourOneToFiveGivesTheStatedMiddle) {
  Palette[1] = {63, 63, 63};
  Palette[5] = {0, 0, 63};
  Editor.CurrentColour = 1;
  PressOn(RegionSoft);
  Machine.Queue({{150, 150, 0}, CellOf(5, 1), CellOf(5, 0)});
  SoftRange();
  const PaletteEntry expected[] = {{47, 47, 63}, {31, 31, 63}, {15, 15, 63}};
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(Palette[k].R, expected[k - 2].R);
    EXPECT_EQ(Palette[k].G, expected[k - 2].G);
    EXPECT_EQ(Palette[k].B, expected[k - 2].B);
  }
}

TEST_F(PaletteCommandsTest, CopyAndSoftInvertTheirButtonUntilTheSecondRelease) {
  const uint8_t before[2] = {Colour(EditorRegions[RegionCopy].X1 - 1, EditorRegions[RegionCopy].Y1),
                             Colour(EditorRegions[RegionSoft].X1 - 1, EditorRegions[RegionSoft].Y1)};
  ASSERT_EQ(before[0], 2);
  Palette[0] = {1, 2, 3};
  Palette[6] = {40, 41, 42};
  Editor.CurrentColour = 6;
  PressOn(RegionCopy);
  // Presses outside the grid are ignored while it waits for the colour.
  Machine.Queue({{150, 150, 0}, {250, 170, 1}, {250, 170, 0}, CellOf(0, 1), CellOf(0, 1), CellOf(0, 0)});
  CopyColour();
  EXPECT_EQ(Palette[0].R, 40);
  EXPECT_EQ(Palette[0].B, 42);
  EXPECT_EQ(Dac(0).G, 41);
  EXPECT_EQ(Editor.CurrentColour, 6);
  EXPECT_EQ(Colour(EditorRegions[RegionCopy].X1 - 1, EditorRegions[RegionCopy].Y1), before[0]);

  // Clicking the current colour changes nothing but still highlights and restores.
  PressOn(RegionSoft);
  Machine.Queue({{150, 150, 0}, CellOf(6, 1), CellOf(6, 0)});
  SoftRange();
  EXPECT_EQ(Palette[6].R, 40);
  EXPECT_EQ(Colour(EditorRegions[RegionSoft].X1 - 1, EditorRegions[RegionSoft].Y1), before[1]);
}

TEST_F(PaletteCommandsTest, InvertButtonFieldSwapsInkAndFieldAndUndoesItself) {
  std::vector<uint8_t> before(Machine.Screen(), Machine.Screen() + 64000);
  const int x1 = EditorRegions[RegionCopy].X1, y1 = EditorRegions[RegionCopy].Y1;
  Machine.Screen()[x1 + 320 * y1] |= 0x80;   // a pointer pixel keeps its overlay bits
  before[x1 + 320 * y1] |= 0x80;
  InvertButtonField(10);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool field = x >= x1 - 1 && x <= x1 + 33 && y >= y1 - 1 && y <= y1 + 8;
      const uint8_t want = field ? before[x + 320 * y] ^ 3 : before[x + 320 * y];
      ASSERT_EQ(Machine.Screen()[x + 320 * y], want) << x << "," << y;
    }
  InvertButtonField(10);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Machine.Screen()));
}

}   // namespace
