// The net around the editor: saves of unchanged bytes that change nothing, the
// file state the title tells, the question before closing with unsaved edits, undo
// and redo, the command line, and sprite files named in any letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;

// The strings below are pieces of runner scripts, one command to a line. Tests join them with +
// into one script and pass it to RunScript with a folder, then judge the run by its status, its
// output, the dumps and the files left behind. Each piece has to end in a newline, or the next
// command would run into it. Park comes before most dumps because SameScreen compares the
// pointer's pixels too: two equal states would differ if the pointer stood elsewhere.
const std::string Park = "mouse 300 190\n";   // outside every region of both screens
const std::string LeaveEditor = ClickButton(RegionMenu);
const std::string Save = ClickButton(RegionSave);
// Works from the menu and opens the name box, so a script goes on with "type" and "key enter" to
// give the name.
const std::string NewFile = "click 50 8\n";

// The middle of zoom grid cell (i, j).
std::string Cell(int i, int j) { return Click(5 + 8 * i, 5 + 8 * j); }

// The starting content of nearly every test, built afresh on each call and the same each time, so
// tests can write it to disk, change single bytes of a copy and compare whole files.
std::vector<uint8_t> OriginalFile() {
  e2e::SpriteFileBytes f;
  f.FillSprite(0, 4);
  f.FillSprite(1, 6);
  // Each colour gets its own red value and all parts stay within 0 to 63: colour 5 is 10, 53, 25
  // and colour 15 is 30, 33, 11 (75 % 64). The slider test depends on colour 5 having red 10.
  for (int i = 0; i < 16; ++i) f.SetPalette(i, 2 * i, 63 - 2 * i, (5 * i) % 64);
  return f.Bytes;
}

e2e::ScreenDump Load(const e2e::TempFolder& dir, const std::string& name) { return e2e::LoadDump(dir / name); }

// Two dumps are the same screen: every byte (pointer included) and every register.
::testing::AssertionResult SameScreen(const e2e::ScreenDump& a, const e2e::ScreenDump& b) {
  // The screen bytes are colour numbers, so an edit of a colour alone leaves every byte as it was.
  // Without this check such an edit would go unseen.
  if (a.Dac != b.Dac) return ::testing::AssertionFailure() << "the colour registers differ";
  // Stops at the first differing pixel, so a failure gives one place to look at instead of up to
  // 64000 lines.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure()
               << "first difference at " << x << "," << y << ": " << int(a.At(x, y)) << " and " << int(b.At(x, y));
  return ::testing::AssertionSuccess();
}

// The lines the runner printed for `title`, in order.
std::vector<std::string> Titles(const std::string& out) {
  std::vector<std::string> titles;
  size_t at = 0;
  // The text starts 7 characters after the match, the length of "title: ". For "title: grfedit"
  // and a newline at position 14, the piece from 7 with length 7 is "grfedit". If the last line
  // has no newline, end is npos: substr takes the rest, and the next find from npos ends the loop.
  while ((at = out.find("title: ", at)) != std::string::npos) {
    const size_t end = out.find('\n', at);
    titles.push_back(out.substr(at + 7, end - at - 7));
    at = end;
  }
  return titles;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// --- 1. A save of the bytes on disk changes nothing ----------------------------------

TEST(SafetyNet, NewFileUnderAnExistingNameSavedTwiceKeepsTheOriginalAsBackup) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // The answer stands before the click, ready for the question that the existing name brings up.
  // The saves all hold the same blank picture: if a repeated one moved the files along again, the
  // blank version would land in A.BAK and the original would be lost.
  const e2e::ScriptRun run =
      e2e::RunScript(dir.Path(), "answer replace\n" + NewFile + "type a\nkey enter\n" + Save + Save + Save);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<uint8_t> blank = e2e::ReadBytes(dir / "A.GRF");
  // This has to be an ASSERT, since the loop below indexes into these bytes and must not run on a
  // shorter or empty file.
  ASSERT_EQ(blank.size(), 21031u);
  EXPECT_NE(blank, OriginalFile());
  // Samples one pixel in each of the 42 sprites, not the whole picture.
  for (int k = 0; k < 42; ++k) EXPECT_EQ(blank[PixelOffset(k, 3, 3)], 0) << "sprite " << k << " is blank";
  EXPECT_EQ(e2e::ReadBytes(dir / "A.BAK"), OriginalFile()) << "the backup is the file before NEW FILE";

  // A change after that rotates as always: the blank version becomes the backup.
  const e2e::ScriptRun again = e2e::RunScript(dir.Path(), EnterEditor + ClickColour(9) + Cell(0, 0) + Save);
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.BAK"), blank);
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF")[PixelOffset(0, 0, 0)], 9);
}

