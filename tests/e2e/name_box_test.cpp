// The ENTER FILENAME box end to end: its picture while typing, the keys it takes
// and drops, and the name it hands on to NEW FILE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/menu_picture.h"

namespace {

// Listed in this order (byte order).
const std::vector<std::string> Names = {"A", "A1B2C3D4", "ABC", "ABCD", "HKMP", "ZZ"};

void MakeFiles(const e2e::TempFolder& dir) {
  for (size_t i = 0; i < Names.size(); ++i) e2e::SeededFile(static_cast<int>(i) + 1).Save(dir / (Names[i] + ".GRF"));
}

const std::string OpenBox = "click 50 8\n";

struct TypingCase {
  const char* What;
  std::string Keys;   // script lines
  std::string Line;   // the name line's cells from x 124, as they stand
};

TEST(NameBox, ShowsTheBoxAndTheNameAsTyped) {
  const TypingCase cases[] = {
      {"nothing typed", "", "_ "},
      {"letters are upper-cased", "type abc\n", "ABC_ "},
      {"backspace leaves no stale cursor", "type ab\nkey backspace\n", "A_  "},
      {"backspace on an empty name", "key backspace\n", "_ "},
      {"a ninth character is ignored", "type a1b2c3d4e5\n", "A1B2C3D4_ "},
      {"extended keys add nothing",
       "key up\nkey left\nkey right\nkey down\nkey f7\nkey f8\nkey f9\nkey f10\nkey home\n", "_ "},
      {"blanks, punctuation and minus are dropped", "type -x- .,!/\n", "X_ "},
      {"a function key between letters", "type ab\nkey f7\ntype c\n", "ABC_ "},
      {"a tab and raw codes are dropped", "key tab\nkey 200\nkey 127\ntype 7\n", "7_ "},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    MakeFiles(dir);
    // The mouse moves while the box is open: the pointer must stay where it was.
    const e2e::ScriptRun run = e2e::RunScript(dir.Path(), OpenBox + c.Keys + "mouse 250 150\ndump d.bin\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const e2e::ScreenDump d = e2e::LoadDump(dir / "d.bin");

    e2e::Picture p = e2e::SeededMenu(1, Names, 0);
    p.Fill(100, 90, 220, 115, 1);
    p.Frame(100, 90, 220, 115, 2);
    p.Text(104, 93, "ENTER FILENAME", 2, 1);
    p.Text(124, 102, c.Line, 2, 1);
    EXPECT_TRUE(e2e::SameColours(d, p));
    const auto corner = e2e::PointerCorner(d);
    EXPECT_EQ(corner[0], 50);
    EXPECT_EQ(corner[1], 8);
  }
}

struct NameCase {
  const char* What;
  std::string Keys;
  int Line;   // the list line that holds the typed name (1-based)
};

TEST(NameBox, HandsTheTypedNameToNewFile) {
  // ZZ (line 6) is loaded first: after NEW FILE under a name that is not listed
  // the menu comes back to it; under a listed name it loads that file.
  const NameCase cases[] = {
      {"Enter", "type abc\nkey enter\n", 3},
      {"Esc ends the box like Enter", "type abc\nkey esc\n", 3},
      {"eight characters kept", "type a1b2c3d4e5\nkey enter\n", 2},
      {"backspace", "type abcd\nkey backspace\nkey enter\n", 3},
      {"cursor keys do not type HKMP", "key up\nkey left\nkey right\nkey down\nkey enter\n", 6},
      {"F7..F10 do not type ABCD", "key f7\nkey f8\nkey f9\nkey f10\nkey enter\n", 6},
      {"a minus sign is dropped", "type -a\nkey enter\n", 1},
      {"Enter with an empty name", "key enter\n", 6},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempFolder dir;
    MakeFiles(dir);
    // The editor's MENU button lies at (296, 12); on the menu that point is in no
    // region, so the click only leaves the editor when there is one.
    const e2e::ScriptRun run =
        e2e::RunScript(dir.Path(), "click 50 " + std::to_string(24 + 9 * 5 + 4) + "\n" +
                                       // A listed name asks before its file is replaced; MENU asks
                                       // before the new bank, never saved, is dropped.
                                       (c.Line != 6 ? "answer replace\n" : "") + OpenBox + c.Keys +
                                       "answer discard\nclick 296 12\nmouse 300 182\ndump d.bin\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const e2e::ScreenDump d = e2e::LoadDump(dir / "d.bin");
    EXPECT_TRUE(e2e::SameColours(d, e2e::SeededMenu(c.Line, Names, c.Line - 1)));
    EXPECT_TRUE(e2e::ShowsColoursOf(d, c.Line));
  }
}

}   // namespace
