// The editor screen as a whole: every pixel against the screen map, and the edges
// of the regions that clicks land in.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;

// Sprite k of the test file: pixel (x, y) = (x + 2y + k) mod 16.
int Pattern(int k, int x, int y) { return (x + 2 * y + k) % 16; }

e2e::SpriteFileBytes PatternFile() {
  e2e::SpriteFileBytes f;
  for (int k = 0; k < 42; ++k)
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 20; ++x) f.SetPixel(k, x, y, static_cast<uint8_t>(Pattern(k, x, y)));
  f.SetPalette(0, 10, 21, 63);
  f.SetPalette(1, 63, 63, 63);
  f.SetPalette(2, 0, 0, 40);
  f.SetPalette(9, 3, 0, 62);
  return f;
}

TEST(EditorScreen, EntryDrawsExactlyTheScreenMap) {
  e2e::TempFolder dir;
  PatternFile().Save(dir / "A.GRF");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), EnterEditor + "mouse 150 190\n" + Dump("d"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  const ScreenModel want =
      EditorScreen([](int x, int y) { return Pattern(0, x, y); }, [](int, int) { return 0; }, {10, 21, 63}, 0, "T 01 ");
  EXPECT_TRUE(SameColours(d, want));
  // The palette shows through the colour registers.
  EXPECT_EQ(d.Dac[9][2], 62);
}

TEST(EditorScreen, PickingAColourMovesTheOutlineAndTheKnobsOnly) {
  e2e::TempFolder dir;
  PatternFile().Save(dir / "A.GRF");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), EnterEditor + Click(200, 95) + Dump("d"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  const ScreenModel want =
      EditorScreen([](int x, int y) { return Pattern(0, x, y); }, [](int, int) { return 0; }, {3, 0, 62}, 9, "T 01 ");
  EXPECT_TRUE(SameColours(d, want));
  int outlined = 0;
  for (int k = 0; k < 16; ++k) {
    const int x1 = 183 + 16 * (k % 8), y1 = 79 + 10 * (k / 8);
    outlined += d.Colour(x1, y1 + 5) == 1 && d.Colour(x1 + 16, y1 + 5) == 1 && d.Colour(x1 + 8, y1) == 1 &&
                d.Colour(x1 + 8, y1 + 10) == 1;
  }
  EXPECT_EQ(outlined, 1);
}

// Each probe clicks one pixel with colour 5 current and then saves, so the file
// tells whether the click painted, cleared or did nothing.
TEST(EditorScreen, ClicksAtRegionEdgesHitOrMissAsStated) {
  struct Probe {
    int x, y;
    bool clears;
  };
  const Button& clear = ButtonOf(12);
  const Probe probes[] = {{clear.X1(), clear.Y1(), true},      {clear.X2(), clear.Y2(), true},
                          {clear.X1() - 1, clear.Y1(), false}, {clear.X1(), clear.Y1() - 1, false},
                          {clear.X2() + 1, clear.Y2(), false}, {clear.X2(), clear.Y2() + 1, false}};
  for (const Probe& p : probes) {
    e2e::TempFolder dir;
    PatternFile().Save(dir / "A.GRF");
    const e2e::ScriptRun run =
        e2e::RunScript(dir.Path(), EnterEditor + ClickColour(5) + Click(p.x, p.y) + ClickButton(RegionSave));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<uint8_t> saved = e2e::ReadBytes(dir / "A.GRF");
    ASSERT_EQ(saved.size(), 21031u);
    int fives = 0, patternFives = 0;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 20; ++x) {
        fives += saved[PixelOffset(0, x, y)] == 5;
        patternFives += Pattern(0, x, y) == 5;
      }
    EXPECT_EQ(fives, p.clears ? 460 : patternFives) << p.x << "," << p.y;
  }
}

}   // namespace