// --- 2. The title tells the state -------------------------------------------------------

TEST(SafetyNet, TitleNamesTheFileAndMarksUnsavedEdits) {
  e2e::TempFolder empty;
  const e2e::ScriptRun none = e2e::RunScript(empty.Path(), "title\n");
  EXPECT_EQ(Titles(none.Out), std::vector<std::string>{"grfedit"});

  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // Ten titles are asked for, and the expected list below follows them in order: menu, editor
  // entered, colour chosen, cell painted, undo, redo, save, HELL+, HELL-, and the menu after
  // discarding. Choosing a colour is no edit. HELL- takes HELL+ back by a second edit, not by
  // undo, and the star must still go: the mark depends on whether the content differs from the
  // saved one, not on whether anything was done.
  const std::string script = "title\n" + EnterEditor + "title\n" + ClickColour(9) + "title\n" + Cell(2, 2) +
                             "title\nkey ctrl+z\ntitle\nkey ctrl+y\ntitle\n" + Save + "title\n" +
                             // HELL+ changes one of the 16 colours only.
                             ClickButton(RegionHellPlus) + "title\n" + ClickButton(RegionHellMinus) + "title\n" +
                             ClickButton(RegionHellPlus) + "answer discard\n" + LeaveEditor + "title\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string clean = "A.GRF \u2014 grfedit", dirty = "*A.GRF \u2014 grfedit";
  EXPECT_EQ(Titles(run.Out),
            (std::vector<std::string>{clean, clean, clean, dirty, clean, dirty, clean, dirty, clean, clean}));
}

// --- 3. Closing with unsaved edits asks -------------------------------------------------

TEST(SafetyNet, ClosingAsksOnlyWithUnsavedEditsAndAFailedSaveKeepsTheProgramRunning) {
  // One painted cell, (1, 1) in colour 9, is the unsaved edit that the cases share. It is the
  // single byte changed in the expected file further down.
  const std::string edit = EnterEditor + ClickColour(9) + Cell(1, 1);
  struct Case {
    const char* Name;
    std::string Script;
    bool Asked;
    bool Saved;
    bool RanOn;   // the dump after the close (and after the exit's fade) was written
  };
  // Tells whether the program outlived the close: the wait gives an accepted close time to finish,
  // and the dump file appears only if the script is still being carried out after it.
  const std::string after = Park + "wait 200\ndump after\n";
  // The word after "close" is the answer to the question, should it come. The first and last cases
  // answer "save" where no question may appear, so a wrongly asked one would show in the output.
  // In the failed case the injected error stops the first save, the program runs on and writes the
  // dump, and the second close saves; that is why both Saved and RanOn are true there.
  const Case cases[] = {
      {"nothing unsaved", EnterEditor + "close save\n" + after, false, false, false},
      {"cancel", edit + "close cancel\n" + after, true, false, true},
      {"discard", edit + "close discard\n" + after, true, false, false},
      {"save", edit + "close save\n" + after, true, true, false},
      {"failed save, then save", edit + "fail create 101\nclose save\n" + after + "close save\n", true, true, true},
      {"on the menu after MENU", edit + "answer discard\n" + LeaveEditor + "close save\n" + after, false, false, false},
  };
  for (const Case& c : cases) {
    e2e::TempFolder dir;
    e2e::WriteBytes(dir / "A.GRF", OriginalFile());
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), c.Script);
    EXPECT_EQ(run.Status, 0) << c.Name << run.Err;
    EXPECT_EQ(Contains(run.Out, "asked before closing A.GRF"), c.Asked) << c.Name << run.Out;
    EXPECT_EQ(std::filesystem::exists(dir / "after"), c.RanOn) << c.Name;
    std::vector<uint8_t> edited = OriginalFile();
    edited[PixelOffset(0, 1, 1)] = 9;
    EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), c.Saved ? edited : OriginalFile()) << c.Name;
    // A save that changes the file leaves the old one as A.BAK, so a backup may exist exactly in
    // the cases that saved.
    EXPECT_EQ(std::filesystem::exists(dir / "A.BAK"), c.Saved) << c.Name;
  }
  // Only the failing close is run here, so that the error output can be compared as a whole: one
  // line that names the file and the reason, and nothing else.
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const e2e::ScriptRun failed = e2e::RunScript(dir.Path(), edit + "fail create 101\nclose save\n");
  EXPECT_EQ(failed.Err, "grfedit: A.GRF was not saved: the disk is full. Nothing was closed.\n");
}

