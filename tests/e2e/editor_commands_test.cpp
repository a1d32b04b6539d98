// The sprite commands end to end: painting, "CLEAR", the copy arrows, stepping
// through the bank with its labels, "SAVE" and "MENU", checked on screen and in the
// saved file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;

// Sprite k is filled with colour k mod 16, except that sprite 0 is colour 2.
e2e::SpriteFileBytes SolidFile() {
  e2e::SpriteFileBytes f;
  for (int k = 0; k < 42; ++k) f.FillSprite(k, static_cast<uint8_t>(k == 0 ? 2 : k % 16));
  return f;
}
int SolidColour(int k) { return k == 0 ? 2 : k % 16; }

TEST(EditorCommands, PaintingSetsTheCellUnderEachReadingGapsIncluded) {
  struct Case {
    int x, y, column, row;
  };
  // Each cell owns its 7x7 square and the gap to its right and below. The
  // mouse reaches y = 182 at most, inside the last row.
  const Case cases[] = {{2, 2, 0, 0},     {8, 8, 0, 0},       {9, 30, 0, 3},   {10, 30, 1, 3},  {161, 100, 19, 12},
                        {60, 182, 7, 22}, {161, 182, 19, 22}, {100, 9, 12, 0}, {100, 10, 12, 1}};
  e2e::TempFolder dir;
  SolidFile().Save(dir / "A.GRF");
  std::string script = EnterEditor;
  for (size_t n = 0; n < std::size(cases); ++n) {
    script += ClickColour(static_cast<int>(3 + n));
    script += Click(cases[n].x, cases[n].y);
  }
  // Off the grid: the ground at x = 162, x = 1 and y = 1 paints nothing.
  script += ClickColour(15) + Click(162, 50) + Click(1, 50) + Click(50, 1);
  script += "mouse 150 190\n" + Dump("d") + ClickButton(RegionSave);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;

  int want[20][23];
  for (auto& column : want)
    for (int& v : column) v = 2;
  for (size_t n = 0; n < std::size(cases); ++n) want[cases[n].column][cases[n].row] = static_cast<int>(3 + n);

  const std::vector<uint8_t> saved = e2e::ReadBytes(dir / "A.GRF");
  ASSERT_EQ(saved.size(), 21031u);
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 23; ++j) {
      EXPECT_EQ(saved[PixelOffset(0, i, j)], want[i][j]) << i << "," << j;
      EXPECT_EQ(d.Colour(174 + i, 40 + j), want[i][j]) << "preview " << i << "," << j;
      EXPECT_EQ(d.Colour(2 + 8 * i, 2 + 8 * j), want[i][j]) << "cell " << i << "," << j;
      EXPECT_EQ(d.Colour(8 + 8 * i, 8 + 8 * j), want[i][j]) << "cell " << i << "," << j;
      EXPECT_EQ(d.Colour(9 + 8 * i, 9 + 8 * j), 2) << "gap " << i << "," << j;
    }
  // Nothing else in the file changed.
  std::vector<uint8_t> original = SolidFile().Bytes;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 23; ++j) original[PixelOffset(0, i, j)] = static_cast<uint8_t>(want[i][j]);
  EXPECT_TRUE(saved == original);
}

TEST(EditorCommands, ClearCopyAndPasteMoveWholeSprites) {
  e2e::TempFolder dir;
  e2e::SpriteFileBytes f = SolidFile();
  f.SetPixel(1, 3, 4, 9);   // a mark in sprite 1 that the copies must carry
  f.Save(dir / "A.GRF");
  // Clear sprite 0 to colour 7; step to sprite 1 and copy it to the clipboard;
  // step back and paste it over sprite 0; step to sprite 2 and clear it to 7.
  const std::string script = EnterEditor + ClickColour(7) + ClickButton(RegionClear) + ClickButton(RegionNext) +
                             ClickButton(RegionToClipboard) + "mouse 150 190\n" + Dump("copied") +
                             ClickButton(RegionPrevious) + ClickButton(RegionFromClipboard) + "mouse 150 190\n" +
                             Dump("pasted") + ClickButton(RegionNext) + ClickButton(RegionNext) +
                             ClickButton(RegionClear) + ClickButton(RegionSave);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  auto sprite1 = [](int x, int y) { return x == 3 && y == 4 ? 9 : SolidColour(1); };

  const e2e::ScreenDump copied = e2e::LoadDump(dir / "copied");
  const e2e::ScreenDump pasted = e2e::LoadDump(dir / "pasted");
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 23; ++y) {
      EXPECT_EQ(copied.Colour(240 + x, 40 + y), sprite1(x, y));   // clipboard preview
      EXPECT_EQ(pasted.Colour(174 + x, 40 + y), sprite1(x, y));   // preview of sprite 0
      EXPECT_EQ(pasted.Colour(2 + 8 * x, 2 + 8 * y), sprite1(x, y));
      EXPECT_EQ(pasted.Colour(240 + x, 40 + y), sprite1(x, y));   // the clipboard kept it
    }
  ScreenModel label;
  label.Label("T 01 ");
  for (int x = 192; x <= 231; ++x)
    for (int y = 8; y <= 15; ++y) EXPECT_EQ(pasted.Colour(x, y), label.At(x, y)) << x << "," << y;

  const std::vector<uint8_t> saved = e2e::ReadBytes(dir / "A.GRF");
  ASSERT_EQ(saved.size(), 21031u);
  for (int k = 0; k <= 2; ++k) {
    EXPECT_EQ(Word(saved, 1543 + 464 * k), 19);
    EXPECT_EQ(Word(saved, 1543 + 464 * k + 2), 22);
  }
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 23; ++y) {
      EXPECT_EQ(saved[PixelOffset(0, x, y)], sprite1(x, y));
      EXPECT_EQ(saved[PixelOffset(1, x, y)], sprite1(x, y));
      EXPECT_EQ(saved[PixelOffset(2, x, y)], 7);
    }
  EXPECT_EQ(saved[PixelOffset(3, 0, 0)], SolidColour(3));
}

