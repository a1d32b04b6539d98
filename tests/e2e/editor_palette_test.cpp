// The palette commands end to end, read from the colour registers in dumps and
// from the palette words of the saved file.
#include <gtest/gtest.h>

#include <array>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;
using Rgb = std::array<int, 3>;

struct Colour {
  int index;
  Rgb before;
};

// Entries not listed keep the 0, 0, 0 that the SpriteFileBytes constructor gives them, and so do
// all pixels.
e2e::SpriteFileBytes FileWith(std::initializer_list<Colour> colours) {
  e2e::SpriteFileBytes f;
  for (const Colour& c : colours) f.SetPalette(c.index, c.before[0], c.before[1], c.before[2]);
  return f;
}

Rgb FromFile(const std::vector<uint8_t>& saved, int index) {
  return {Word(saved, PaletteOffset(index, 0)), Word(saved, PaletteOffset(index, 1)),
          Word(saved, PaletteOffset(index, 2))};
}
Rgb FromDac(const e2e::ScreenDump& d, int index) { return {d.Dac[index][0], d.Dac[index][1], d.Dac[index][2]}; }

// A press on a button that moves twice while held, then the release.
std::string JitteryPress(int region) {
  const Button& b = ButtonOf(region);
  const std::string x = std::to_string(b.CentreX()), y = std::to_string(b.CentreY());
  return "mouse " + x + " " + y + "\npress\nmotion 1 0\nmotion 1 0\nrelease\n";
}

// The presses jitter so that a command repeated on movement would show: a second step would take
// 10 past the expected 11.
TEST(EditorPalette, IntPlusAndMinusActOncePerPress) {
  struct Case {
    Colour colour;
    int region;
    Rgb after;
  };
  // The results fit a factor of 1.1 with the fraction dropped, multiplying for region 8 and
  // dividing for region 9: 57 * 1.1 = 62.7 gives 62, 58 * 1.1 = 63.8 gives 63, and 63 / 1.1 =
  // 57.27 gives 57.
  const Case cases[] = {
      {{3, {57, 9, 10}}, 8, {62, 9, 11}},   // 0..9 stay, 10 -> 11, 57 -> 62
      {{4, {58, 63, 0}}, 8, {63, 63, 0}},   // 58 and above end at 63
      {{5, {63, 11, 33}}, 9, {57, 10, 30}},
      {{6, {55, 10, 1}}, 9, {50, 9, 0}},
  };
  e2e::TempFolder dir;
  e2e::SpriteFileBytes f;
  std::string script = EnterEditor;
  // All cases share one run, each on its own palette entry. The loop only collects palette values
  // and script text, so the file must be saved after it and before RunScript.
  for (const Case& c : cases) {
    f.SetPalette(c.colour.index, c.colour.before[0], c.colour.before[1], c.colour.before[2]);
    script += ClickColour(c.colour.index) + JitteryPress(c.region);
  }
  f.Save(dir / "A.GRF");
  script += Dump("d") + ClickButton(RegionSave);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  const std::vector<uint8_t> saved = e2e::ReadBytes(dir / "A.GRF");
  ASSERT_EQ(saved.size(), 21031u);
  // Each colour is checked twice, in the live registers of the dump and in the words written by
  // the save.
  for (const Case& c : cases) {
    EXPECT_EQ(FromDac(d, c.colour.index), c.after) << "colour " << c.colour.index;
    EXPECT_EQ(FromFile(saved, c.colour.index), c.after) << "colour " << c.colour.index;
  }
}

// 40 goes to 44 and back to 40. 63 is already at the limit, so plus leaves it there and minus
// still takes it down to 57.
TEST(EditorPalette, IntPlusThenMinusGivesFortyBackButNotSixtyThree) {
  e2e::TempFolder dir;
  FileWith({{3, {40, 63, 0}}}).Save(dir / "A.GRF");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), EnterEditor + ClickColour(3) + ClickButton(RegionIntPlus) +
                                                            ClickButton(RegionIntMinus) + ClickButton(RegionSave));
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The parentheses around Rgb{...} keep the macro from splitting its argument at the commas
  // inside the braces.
  EXPECT_EQ(FromFile(e2e::ReadBytes(dir / "A.GRF"), 3), (Rgb{40, 57, 0}));
}

TEST(EditorPalette, HellStepsEachComponentAloneAndSaturatesWhileHeld) {
  e2e::TempFolder dir;
  // Each colour has one component at the limit it is pushed towards, one at 10 and one at the far
  // end. Entries 3 and 4 get a short click, 5 and 6 a long hold.
  FileWith({{3, {63, 10, 0}}, {4, {0, 10, 63}}, {5, {63, 10, 0}}, {6, {0, 10, 63}}}).Save(dir / "A.GRF");
  // Unlike ClickButton, this keeps the button down for a chosen wait. The 200 used below must be
  // long enough for a component to cross the full range of 63 steps.
  auto hold = [](int region, int frames) {
    const Button& b = ButtonOf(region);
    return "mouse " + std::to_string(b.CentreX()) + " " + std::to_string(b.CentreY()) + "\npress\nwait " +
           std::to_string(frames) + "\nrelease\n";
  };
  const std::string script = EnterEditor + ClickColour(3) + ClickButton(RegionHellPlus) + ClickColour(4) +
                             ClickButton(RegionHellMinus) + ClickColour(5) + hold(6, 200) + ClickColour(6) +
                             hold(7, 200) + Dump("d");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  // One short press steps at least once; a component at its limit stays while
  // the others move by the same number of steps.
  const Rgb up = FromDac(d, 3), down = FromDac(d, 4);
  EXPECT_EQ(up[0], 63);
  EXPECT_GE(up[1], 11);
  // The number of steps in a short press is left open, and only equal movement is required: two
  // steps up would give 63, 12, 2, and two steps down 0, 8, 61.
  EXPECT_EQ(up[2] - 0, up[1] - 10);
  EXPECT_EQ(down[0], 0);
  EXPECT_LE(down[1], 9);
  EXPECT_EQ(63 - down[2], 10 - down[1]);
  EXPECT_EQ(FromDac(d, 5), (Rgb{63, 63, 63}));
  EXPECT_EQ(FromDac(d, 6), (Rgb{0, 0, 0}));
  // The knobs follow the current colour (6, now black).
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(d.Colour(170 + 3, 96 + 16 * i + 3), 1) << i;
}

