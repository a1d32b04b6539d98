// Hit regions of the editor screen, the colour under a grid point and the labels
// of the bank slots.
#include <gtest/gtest.h>

#include <string>

#include "display/image_block.h"
#include "pointer/pointer.h"
#include "screens/editor_commands.h"
#include "screens/editor_layout.h"
#include "screens/editor_screen.h"
#include "screens/editor_test_machine.h"
#include "screens/palette_commands.h"

namespace {

// Compares the editor's screen geometry with numbers worked out independently here. EnterEditor
// sets up the screen and its hit regions, then the tests send points through EditorHitTest, where
// 0 means no region. The Buttons table serves twice, against the program's own button table and
// against the rectangles derived from it. Knob regions move with the palette, so DrawSliderKnobs
// has to run after a component changes and before the hit tests. ColourAt and SpriteLabel are
// tested without the fixture.
struct Button {
  uint16_t region, column, row;
  std::string caption;
};
// Caption cells of the thirteen buttons.
const Button Buttons[] = {
    {RegionHellPlus, 23, 21, "HELL+"}, {RegionHellMinus, 23, 23, "HELL-"},   {RegionIntPlus, 30, 21, "INT+"},
    {RegionIntMinus, 30, 23, "INT-"},  {RegionCopy, 36, 21, "COPY"},         {RegionMenu, 36, 2, "MENU"},
    {RegionClear, 23, 4, "CLEAR"},     {RegionToClipboard, 27, 6, " \x1A "}, {RegionFromClipboard, 27, 8, " \x1B "},
    {RegionSoft, 36, 23, "SOFT"},      {RegionSave, 36, 6, "SAVE"},          {RegionPrevious, 23, 2, "\x1B"},
    {RegionNext, 31, 2, "\x1A"}};

class EditorRegionsTest : public EditorFixture {};

TEST(EditorButtonTable, HoldsTheThirteenButtonsOfTheScreen) {
  // Stops here if the sizes differ, as the loop indexes both tables together; the order of the
  // entries must therefore match too.
  ASSERT_EQ(std::size(EditorButtons), std::size(Buttons));
  for (size_t i = 0; i < std::size(Buttons); ++i) {
    EXPECT_EQ(EditorButtons[i].Region, Buttons[i].region) << i;
    EXPECT_EQ(EditorButtons[i].Column, Buttons[i].column) << i;
    EXPECT_EQ(EditorButtons[i].Row, Buttons[i].row) << i;
    EXPECT_EQ(EditorButtons[i].Caption, Buttons[i].caption) << i;
  }
}

TEST_F(EditorRegionsTest, ButtonRectanglesCoverTheCaptionPlusOneColumnAndRow) {
  EnterEditor();
  for (const Button& b : Buttons) {
    // Caption columns and rows count from 1 in cells of 8 pixels, and the far edges are inclusive.
    // MENU at column 36, row 2 gives x 280 to 312 and y 8 to 16, one pixel more each way than its
    // four letters fill.
    const int x1 = 8 * (b.column - 1), y1 = 8 * (b.row - 1);
    const int x2 = x1 + 8 * static_cast<int>(b.caption.size()), y2 = y1 + 8;
    const HitRect& r = EditorRegions[b.region];
    EXPECT_EQ(r.X1, x1) << b.region;
    EXPECT_EQ(r.Y1, y1) << b.region;
    EXPECT_EQ(r.X2, x2) << b.region;
    EXPECT_EQ(r.Y2, y2) << b.region;
    struct Probe {
      int x, y;
      bool hit;
    };
    // All four corners belong to the button and one pixel further out does not. Buttons lie far
    // enough apart that an outside probe expects 0 and not a neighbour's number.
    const Probe probes[] = {{x1, y1, true},      {x2, y2, true},      {x1, y2, true},
                            {x2, y1, true},      {x1 - 1, y1, false}, {x1, y1 - 1, false},
                            {x2 + 1, y2, false}, {x2, y2 + 1, false}, {x1 - 2, y1 - 2, false}};
    for (const Probe& p : probes)
      EXPECT_EQ(EditorHitTest(p.x, p.y), p.hit ? b.region : 0) << b.region << " at " << p.x << "," << p.y;
  }
}

TEST_F(EditorRegionsTest, FixedRegionsEdgesAndTheLonelyPixelOfRegionSixteen) {
  EnterEditor();
  struct Probe {
    uint16_t x, y, region;
  };
  // Region 4 is 20 by 23 cells of 8 pixels from (2, 2), hence the last point (161, 185). Region 5
  // is 8 by 2 cells of 16 by 10 from (184, 80), ending at (311, 99).
  const Probe
      probes[] = {{2, 2, 4},    {161, 185, 4}, {161, 2, 4},   {2, 185, 4},  {162, 100, 0}, {100, 186, 0},
                  {1, 100, 0},  {100, 1, 0},   {184, 80, 5},  {311, 99, 5}, {183, 90, 0},  {200, 79, 0},
                  {312, 90, 0}, {200, 100, 0}, {0, 0, 16},    {1, 0, 0},    {0, 1, 0},     {180, 50, 0},
                  {250, 50, 0}, {200, 12, 0},  {315, 115, 0}, {250, 115, 0}};   // previews, label, letter, track
  for (const Probe& p : probes) EXPECT_EQ(EditorHitTest(p.x, p.y), p.region) << p.x << "," << p.y;
}

TEST_F(EditorRegionsTest, KnobRegionsFollowTheComponentsOfTheCurrentColour) {
  EnterEditor();
  struct Case {
    uint16_t r, g, b;
  };
  const Case cases[] = {{0, 0, 0}, {63, 17, 1}, {5, 63, 40}};
  for (const Case& c : cases) {
    Palette[Editor.CurrentColour] = {c.r, c.g, c.b};
    DrawSliderKnobs();
    // Sliders are numbered from 1, so entry 0 is only a filler.
    const uint16_t comps[4] = {0, c.r, c.g, c.b};
    for (uint16_t i = 1; i <= 3; ++i) {
      // Two pixels per component step: red 63 puts the knob at x 296, y 112. It is 8 pixels
      // square, so 303 is its last column and 304 is already outside.
      const int x = 170 + 2 * comps[i], y = 96 + 16 * i;
      EXPECT_EQ(Editor.SliderPos[i], 2 * comps[i]);
      EXPECT_EQ(EditorHitTest(x, y), i);
      EXPECT_EQ(EditorHitTest(x + 7, y + 7), i);
      EXPECT_EQ(EditorHitTest(x + 8, y), 0);
      EXPECT_EQ(EditorHitTest(x, y + 8), 0);
      if (x > 170) {
        EXPECT_EQ(EditorHitTest(x - 1, y), 0);
      }
      // The knob sits in its track: ring of colour 2, blob of colour 1.
      EXPECT_EQ(Colour(x, y), 2);
      EXPECT_EQ(Colour(x + 3, y + 3), 1);
      EXPECT_EQ(Colour(x + 1, y + 1), 2);
    }
  }
}

TEST_F(EditorRegionsTest, PaintingSetsTheCellWhoseSquareOrFollowingGapIsUnderThePointer) {
  EnterEditor();
  struct Case {
    uint16_t x, y, column, row;
  };
  // A cell is (x - 2) / 8, (y - 2) / 8, rounded down: x 9 is the gap after column 0 and still
  // counts as column 0, while x 10 starts column 1.
  const Case cases[] = {{9, 2, 0, 0}, {10, 2, 1, 0}, {161, 185, 19, 22}, {2, 185, 0, 22}, {161, 9, 19, 0}};
  for (const Case& c : cases) {
    // Gives 1 to 15 and never 0, as the bank starts out all 0 and the count below recognises
    // painted cells by being nonzero. Column 19 gets colour 5.
    Editor.CurrentColour = static_cast<uint16_t>(c.column % 15 + 1);
    Machine.SetMouse({c.x, c.y, 1});
    // PaintCell works from the last reading, so the new position has to be read first.
    ReadMouse();
    PaintCell();
    // One paint must show in the bank, at both ends of the 7-pixel square and in the life-size
    // preview; cell (19, 22) has its preview pixel at (193, 62).
    EXPECT_EQ(ImagePixel(c.column, c.row, SpriteBank[1][1]), Editor.CurrentColour) << c.x << "," << c.y;
    EXPECT_EQ(Colour(2 + 8 * c.column, 2 + 8 * c.row), Editor.CurrentColour);
    EXPECT_EQ(Colour(8 + 8 * c.column, 8 + 8 * c.row), Editor.CurrentColour);
    EXPECT_EQ(Colour(174 + c.column, 40 + c.row), Editor.CurrentColour);
  }
  // Only the five cells changed.
  int painted = 0;
  for (uint16_t i = 0; i < 20; ++i)
    for (uint16_t j = 0; j < 23; ++j) painted += ImagePixel(i, j, SpriteBank[1][1]) != 0;
  EXPECT_EQ(painted, 5);
}

TEST(ColourAt, CellsAreSixteenWideAndTenHigh) {
  struct Case {
    uint16_t x, y, colour;
  };
  // The colour is (x - 184) / 16 + 8 * ((y - 80) / 10), rounded down at each division: (200, 95)
  // gives 1 + 8 = 9. The pairs 199/200, 89/90 and 295/296 sit on either side of a cell border.
  const Case cases[] = {{200, 95, 9}, {311, 99, 15}, {184, 80, 0}, {199, 89, 0}, {200, 89, 1},
                        {199, 90, 8}, {295, 80, 6},  {296, 80, 7}, {296, 90, 15}};
  for (const Case& c : cases) EXPECT_EQ(ColourAt(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(SpriteLabel, NamesEverySlotInFiveCharacters) {
  struct Case {
    uint16_t row, column;
    const char* label;
  };
  // Rows and columns count from 1. In rows 1 to 4 the T number is 9 * (row - 1) + column, so (4,
  // 4) is 31; rows 5 and 6 have their own G numbering, and row 7 resumes at 32.
  const Case cases[] = {{1, 1, "T 01 "}, {1, 9, "T 09 "}, {2, 1, "T 10 "}, {3, 9, "T 27 "},
                        {4, 1, "T 28 "}, {4, 4, "T 31 "}, {5, 1, "G 1/1"}, {5, 4, "G 1/4"},
                        {6, 1, "G 2/1"}, {6, 4, "G 2/4"}, {7, 1, "T 32 "}, {7, 3, "T 34 "}};
  for (const Case& c : cases) EXPECT_EQ(SpriteLabel(c.row, c.column), c.label);
}

}   // namespace
