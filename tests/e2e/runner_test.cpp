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
                       "fail nosuchservice 5\n"};
  for (const char* line : bad) {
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

}  // namespace
