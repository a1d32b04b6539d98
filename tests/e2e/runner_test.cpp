// The scripted runner itself: its timing, its lines and how a run ends.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

using e2e::RunScript;

TEST(ScriptRunner, EndsWhenNoLineIsLeftAndReportsIt) {
  e2e::TempFolder dir;
  const e2e::ScriptRun run = RunScript(dir.Path(), "# nothing but a comment\n\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "script ended\n");
}

TEST(ScriptRunner, RejectsAMalformedLineWithItsNumberBeforeRunning) {
  e2e::TempFolder dir;
  const char* bad[] = {"mouse 10\n", "key nosuchkey\n", "wait x\n", "frobnicate\n", "click 1 2 3 4\n",
                       "fail nosuchservice 5\n",
                       // An exit status holds 1..255; 0 would be no failure at all.
                       "fail open 256\n", "fail read 0\n", "fail write -5\n",
                       // A button word has 16 bits.
                       "press 65536\n", "mouse 1 2 -1\n", "click 1 2 70000\n",
                       // A wait is bounded; so is a line.
                       "wait 10001\n", "wait 1000000\n"};
  std::vector<std::string> lines(bad, bad + sizeof bad / sizeof bad[0]);
  lines.push_back("type " + std::string(5000, 'x') + "\n");
  for (const std::string& line : lines) {
    const e2e::ScriptRun run = RunScript(dir.Path(), std::string("# first\nshot a.png\n") + line);
    EXPECT_NE(run.Status, 0) << line;
    EXPECT_NE(run.Err.find("line 3"), std::string::npos) << line << run.Err;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png")) << "ran although line 3 is bad: " << line;
  }
}

TEST(ScriptRunner, DumpHoldsTheScreenAndTheColourRegisters) {
  e2e::TempFolder dir;
  const e2e::ScriptRun run = RunScript(dir.Path(), "mouse 100 50\ndump d.bin\nshot s.png\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d.bin");
  // The pointer's top-left pixel is transparent; the outline starts one pixel right.
  EXPECT_EQ(d.Overlay(100, 50), 0);
  EXPECT_EQ(d.Overlay(101, 50), 2);
  EXPECT_EQ(d.Overlay(101, 51), 1);
  EXPECT_EQ(d.Overlay(104, 63), 3);
  const std::vector<uint8_t> png = e2e::ReadBytes(dir / "s.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
}

}   // namespace

namespace {

// Where the pointer's outline starts: one pixel right of its top-left corner.
int PointerLeft(const e2e::ScreenDump& d, int y) {
  for (int x = 0; x < 320; ++x)
    if (d.Overlay(x, y) == 2) return x - 1;
  return -1;
}

TEST(ScriptRunner, MotionGoesThroughTheDriversRatio) {
  e2e::TempFolder dir;
  // At the start speed 2 mickeys move 8 driver units horizontally (2 screen
  // pixels) and 10 mickeys move 8 units vertically.
  const e2e::ScriptRun run = RunScript(dir.Path(), "mouse 100 50\nmotion 20 50\ndump d.bin\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump d = e2e::LoadDump(dir / "d.bin");
  EXPECT_EQ(PointerLeft(d, 50 + 40), 100 + 20);
}

TEST(ScriptRunner, RawPositionIsInDriverUnitsAndClampedToTheRanges) {
  e2e::TempFolder dir;
  const e2e::ScriptRun run = RunScript(dir.Path(), "raw 403 30\ndump a.bin\nraw 5000 5000\ndump b.bin\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(PointerLeft(e2e::LoadDump(dir / "a.bin"), 30), 100);
  EXPECT_EQ(PointerLeft(e2e::LoadDump(dir / "b.bin"), 182), 304);
}

TEST(ScriptRunner, ClosingTheWindowEndsTheProgramLikeQuit) {
  e2e::TempFolder dir;
  const e2e::ScriptRun run = RunScript(dir.Path(), "mouse 10 10\nclose\nmouse 20 20\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("script ended"), std::string::npos);
}

}   // namespace
