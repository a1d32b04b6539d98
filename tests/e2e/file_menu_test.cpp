// The file menu end to end: its picture, hover and loading, the speed buttons,
// EDIT, NEW FILE, QUIT with its fade, an empty folder, and lists of 11 and 12 names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/menu_picture.h"

namespace {

using e2e::Picture;
using e2e::ScreenDump;

// Names of differing lengths, listed in this order (byte order): "A", "B1", "C22",
// ..., "H7777777", "I", "J9", "K00", "L111".
std::vector<std::string> NamesFor(int count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i)
    names.push_back(std::string(1, static_cast<char>('A' + i)) + std::string(i % 8, static_cast<char>('0' + i % 10)));
  return names;
}

// A folder of `count` sprite files; file i (1-based, in list order) has seed i.
void MakeFiles(const e2e::TempFolder& dir, int count) {
  const std::vector<std::string> names = NamesFor(count);
  for (int i = 0; i < count; ++i) e2e::SeededFile(i + 1).Save(dir / (names[i] + ".GRF"));
}

std::vector<std::string> Slice(const std::vector<std::string>& names, int from, int count) {
  return std::vector<std::string>(names.begin() + from, names.begin() + from + count);
}

// Runs a script that ends with a dump into d.bin and reads it.
ScreenDump RunAndDump(const e2e::TempFolder& dir, const std::string& script) {
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), script + "dump d.bin\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  return e2e::LoadDump(dir / "d.bin");
}

// The middle of list line n (1-based) and of the buttons.
std::string ListLine(int n) { return "50 " + std::to_string(24 + 9 * (n - 1) + 4); }
const std::string EditButton = "50 135";
const std::string QuitButton = "50 165";
const std::string NewFileButton = "50 8";
// Where the editor has its MENU button; on the menu that point lies in no region,
// so the line is harmless whichever screen it meets.
const std::string LeaveEditor = "click 296 12\n";
const std::string Park = "mouse 300 182\n";

TEST(FileMenu, DrawsListPreviewAndButtonsAtTheirPlaces) {
  for (int count : {1, 3, 10}) {
    SCOPED_TRACE(count);
    e2e::TempFolder dir;
    MakeFiles(dir, count);
    const ScreenDump d = RunAndDump(dir, Park);
    EXPECT_TRUE(e2e::SameColours(d, e2e::SeededMenu(1, NamesFor(count), 0)));
    EXPECT_TRUE(e2e::ShowsColoursOf(d, 1));
    EXPECT_EQ(d.Overlay(301, 182), 2) << "the pointer is drawn";
  }
}

TEST(FileMenu, WithNoSpriteFileShowsTheBlankBankAndAVisiblePointer) {
  e2e::TempFolder dir;
  // Hovering and clicking in the empty list changes nothing.
  const ScreenDump d = RunAndDump(dir, "mouse 50 30\nclick 50 40\nmouse 150 60\n");
  Picture p;
  e2e::DrawPreview(p, [](int, int, int) { return 2; });
  p.Fill(0, 0, 19, 22, 2);   // the failed load's rectangle stays
  e2e::DrawMenuFurniture(p);
  EXPECT_TRUE(e2e::SameColours(d, p));
  // The pointer is drawn at (150, 60), and over each of the menu's colours its
  // outline (overlay 2) differs from its fill (overlay 1), and one of them from
  // the colour under it, so it can be seen.
  EXPECT_EQ(d.Overlay(151, 60), 2);
  EXPECT_EQ(d.Overlay(151, 61), 1);
  for (int c = 0; c <= 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NE(d.Dac[128 + c], d.Dac[64 + c]);
    EXPECT_TRUE(d.Dac[64 + c] != d.Dac[c] || d.Dac[128 + c] != d.Dac[c]);
  }
}

struct ListCase {
  const char* What;
  std::string Script;
  int LoadedSeed;   // the file whose bank and colours are shown
  int Highlight;    // 1-based line on colour 1
};

