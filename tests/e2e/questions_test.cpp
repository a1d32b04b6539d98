// No work lost without a word: NEW FILE over an existing name and MENU with unsaved
// edits ask first, no bank is ever without a name, Ctrl+S saves and Ctrl+F5 takes a
// screenshot. In the runner an `answer` line answers the next question; a question
// with no answer ends the run (status 3) and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;

const std::string Park = "mouse 300 190\n";   // outside every region of both screens
const std::string LeaveEditor = ClickButton(RegionMenu);
const std::string Save = ClickButton(RegionSave);
const std::string NewFile = "click 50 8\n";
const std::string PaintACell = ClickColour(9) + Click(13, 5);   // zoom cell (1, 0)

std::vector<uint8_t> OriginalFile() {
  e2e::SpriteFileBytes f;
  f.FillSprite(0, 4);
  for (int i = 0; i < 16; ++i) f.SetPalette(i, 2 * i, 63 - 2 * i, (5 * i) % 64);
  return f.Bytes;
}

std::vector<uint8_t> WithCellPainted() {
  std::vector<uint8_t> bytes = OriginalFile();
  bytes[PixelOffset(0, 1, 0)] = 9;
  return bytes;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string LastTitle(const std::string& out) {
  const size_t at = out.rfind("title: ");
  if (at == std::string::npos) return "";
  return out.substr(at + 7, out.find('\n', at) - at - 7);
}

const std::string ReplaceQuestion = "asked: TILES.GRF exists. Start a blank bank that replaces it when you save?";

// The reported story: NEW FILE under the name of an existing file, then SAVE, a
// painted cell and SAVE again, used to leave the original in neither file.
TEST(Questions, NewFileOverAnExistingNameAsksBeforeAnythingChanges) {
  struct Case {
    const char* What;
    const char* FileName;   // the existing file's name on disk
    std::string Answer;     // "" for none
    int Status;
    bool Replaced;
  };
  const Case cases[] = {
      {"cancel keeps the original", "TILES.GRF", "answer cancel\n", 0, false},
      {"no answer ends the run, nothing changed", "TILES.GRF", "", 3, false},
      {"any letter case is the same name", "tiles.grf", "answer cancel\n", 0, false},
      {"replace goes on as NEW FILE always did", "TILES.GRF", "answer replace\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    e2e::WriteBytes(dir / c.FileName, OriginalFile());
    const std::string script =
        c.Answer + NewFile + "type tiles\nkey enter\n" + Save + PaintACell + Save + Park + "title\n";
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_TRUE(Contains(run.Out, ReplaceQuestion)) << run.Out;
    const std::vector<uint8_t> now = e2e::ReadBytes(dir / c.FileName);
    if (c.Replaced) {
      EXPECT_NE(now, OriginalFile());
      EXPECT_EQ(now[PixelOffset(0, 1, 0)], 9);
      continue;
    }
    EXPECT_EQ(now, OriginalFile()) << "the original stays in its file";
    EXPECT_FALSE(std::filesystem::exists(dir / "TILES.BAK"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tiles.BAK"));
    if (c.Status == 0) {
      EXPECT_EQ(LastTitle(run.Out), "TILES.GRF \u2014 grfedit") << "back on the menu, the file loaded";
    }
  }
}

TEST(Questions, MenuWithUnsavedEditsAsksAndEachAnswerDoesWhatItSays) {
  const std::string question = "asked: A.GRF has unsaved changes. Save them before going back to the menu?";
  struct Case {
    const char* What;
    std::string Script;
    int Status;
    bool Asked;
    bool Saved;
    const char* Title;   // after the MENU click: the editor's (unsaved) or the menu's
  };
  const std::string edit = EnterEditor + PaintACell;
  const Case cases[] = {
      {"nothing unsaved asks nothing", EnterEditor + LeaveEditor, 0, false, false, "A.GRF \u2014 grfedit"},
      {"save", "answer save\n" + edit + LeaveEditor, 0, true, true, "A.GRF \u2014 grfedit"},
      {"discard", "answer discard\n" + edit + LeaveEditor, 0, true, false, "A.GRF \u2014 grfedit"},
      {"cancel stays in the editor", "answer cancel\n" + edit + LeaveEditor, 0, true, false, "*A.GRF \u2014 grfedit"},
      {"no answer ends the run, nothing changed", edit + LeaveEditor, 3, true, false, ""},
      {"a failed save keeps the editor", "answer save\nfail create 101\n" + edit + LeaveEditor + "dump box\n", 0, true,
       false, "*A.GRF \u2014 grfedit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    e2e::WriteBytes(dir / "A.GRF", OriginalFile());
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), c.Script + Park + "title\n");
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(Contains(run.Out, question), c.Asked) << run.Out;
    EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), c.Saved ? WithCellPainted() : OriginalFile());
    EXPECT_EQ(LastTitle(run.Out), c.Title);
    if (std::filesystem::exists(dir / "box")) {
      const e2e::ScreenDump box = e2e::LoadDump(dir / "box");
      EXPECT_EQ(box.Colour(104, 110), 1) << "the failed-save box";
    }
  }
}

// No bank without a name: Enter or Esc with no name typed goes back to the menu, and
// EDIT with no file to edit asks for the name first.
TEST(Questions, NoBankIsEverWithoutAName) {
  struct Case {
    const char* What;
    bool WithFile;
    std::string Script;
    const char* Title;
  };
  const Case cases[] = {
      {"NEW FILE, Enter with no name", true, NewFile + "key enter\n", "A.GRF \u2014 grfedit"},
      {"NEW FILE, Esc with no name", true, NewFile + "type x\nkey backspace\nkey esc\n", "A.GRF \u2014 grfedit"},
      {"EDIT in an empty folder, Esc", false, EnterEditor + "key esc\n", "grfedit"},
      {"EDIT in an empty folder, a name", false, EnterEditor + "type fresh\nkey enter\n" + Save,
       "FRESH.GRF \u2014 grfedit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    if (c.WithFile) e2e::WriteBytes(dir / "A.GRF", OriginalFile());
    // A paint and a SAVE: on the menu they touch nothing.
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), c.Script + PaintACell + Save + Park + "title\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(LastTitle(run.Out), c.Title);
    if (std::string(c.Title).rfind("FRESH", 0) == 0) {
      EXPECT_EQ(e2e::ReadBytes(dir / "FRESH.GRF").size(), 21031u) << "saved under the name typed";
    } else if (c.WithFile) {
      EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), OriginalFile());
    }
    EXPECT_FALSE(Contains(run.Out, "NO FILE NAME"));
  }
}