// A close is a request the editor takes when it next waits with no button down: a
// press under way (painting across the grid) ends first, and what it painted is saved.
TEST(SafetyNet, AClosePendingDuringAPressWaitsForItsEnd) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // Cells are 8 pixels apart starting at 5, so x 13, 21 and 29 are cells 1, 2 and 3 of row 0. The
  // third number keeps the button down, and the close arrives when only cell 1 is painted. Were it
  // taken at once, cells 2 and 3 would be missing from the saved file.
  const std::string script =
      EnterEditor + ClickColour(9) + "mouse 13 5 1\nclose save\nmouse 21 5 1\nmouse 29 5 1\nrelease\n" + Park;
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "asked before closing A.GRF")) << run.Out;
  std::vector<uint8_t> edited = OriginalFile();
  for (int x = 1; x <= 3; ++x) edited[PixelOffset(0, x, 0)] = 9;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), edited) << "the whole stroke is saved";
}

// --- 4. Undo and redo -------------------------------------------------------------------

TEST(SafetyNet, UndoAndRedoGiveBackTheScreenOfEachState) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // One press that paints four cells: (0, 0), (1, 0), (2, 0) and, with y 13, (2, 1). It must count
  // as a single step, however many cells it crosses.
  const std::string stroke = "mouse 5 5\npress\nmouse 13 5\nmouse 21 5\nmouse 21 13\nrelease\n";
  // d0, d1 and d2 are the states before the stroke, after it and after CLEAR. The later dumps
  // follow key presses only, so the pointer is still parked and whole screens can be compared. One
  // undo and one redo more than there are steps check both ends of the history. The last undo goes
  // from d2 back to d1 before the save.
  const std::string script = EnterEditor + ClickColour(9) + Park + "dump d0\n" + stroke + Park + "dump d1\n" +
                             ClickButton(RegionClear) + Park + "dump d2\n" +
                             "key ctrl+z\ndump u1\nkey ctrl+z\ndump u0\n" +
                             "key ctrl+z\ndump u00\nkey ctrl+y\ndump r1\nkey ctrl+shift+z\ndump r2\nkey ctrl+y\ndump "
                             "r22\n" +
                             "key ctrl+z\n" + Save;
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto d0 = Load(dir, "d0"), d1 = Load(dir, "d1"), d2 = Load(dir, "d2");
  // If the three states looked alike, every comparison below would pass without undo doing
  // anything, so the test stops here in that case.
  ASSERT_FALSE(SameScreen(d0, d1));
  ASSERT_FALSE(SameScreen(d1, d2));
  EXPECT_TRUE(SameScreen(Load(dir, "u1"), d1)) << "one undo takes back the CLEAR";
  EXPECT_TRUE(SameScreen(Load(dir, "u0"), d0)) << "the next one the whole stroke";
  EXPECT_TRUE(SameScreen(Load(dir, "u00"), d0)) << "nothing more to undo";
  EXPECT_TRUE(SameScreen(Load(dir, "r1"), d1)) << "Ctrl+Y redoes";
  EXPECT_TRUE(SameScreen(Load(dir, "r2"), d2)) << "Ctrl+Shift+Z redoes";
  EXPECT_TRUE(SameScreen(Load(dir, "r22"), d2)) << "nothing more to redo";
  // Saved after one more undo: the stroke's four cells, nothing else.
  std::vector<uint8_t> expected = OriginalFile();
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}}) expected[PixelOffset(0, x, y)] = 9;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), expected);
}