TEST(FileMenu, HoverMovesTheHighlightAndAButtonLoads) {
  const ListCase cases[] = {
      {"hover without a button", "mouse " + ListLine(3) + "\n", 1, 3},
      {"hover, then leave the list", "mouse " + ListLine(3) + "\nmouse 150 60\n", 1, 3},
      {"left button on a line", "mouse " + ListLine(3) + " 1\n", 3, 3},
      {"right button on a line", "mouse " + ListLine(3) + " 2\n", 3, 3},
      {"middle button on a line", "mouse " + ListLine(3) + " 4\n", 3, 3},
      {"held button moving down the list", "mouse " + ListLine(2) + " 1\nmouse " + ListLine(4) + "\n", 4, 4},
      {"click below the last line after a hover", "mouse " + ListLine(2) + "\nclick 50 100\n", 2, 2},
      {"click below the last line, no hover", "click 50 100\n", 1, 1},
      {"click on the last line", "click " + ListLine(4) + "\n", 4, 4},
      {"click on the row between two lines", "click 50 " + std::to_string(24 + 9 * 2 - 1) + "\n", 2, 2},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    MakeFiles(dir, 4);
    const ScreenDump d = RunAndDump(dir, c.Script + Park);
    EXPECT_TRUE(e2e::SameColours(d, e2e::SeededMenu(c.LoadedSeed, NamesFor(4), c.Highlight - 1)));
    EXPECT_TRUE(e2e::ShowsColoursOf(d, c.LoadedSeed));
  }
}

TEST(FileMenu, LeavingForgetsTheHoverAndComesBackToTheLoadedFile) {
  // Line 2 is loaded, line 3 hovered; then the menu is left and entered again.
  const std::string before = "click " + ListLine(2) + "\nmouse " + ListLine(3) + "\n";
  const ListCase cases[] = {
      {"EDIT", before + "click " + EditButton + "\n", 2, 2},
      // The new bank is not on disk: MENU asks, and the answer drops it.
      {"NEW FILE under a new name", before + "click " + NewFileButton + "\ntype newone\nkey enter\nanswer discard\n", 2,
       2},
      {"NEW FILE under a listed name",
       before + "answer replace\nclick " + NewFileButton + "\ntype d333\nkey enter\nanswer discard\n", 4, 4},
      {"EDIT with a button already down", before + "mouse 150 60\npress\nmouse " + EditButton + "\nrelease\n", 2, 2},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    MakeFiles(dir, 4);
    const ScreenDump d = RunAndDump(dir, c.Script + (LeaveEditor + Park));
    EXPECT_TRUE(e2e::SameColours(d, e2e::SeededMenu(c.LoadedSeed, NamesFor(4), c.Highlight - 1)));
    EXPECT_TRUE(e2e::ShowsColoursOf(d, c.LoadedSeed));
  }
}

TEST(FileMenu, NewFileSetsColoursZeroToFifteenAndKeepsTheRest) {
  e2e::TempFolder dir;
  MakeFiles(dir, 1);
  // The next menu cannot open the file again (the catalogue's open passes, the
  // load's fails), so it shows the palette that NEW FILE left.
  const ScreenDump d = RunAndDump(
      dir, "click " + NewFileButton + "\ntype newone\nfail open 2 1\nkey enter\nanswer discard\n" + LeaveEditor + Park);
  const int newColours[16][3] = {{0, 32, 0},  {63, 63, 63}, {0, 0, 0},   {63, 0, 0}, {0, 63, 0}, {0, 0, 63},
                                 {63, 63, 0}, {63, 0, 63},  {0, 63, 63}, {0, 0, 0},  {0, 0, 0},  {0, 0, 0},
                                 {0, 0, 0},   {0, 0, 0},    {0, 0, 0},   {0, 0, 0}};
  for (int i = 0; i < 256; ++i) {
    if (i >= 32 && i <= 63) continue;
    SCOPED_TRACE(i);
    const auto file = e2e::SeedColour(1, i);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(d.Dac[i][j], i < 16 ? newColours[i][j] : file[j]);
  }
}