TEST(EditorCommands, StepArrowsWalkTheBankWithItsLabelsAndStopAtTheEnds) {
  // Label of each slot in bank order, as the editor names them.
  std::vector<std::string> labels;
  const int rowCount[8] = {0, 9, 9, 9, 4, 4, 4, 3};
  for (int row = 1; row <= 7; ++row)
    for (int column = 1; column <= rowCount[row]; ++column) {
      char text[16];
      if (row == 5 || row == 6) {
        std::snprintf(text, sizeof text, "G %d/%d", row - 4, column);
      } else {
        std::snprintf(text, sizeof text, "T %02d ", row == 7 ? column + 31 : 9 * (row - 1) + column);
      }
      labels.push_back(text);
    }
  ASSERT_EQ(labels.size(), 42u);
  EXPECT_EQ(labels[30], "T 31 ");
  EXPECT_EQ(labels[31], "G 1/1");
  EXPECT_EQ(labels[38], "G 2/4");
  EXPECT_EQ(labels[39], "T 32 ");

  e2e::TempFolder dir;
  SolidFile().Save(dir / "A.GRF");
  // Forward over the whole bank and one more, then back over the row 4/5 and
  // 6/7 edges and past the start.
  std::string script = EnterEditor + ClickButton(RegionPrevious) + Dump("s0");
  const int checkpoints[] = {8, 9, 27, 30, 31, 34, 35, 38, 39, 41, 42};
  int at = 0;
  for (int target : checkpoints) {
    while (at < target) {
      script += ClickButton(RegionNext);
      ++at;
    }
    script += Dump("f" + std::to_string(target));
  }
  script += ClickButton(RegionPrevious) + ClickButton(RegionPrevious) + ClickButton(RegionPrevious) +
            Dump("b38");   // 41 -> 38
  for (int n = 38; n > 0; --n) script += ClickButton(RegionPrevious);
  script += ClickButton(RegionPrevious) + Dump("b0");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;

  auto expectSlot = [&](const std::string& dump, int k) {
    const e2e::ScreenDump d = e2e::LoadDump(dir / dump);
    ScreenModel m;
    m.Label(labels[k]);
    int wrong = 0;
    for (int x = 192; x <= 231; ++x)
      for (int y = 8; y <= 15; ++y) wrong += d.Colour(x, y) != m.At(x, y);
    EXPECT_EQ(wrong, 0) << dump << " should read " << labels[k];
    EXPECT_EQ(d.Colour(50, 50), SolidColour(k)) << dump;
    EXPECT_EQ(d.Colour(180, 50), SolidColour(k)) << dump;
  };
  expectSlot("s0", 0);
  for (int target : checkpoints) expectSlot("f" + std::to_string(target), std::min(target, 41));
  expectSlot("b38", 38);
  expectSlot("b0", 0);
}

TEST(EditorCommands, MenuDropsUnsavedEditsAndTheNextVisitStartsAtTheFirstSlot) {
  e2e::TempFolder dir;
  SolidFile().Save(dir / "A.GRF");
  // MENU asks about the unsaved edit; the answer drops it.
  const std::string script = "answer discard\n" + EnterEditor + ClickColour(9) + Click(50, 50) +
                             ClickButton(RegionNext) + ClickButton(RegionMenu) + "wait 4\n" + EnterEditor +
                             "mouse 150 190\n" + Dump("d");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d");
  const ScreenModel want =
      EditorScreen([](int, int) { return SolidColour(0); }, [](int, int) { return 0; }, {0, 0, 0}, 0, "T 01 ");
  EXPECT_TRUE(SameColours(d, want));
  EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == SolidFile().Bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "A.BAK"));
}

}   // namespace