// Red is read once while the button is still down, to show that the register follows the drag, and
// again from the saved file. Green and blue must keep their 5 and 7.
TEST(EditorPalette, DraggingTheRedKnobSetsRedLive) {
  e2e::TempFolder dir;
  FileWith({{3, {0, 5, 7}}}).Save(dir / "A.GRF");
  // Grab the knob 3 pixels right of its left edge (170) and drag to x = 250.
  const std::string script = EnterEditor + ClickColour(3) + "mouse 173 115\npress\nmouse 200 115\nmouse 250 115\n" +
                             Dump("held") + "release\n" + Dump("d") + ClickButton(RegionSave);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump held = e2e::LoadDump(dir / "held");
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  // The knob was grabbed 3 pixels in, so at x = 250 its left edge is at 247, which is 77 pixels
  // from 170. The expected 38 fits two pixels for each step, with the half dropped.
  EXPECT_EQ(FromDac(held, 3), (Rgb{38, 5, 7}));
  // Only the strip of the red track is compared, so the model needs no more than the track's
  // ground and the knob at its final place.
  ScreenModel track;
  track.Fill(170, 112, 305, 119, 2);
  track.Knob(247, 112);
  for (int x = 170; x <= 305; ++x)
    for (int y = 112; y <= 119; ++y) ASSERT_EQ(d.Colour(x, y), track.At(x, y)) << x << "," << y;
  EXPECT_EQ(FromFile(e2e::ReadBytes(dir / "A.GRF"), 3), (Rgb{38, 5, 7}));
}

// Both commands take the current colour as the first one and the next colour clicked as the
// second, so the order of clicks in the script decides the direction.
TEST(EditorPalette, CopyAndSoftInvertTheirButtonWhileWaitingForTheSecondColour) {
  e2e::TempFolder dir;
  FileWith({{1, {63, 63, 63}}, {5, {0, 0, 63}}, {3, {20, 30, 40}}, {2, {9, 9, 9}}}).Save(dir / "A.GRF");
  // COPY colour 3 onto 0 (the background), then SOFT from colour 1 to colour 5.
  const std::string script = EnterEditor + ClickColour(3) + ClickButton(RegionCopy) + Click(100, 100) +
                             Dump("copying") + ClickColour(0) + Dump("copied") + ClickColour(1) +
                             ClickButton(RegionSoft) + Dump("softening") + ClickColour(5) + Dump("softened") +
                             ClickButton(RegionSave);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;

  // Compares the button and a margin around it (2 pixels left, right and above, 1 below) with a
  // freshly drawn model, so stray pixels just outside the button count as wrong too.
  auto buttonMatches = [](const e2e::ScreenDump& d, int region, bool inverted) {
    const Button& b = ButtonOf(region);
    ScreenModel m;
    m.ButtonAt(b, inverted);
    int wrong = 0;
    for (int x = b.X1() - 2; x <= b.X2() + 2; ++x)
      for (int y = b.Y1() - 2; y <= b.Y2() + 1; ++y) wrong += d.Colour(x, y) != m.At(x, y);
    return wrong == 0;
  };
  const e2e::ScreenDump copying = e2e::LoadDump(dir / "copying");
  const e2e::ScreenDump copied = e2e::LoadDump(dir / "copied");
  const e2e::ScreenDump softening = e2e::LoadDump(dir / "softening");
  const e2e::ScreenDump softened = e2e::LoadDump(dir / "softened");
  EXPECT_TRUE(buttonMatches(copying, 10, true));
  EXPECT_TRUE(buttonMatches(copied, 10, false));
  EXPECT_TRUE(buttonMatches(softening, 15, true));
  EXPECT_TRUE(buttonMatches(softened, 15, false));
  // The click at (100, 100) while COPY waited painted nothing.
  EXPECT_EQ(copying.Colour(100, 100), 0);
  EXPECT_EQ(FromDac(copied, 0), (Rgb{20, 30, 40}));   // the background, at once
  // SOFT spreads the entries between its two ends evenly: from 63 down to 0 in four steps gives
  // 47.25, 31.5 and 15.75, with fractions dropped. Blue is 63 at both ends and stays.
  EXPECT_EQ(FromDac(softened, 2), (Rgb{47, 47, 63}));
  EXPECT_EQ(FromDac(softened, 3), (Rgb{31, 31, 63}));
  EXPECT_EQ(FromDac(softened, 4), (Rgb{15, 15, 63}));

  const std::vector<uint8_t> saved = e2e::ReadBytes(dir / "A.GRF");
  ASSERT_EQ(saved.size(), 21031u);
  // Entry 3 was the source of COPY and was then overwritten by SOFT, while entry 0 still holds its
  // old 20, 30, 40. The two ends of SOFT, 1 and 5, are unchanged.
  const Rgb want[6] = {{20, 30, 40}, {63, 63, 63}, {47, 47, 63}, {31, 31, 63}, {15, 15, 63}, {0, 0, 63}};
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(FromFile(saved, k), want[k]) << k;
}

}   // namespace