TEST(FileMenu, SpeedButtonsSetTheRatio) {
  // After each button the same motion of 40, 50 mickeys from (150, 40) moves the
  // driver by mickeys * 8 / ratio units: ratio k across and 5k down.
  for (int k = 0; k <= 5; ++k) {
    SCOPED_TRACE(k);
    e2e::TempFolder dir;
    MakeFiles(dir, 1);
    const std::string press = k == 0 ? "" : "click 235 " + std::to_string(95 + 17 * (k - 1) + 5) + "\n";
    const ScreenDump d = RunAndDump(dir, press + "mouse 150 40\nmotion 40 50\n");
    const int ratio = k == 0 ? 2 : k;   // the program starts at FAST
    const int x = (4 * 150 + 40 * 8 / ratio) / 4;
    const int y = 40 + 50 * 8 / (5 * ratio);
    const auto corner = e2e::PointerCorner(d);
    EXPECT_EQ(corner[0], x);
    EXPECT_EQ(corner[1], y);
  }
}

TEST(FileMenu, QuitFadesRegistersZeroToSixtyThreeAndExitsWithZero) {
  e2e::TempFolder dir;
  MakeFiles(dir, 1);
  const e2e::ScriptRun run = e2e::RunScript(
      dir.Path(), "click " + QuitButton + "\ndump f1.bin\nwait 10\ndump f2.bin\nwait 200\ndump late.bin\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("script ended"), std::string::npos) << "QUIT ends the program itself";
  EXPECT_FALSE(std::filesystem::exists(dir / "late.bin")) << "nothing runs after the fade";
  // Each dump must show registers 0..63 as the palette minus one fade step (floor
  // 0), 32..63 included, and 64..255 untouched.
  int steps[2] = {-1, -1};
  const char* files[2] = {"f1.bin", "f2.bin"};
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(files[f]);
    const ScreenDump d = e2e::LoadDump(dir / files[f]);
    for (int s = 0; s <= 62 && steps[f] < 0; s += 2) {
      bool all = true;
      for (int i = 0; i <= 63 && all; ++i)
        for (int j = 0; j < 3; ++j) all = all && d.Dac[i][j] == std::max(0, e2e::SeedColour(1, i)[j] - s);
      if (all) steps[f] = s;
    }
    EXPECT_GE(steps[f], 0) << "registers 0..63 are not one fade step of the palette";
    for (int i = 64; i <= 255; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(d.Dac[i][j], e2e::SeedColour(1, i)[j]) << i;
  }
  // One step of 2 at every retrace: the dumps lie 12 frames apart.
  EXPECT_EQ(steps[1] - steps[0], 24);
}

struct ScrollCase {
  const char* What;
  int Count;
  std::string Script;
  int Offset;      // names above the box
  int Highlight;   // 1-based visible line
  int LoadedSeed;
};

// The box shows 10 lines; with more names, a move on the bottom (top) line scrolls
// by one line while names lie below (above) it.
TEST(FileMenu, LongListsScrollSoThatEveryNameCanBeLoaded) {
  const std::string bottom = "mouse " + ListLine(10) + "\n";
  const std::string bottomAgain = "mouse 51 " + std::to_string(24 + 81 + 5) + "\n";
  const std::string top = "mouse " + ListLine(1) + "\n";
  const std::string topAgain = "mouse 51 29\n";
  const ScrollCase cases[] = {
      {"11 names, first view", 11, "", 0, 1, 1},
      {"12 names, first view", 12, "", 0, 1, 1},
      {"10 names do not scroll", 10, bottom + bottomAgain, 0, 10, 1},
      {"11 names, onto the bottom line", 11, bottom, 1, 10, 1},
      {"11 names, no further than the end", 11, bottom + bottomAgain + "press\nrelease\n", 1, 10, 11},
      {"12 names, a button without a move does not scroll", 12, bottom + "press\nrelease\n", 1, 10, 11},
      {"12 names, two moves reach the last", 12, bottom + bottomAgain + "press\nrelease\n", 2, 10, 12},
      {"12 names, resting on the bottom line", 12, bottom + "wait 50\n", 1, 10, 1},
      {"12 names, back up one line", 12, bottom + bottomAgain + top, 1, 1, 1},
      {"12 names, back to the top", 12, bottom + bottomAgain + top + topAgain + "press\nrelease\n", 0, 1, 1},
      {"12 names, the loaded last name stays in view on return", 12,
       bottom + bottomAgain + "press\nrelease\nclick " + EditButton + "\n" + LeaveEditor, 2, 10, 12},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    MakeFiles(dir, c.Count);
    const ScreenDump d = RunAndDump(dir, c.Script + Park);
    const int shown = std::min(c.Count, 10);
    // The whole screen: no line is drawn outside the box.
    EXPECT_TRUE(
        e2e::SameColours(d, e2e::SeededMenu(c.LoadedSeed, Slice(NamesFor(c.Count), c.Offset, shown), c.Highlight - 1)));
    EXPECT_TRUE(e2e::ShowsColoursOf(d, c.LoadedSeed));
  }
}

}   // namespace