// The screen shows which sprite and colour are chosen, so equal dumps mean that undo and redo
// bring the choice back along with the pixels. The change is made on the first sprite in colour 9;
// undo is called two sprites further on with colour 2 chosen. Colour 5 is then picked between undo
// and redo, which must neither drop the step to redo nor stay chosen after it.
TEST(SafetyNet, UndoGoesToTheSpriteAndColourWhereTheChangeWas) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const std::string script = EnterEditor + ClickColour(9) + Park + "dump before\n" + Cell(3, 4) + Park +
                             "dump painted\n" + ClickButton(RegionNext) + ClickButton(RegionNext) + ClickColour(2) +
                             Park + "dump elsewhere\nkey ctrl+z\ndump undone\n" + ClickColour(5) + Park +
                             "key ctrl+y\ndump redone\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Makes sure that there was something to return from: with both screens equal, the undo would
  // prove nothing about the choice of sprite and colour.
  ASSERT_FALSE(SameScreen(Load(dir, "elsewhere"), Load(dir, "before")));
  EXPECT_TRUE(SameScreen(Load(dir, "undone"), Load(dir, "before")));
  EXPECT_TRUE(SameScreen(Load(dir, "redone"), Load(dir, "painted")));
}

// Makes four changes of different kinds: a slider drag over several positions, a command button
// held down for a while, a copy onto colour 12, and SOFT finished by a click on colour 0. Each may
// move the colours many times or need two clicks, yet one Ctrl+Z has to take it back whole. Colour
// 1 is chosen before the undos, so the first of them also has to bring back the earlier choice.
TEST(SafetyNet, EachPressOnAColourCommandIsOneStep) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // Holding the button takes separate press and release commands, so the script needs the button's
  // centre as coordinates instead of a finished click.
  const Button& hell = ButtonOf(6);
  // Colour 5 has R = 10: its knob starts at x 190.
  const std::string script = EnterEditor + ClickColour(5) + Park + "dump p0\n" +
                             "mouse 192 113\npress\nmouse 210 113\nmouse 240 113\nrelease\n" + Park + "dump p1\n" +
                             "mouse " + std::to_string(hell.CentreX()) + " " + std::to_string(hell.CentreY()) +
                             "\npress\nwait 6\nmotion 1 0\nwait 6\nrelease\n" + Park + "dump p2\n" +
                             ClickButton(RegionCopy) + ClickColour(12) + Park + "dump p3\n" + ClickButton(RegionSoft) +
                             ClickColour(0) + Park + "dump p4\n" + ClickColour(1) + Park +
                             "key ctrl+z\ndump z3\nkey ctrl+z\ndump z2\nkey ctrl+z\ndump z1\nkey ctrl+z\ndump z0\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Change k + 1 leads from dump p(k) to p(k + 1), and z(k) is the screen after it was undone. The
  // undos run backwards, so z3 must equal p3 after the first Ctrl+Z, and z0 must equal p0 after
  // the fourth.
  for (int k = 0; k < 4; ++k) {
    const auto before = Load(dir, "p" + std::to_string(k));
    // Stops if a change left the colours alone, because its undo could then not be told from no
    // undo at all.
    ASSERT_NE(before.Dac, Load(dir, "p" + std::to_string(k + 1)).Dac) << "press " << k + 1 << " changed a colour";
    EXPECT_TRUE(SameScreen(Load(dir, "z" + std::to_string(k)), before)) << "undo of press " << k + 1;
  }
}