TEST(Questions, CtrlSSavesAsSaveDoesAndCtrlF5TakesAScreenshot) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const e2e::ScriptRun run =
      e2e::RunScript(dir.Path(), EnterEditor + PaintACell + Park + "key ctrl+s\nkey ctrl+f5\ntitle\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), WithCellPainted());
  EXPECT_EQ(e2e::ReadBytes(dir / "A.BAK"), OriginalFile());
  EXPECT_EQ(LastTitle(run.Out), "A.GRF \u2014 grfedit") << "still in the editor, nothing unsaved";
  EXPECT_TRUE(std::filesystem::exists(dir / "SCREEN00.PNG"));

  // A save that fails shows the failed-save box, as a click on SAVE does.
  e2e::TempFolder failing;
  e2e::WriteBytes(failing / "A.GRF", OriginalFile());
  const e2e::ScriptRun failed = e2e::RunScript(
      failing.Path(), EnterEditor + PaintACell + Park + "fail create 101\nkey ctrl+s\nwait 4\ndump box\n");
  EXPECT_EQ(failed.Status, 0) << failed.Err;
  EXPECT_EQ(e2e::LoadDump(failing / "box").Colour(104, 110), 1) << "the failed-save box";
  EXPECT_EQ(e2e::ReadBytes(failing / "A.GRF"), OriginalFile());
}

}   // namespace

namespace {

// Files that look like sprite files but cannot be listed are named once per folder
// and run, with the reason and what to do (the runner says it on stderr).
TEST(Questions, UnlistableFilesAreNamedOnceWithTheReason) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  e2e::WriteBytes(dir / "HEROES - Copy.GRF", OriginalFile());
  e2e::WriteBytes(dir / "B.GRF", {'h', 'i'});
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), EnterEditor + LeaveEditor + Park);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "are not on the menu:\n  B.GRF: not a sprite file")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "  HEROES - Copy.GRF: the name before .GRF is longer than 8 characters")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "rename it to at most 8 letters or digits")) << run.Err;
  EXPECT_EQ(run.Err.find("are not on the menu"), run.Err.rfind("are not on the menu")) << "once: " << run.Err;
}

}   // namespace