namespace {

// The lines the runner printed for `title`, in order.
std::vector<std::string> Titles(const std::string& out) {
  std::vector<std::string> titles;
  for (size_t at = 0; (at = out.find("title: ", at)) != std::string::npos;) {
    const size_t end = out.find('\n', at);
    titles.push_back(out.substr(at + 7, end - at - 7));
    at = end;
  }
  return titles;
}

// More than 12 files: Page Down and Page Up show the next and the previous 12 in
// name order, drawn as a list of that many; the title tells which.
TEST(FileMenu, MoreThanTwelveFilesArePagedByTwelve) {
  e2e::TempFolder dir;
  MakeFiles(dir, 16);
  const std::vector<std::string> names = NamesFor(16);
  const std::string park = "mouse 300 190\n";
  const e2e::ScriptRun run = e2e::RunScript(
      dir.Path(), park + "title\nkey pagedown\ntitle\ndump p2\nkey pagedown\ntitle\nkey pageup\ntitle\ndump p1\n" +
                      "key pagedown\nclick " + ListLine(2) + "\n" + park + "title\ndump loaded\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string first = "A.GRF \u2014 grfedit \u2014 files ", second = "N33333.GRF \u2014 grfedit \u2014 files ";
  EXPECT_EQ(Titles(run.Out),
            (std::vector<std::string>{first + "1\u201312 of 16", first + "13\u201316 of 16", first + "13\u201316 of 16",
                                      first + "1\u201312 of 16", second + "13\u201316 of 16"}));
  // Page 2 without a highlight (the loaded file is on page 1); the list box's
  // lines below the fourth are the box's own colour.
  EXPECT_TRUE(e2e::SameColours(e2e::LoadDump(dir / "p2"), e2e::SeededMenu(1, Slice(names, 12, 4), -1)));
  EXPECT_TRUE(e2e::SameColours(e2e::LoadDump(dir / "p1"), e2e::SeededMenu(1, Slice(names, 0, 10), 0)));
  const ScreenDump loaded = e2e::LoadDump(dir / "loaded");
  EXPECT_TRUE(e2e::SameColours(loaded, e2e::SeededMenu(14, Slice(names, 12, 4), 1)));
  EXPECT_TRUE(e2e::ShowsColoursOf(loaded, 14));
}

// A file named on the command line opens on the page that holds it, selected and loaded.
TEST(FileMenu, ACommandLineFileOnPageTwoOpensThere) {
  e2e::TempFolder dir;
  MakeFiles(dir, 16);
  const std::vector<std::string> names = NamesFor(16);
  const e2e::ScriptRun run = e2e::RunScript(dir.Path(), "mouse 300 190\ntitle\ndump d\n", "P5555555.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Titles(run.Out), std::vector<std::string>{"P5555555.GRF \u2014 grfedit \u2014 files 13\u201316 of 16"});
  const ScreenDump d = e2e::LoadDump(dir / "d");
  EXPECT_TRUE(e2e::SameColours(d, e2e::SeededMenu(16, Slice(names, 12, 4), 3)));
  EXPECT_TRUE(e2e::ShowsColoursOf(d, 16));
}

}   // namespace