// Painting a cell, copying the sprite and undoing once must remove the cell but leave the copy. If
// copying counted as a step, the undo would be spent on it and the cell would stay.
TEST(SafetyNet, TheClipboardIsNotPartOfTheHistory) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const std::string script = EnterEditor + ClickColour(9) + Park + "dump before\n" + Cell(0, 0) +
                             ClickButton(RegionToClipboard) + Park + "dump copied\nkey ctrl+z\ndump undone\n";
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto before = Load(dir, "before"), copied = Load(dir, "copied"), undone = Load(dir, "undone");
  int clipboardPixels = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The clipboard picture on the screen, 20 by 23 pixels with both ends included. Inside it
      // the screen after undo must match the one after copying, outside it the one before
      // painting.
      const bool clipboard = x >= 240 && x <= 259 && y >= 40 && y <= 62;
      clipboardPixels += clipboard && undone.At(x, y) != before.At(x, y);
      EXPECT_EQ(undone.At(x, y), clipboard ? copied.At(x, y) : before.At(x, y)) << x << "," << y;
    }
  // Without this the test would also pass if the copy had never reached the clipboard, since all
  // three screens would then agree in that area.
  EXPECT_GT(clipboardPixels, 0) << "the clipboard keeps the copied sprite";
}

TEST(SafetyNet, AtLeast256StepsCanBeUndone) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  std::string script = EnterEditor + ClickColour(9);
  // Every click is a step of its own: 300 different cells, 20 to a row, fill rows 0 to 14. More
  // steps are made than are undone, so the history may forget the oldest ones without failing the
  // test.
  for (int n = 0; n < 300; ++n) script += Cell(n % 20, n / 20);
  for (int n = 0; n < 256; ++n) script += "key ctrl+z\n";
  script += Save;
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<uint8_t> expected = OriginalFile();
  // Undo works from the newest cell back, so the first 44 stay: rows 0 and 1 in full and four
  // cells of row 2. A history shorter than 256 steps would leave more.
  for (int n = 0; n < 300 - 256; ++n) expected[PixelOffset(0, n % 20, n / 20)] = 9;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), expected);
}

TEST(SafetyNet, TheHistoryEndsAtMenuAndKeysActOnlyInTheEditor) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  // Saved, then MENU: an undo in the next visit must not take the saved cell back.
  const std::string script = EnterEditor + ClickColour(9) + Cell(0, 0) + Save + LeaveEditor + "key ctrl+z\n" +
                             "key ctrl+y\n" + Park + "dump menu\n" + EnterEditor + Park +
                             "dump entered\nkey ctrl+z\ndump undone\n" + Save;
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The undo in the second visit finds nothing to take back. The save after it would write the
  // file without the cell if it did, which the byte comparison below would show.
  EXPECT_TRUE(SameScreen(Load(dir, "undone"), Load(dir, "entered")));
  std::vector<uint8_t> expected = OriginalFile();
  expected[PixelOffset(0, 0, 0)] = 9;
  EXPECT_EQ(e2e::ReadBytes(dir / "A.GRF"), expected);
}

// The name box reads the keyboard as the BIOS gives it: Ctrl+Z is character 26,
// which it does not take.
TEST(SafetyNet, CtrlKeysInTheNameBoxAreNoCommands) {
  e2e::TempFolder dir;
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), NewFile + "type b\nkey ctrl+z\ntype c\nkey enter\n" + Save);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The name comes out as BC only if Ctrl+Z added no character, removed none and left the box
  // open. The letters were typed small and appear as capitals.
  EXPECT_TRUE(std::filesystem::exists(dir / "BC.GRF"));
}

// --- 5. Files from anywhere, in any letter case -------------------------------------

