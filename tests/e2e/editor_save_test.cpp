// "SAVE": once per press, the backup kept, and a failed save that keeps the work
// behind a box until the next click.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;

std::vector<uint8_t> OriginalFile() {
  e2e::SpriteFileBytes f;
  f.FillSprite(0, 4);
  f.SetPalette(4, 1, 2, 3);
  return f.Bytes;
}

// The colours of two dumps agree everywhere outside the rectangle.
::testing::AssertionResult SameOutside(const e2e::ScreenDump& a, const e2e::ScreenDump& b, int x1, int y1, int x2,
                                       int y2) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
      if (a.Colour(x, y) != b.Colour(x, y)) return ::testing::AssertionFailure() << "differs at " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

ScreenModel FailureBox(const std::string& reason) {
  ScreenModel m;
  m.Fill(100, 90, 220, 115, 1);
  m.Frame(100, 90, 220, 115, 2);
  m.Text(160 - 4 * 11, 93, "SAVE FAILED", 2, 1);
  m.Text(160 - 4 * static_cast<int>(reason.size()), 102, reason, 2, 1);
  return m;
}

::testing::AssertionResult ShowsBox(const e2e::ScreenDump& d, const std::string& reason) {
  const ScreenModel m = FailureBox(reason);
  for (int y = 90; y <= 115; ++y)
    for (int x = 100; x <= 220; ++x)
      if (d.Colour(x, y) != m.C[x + 320 * y])
        return ::testing::AssertionFailure() << "box differs at " << x << "," << y << " for " << reason;
  return ::testing::AssertionSuccess();
}

TEST(EditorSave, SavesOncePerPressSoTheBackupKeepsThePreviousVersion) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const Button& save = ButtonOf(17);
  const std::string at = std::to_string(save.CentreX()) + " " + std::to_string(save.CentreY());
  // Paint one cell, then a press on "SAVE" that jitters before its release.
  const std::string script = EnterEditor + ClickColour(9) + Click(10, 2) + "mouse " + at +
                             "\npress\nmotion 1 0\nmotion -1 0\nmotion 1 0\nrelease\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<uint8_t> edited = OriginalFile();
  edited[PixelOffset(0, 1, 0)] = 9;
  EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == edited);
  EXPECT_TRUE(e2e::ReadBytes(dir / "A.BAK") == OriginalFile());
}

TEST(EditorSave, AFullDiskShowsTheBoxKeepsTheWorkAndLetsASecondSaveSucceed) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const std::string script = EnterEditor + ClickColour(9) + Click(10, 2) + "mouse 150 150\n" + Dump("before") +
                             "fail write 101\n" + ClickButton(RegionSave) + Dump("box") + Click(150, 100) +
                             Dump("after") + ClickButton(RegionSave) + ClickButton(RegionClear) + "mouse 150 150\n" +
                             Dump("later");
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump before = e2e::LoadDump(dir / "before");
  const e2e::ScreenDump box = e2e::LoadDump(dir / "box");
  const e2e::ScreenDump after = e2e::LoadDump(dir / "after");
  EXPECT_TRUE(ShowsBox(box, "DISK FULL"));
  EXPECT_TRUE(SameOutside(before, box, 100, 90, 220, 115));
  // The acknowledging click, inside the box, painted nothing; the screen is whole
  // again and the pointer stands drawn where that click left it.
  EXPECT_TRUE(SameOutside(before, after, -1, -1, -1, -1));
  EXPECT_EQ(after.Overlay(151, 100), 2);
  EXPECT_EQ(after.Overlay(151, 101), 1);
  EXPECT_EQ(after.Overlay(150, 100), 0);
  // The editor went on: "CLEAR" after the second save filled sprite 0 with 9.
  const e2e::ScreenDump later = e2e::LoadDump(dir / "later");
  EXPECT_EQ(later.Colour(100, 100), 9);
  // The second save wrote the edit; the backup is the untouched original.
  std::vector<uint8_t> edited = OriginalFile();
  edited[PixelOffset(0, 1, 0)] = 9;
  EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == edited);
  EXPECT_TRUE(e2e::ReadBytes(dir / "A.BAK") == OriginalFile());
}

TEST(EditorSave, TheBoxNamesTheReasonAndLeavesTheFileAlone) {
  struct Case {
    std::string fail, reason;
  };
  const Case cases[] = {
      {"fail write 101\n", "DISK FULL"}, {"fail create 5\n", "NO ACCESS"}, {"fail create 4\n", "ERROR 4"}};
  for (const Case& c : cases) {
    e2e::TempFolder dir;
    e2e::WriteBytes(dir / "A.GRF", OriginalFile());
    const std::string script = EnterEditor + Click(10, 2) + c.fail + ClickButton(RegionSave) + Dump("box") +
                               Click(150, 150) + "mouse 150 150\n" + Dump("after");
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(ShowsBox(e2e::LoadDump(dir / "box"), c.reason));
    EXPECT_EQ(e2e::LoadDump(dir / "after").Colour(150, 100), 4) << "sprite 0's cell under the box is back";
    EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == OriginalFile()) << c.reason;
  }
}

// A rename that fails at either step of putting the new file in place leaves both
// names exactly as they were (the box says so); a probe that misses the file
// still leaves it as the backup.
TEST(EditorSave, FailedRenamesLeaveBothNamesAndAMissedFileIsStillBackedUp) {
  e2e::SpriteFileBytes older;
  older.FillSprite(5, 11);
  struct Case {
    std::string fail, reason;
  };
  const Case cases[] = {{"fail rename 5 1\n", "NO ACCESS"}, {"fail rename 5 2\n", "NO ACCESS"}, {"fail open 2\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    e2e::TempFolder dir;
    e2e::WriteBytes(dir / "A.GRF", OriginalFile());
    older.Save(dir / "A.BAK");
    const std::string script =
        EnterEditor + ClickColour(9) + Click(10, 2) + c.fail + ClickButton(RegionSave) + Dump("box") + Click(150, 150);
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.BAK", "A.GRF", "box"}));
    if (!c.reason.empty()) {
      EXPECT_TRUE(ShowsBox(e2e::LoadDump(dir / "box"), c.reason));
      EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == OriginalFile());
      EXPECT_TRUE(e2e::ReadBytes(dir / "A.BAK") == older.Bytes);
    } else {
      std::vector<uint8_t> edited = OriginalFile();
      edited[PixelOffset(0, 1, 0)] = 9;
      EXPECT_TRUE(e2e::ReadBytes(dir / "A.GRF") == edited);
      EXPECT_TRUE(e2e::ReadBytes(dir / "A.BAK") == OriginalFile());
    }
  }
}

// A folder whose only .GRF file fails the sprite test lists no file; the name
// the catalogue struck out is no file name to save under.
// With no file listed EDIT asks for a name first; the name of a file that is there
// but no sprite file asks before it would be replaced.
TEST(EditorSave, WithNoFileListedEditAsksForANameAndKeepsAnUnlistedFile) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "X.GRF", {'h', 'i'});
  const std::string script =
      "answer cancel\n" + EnterEditor + "type x\nkey enter\n" + ClickButton(RegionSave) + "title\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("asked: X.GRF exists."), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("title: grfedit\n"), std::string::npos) << "back on the menu: " << run.Out;
  EXPECT_TRUE(e2e::ReadBytes(dir / "X.GRF") == (std::vector<uint8_t>{'h', 'i'}));
}

}   // namespace