TEST(SafetyNet, RunsInAFolderOrOnAFileNamedOnTheCommandLine) {
  e2e::TempFolder dir;
  std::filesystem::create_directory(dir / "sub");
  e2e::WriteBytes(dir / "sub" / "A.GRF", OriginalFile());
  e2e::WriteBytes(dir / "sub" / "B.GRF", OriginalFile());
  e2e::WriteBytes(dir / "sub" / "tiles.grf", OriginalFile());
  // The right extension with far too few bytes: the file has to be refused for its content, where
  // notes.txt is refused though it is there to be read.
  e2e::WriteBytes(dir / "sub" / "short.GRF", std::vector<uint8_t>(100, 0));
  e2e::WriteBytes(dir / "sub" / "notes.txt", std::vector<uint8_t>(10, 'x'));
  // A folder opens with A.GRF, the first of its files by name; a file is opened itself, by a
  // relative or a full path. The single quotes keep the full path one argument. Status 2 stands
  // for each refused command line: missing names, unsuitable files, one argument too many and an
  // unknown option.
  const struct {
    std::string Arguments;
    int Status;
    std::string Title;
  } cases[] = {
      {"sub", 0, "A.GRF \u2014 grfedit"},
      {"sub/B.GRF", 0, "B.GRF \u2014 grfedit"},
      {"'" + (dir / "sub" / "tiles.grf").string() + "'", 0, "TILES.GRF \u2014 grfedit"},
      {"nothere", 2, ""},
      {"sub/nothere.GRF", 2, ""},
      {"sub/notes.txt", 2, ""},
      {"sub/short.GRF", 2, ""},
      {"sub sub", 2, ""},
      {"--bogus", 2, ""},
  };
  for (const auto& c : cases) {
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), "title\n", c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments << run.Err;
    if (c.Status == 0) {
      EXPECT_EQ(Titles(run.Out), std::vector<std::string>{c.Title}) << c.Arguments;
    } else {
      // A refusal must be exactly one line, so the newlines are counted; the check after it wants
      // the program's name in that line.
      EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << c.Arguments << ": " << run.Err;
      EXPECT_TRUE(Contains(run.Err, "grfedit-script: ")) << run.Err;
    }
  }
  const e2e::ScriptRun help = e2e::RunScript(dir.Path(), "", "--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(Contains(help.Out, "usage: grfedit-script SCRIPT [FOLDER | FILE.GRF]")) << help.Out;
  const e2e::ScriptRun version = e2e::RunScript(dir.Path(), "", "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(Contains(version.Out, "grfedit ")) << version.Out;
}

// The menu shows names in capitals; the file keeps its own name on disk, and the
// backup takes the extension's case.
TEST(SafetyNet, FilesInAnyLetterCaseAreListedInCapitalsAndSavedUnderTheirOwnName) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "Ramp.Grf", OriginalFile());
  e2e::WriteBytes(dir / "tiles.grf", OriginalFile());
  const e2e::ScriptRun run =
      e2e::RunScript(dir.Path(), Park + "dump menu\n" + EnterEditor + ClickColour(9) + Cell(0, 0) + Save);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const e2e::ScreenDump menu = Load(dir, "menu");
  // Line 1 highlighted (colour 1), line 2 on the list's colour 3; ink colour 2.
  const struct {
    const char* Text;
    int Y, Ground;
  } lines[] = {{"RAMP", 24, 1}, {"TILES", 33, 3}};
  for (const auto& line : lines)
    for (int i = 0; line.Text[i]; ++i)
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
          ASSERT_EQ(menu.Colour(24 + 8 * i + dx, line.Y + dy), Ink(line.Text[i], dx, dy) ? 2 : line.Ground)
              << line.Text << " character " << i;
  EXPECT_EQ(e2e::ReadBytes(dir / "Ramp.Bak"), OriginalFile());
  EXPECT_EQ(e2e::ReadBytes(dir / "Ramp.Grf")[PixelOffset(0, 0, 0)], 9);
  // The editor opened on the highlighted first line, Ramp.Grf, so the save may not touch the other
  // file.
  EXPECT_EQ(e2e::ReadBytes(dir / "tiles.grf"), OriginalFile());
  // Where letter case counts, a save under the name shown in the menu would leave a second file
  // beside the real one.
  EXPECT_FALSE(std::filesystem::exists(dir / "RAMP.GRF"));
}

}   // namespace
