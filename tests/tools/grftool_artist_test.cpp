// grftool as an artist meets it around the round trip: drawing between the cells,
// sheets of too many colours, lower-case names, transparency, the editor's sprite
// labels, slips of the keyboard; and its own outputs, which never replace a sprite
// file and never leave a half-written file. Expected bytes come from the file layout
// (pixel (x, y) of sprite k at 1543 + 464k + 4 + 20y + x, palette entry i at 7 + 6i)
// and the sheet layout (sprite (row, column) at (21 (column - 1), 24 (row - 1))).

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "tools/tool_support.h"

namespace {

using e2e::ReadBytes;
using e2e::SpriteFileBytes;
using e2e::TempFolder;
using tools::RunTool;

constexpr int Rows[8] = {0, 9, 9, 9, 4, 4, 4, 3};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int PixelAt(int k, int x, int y) { return 1543 + 464 * k + 4 + 20 * y + x; }

// True when (x, y) of an unscaled sheet lies in one of the 42 cells.
bool InCell(int x, int y) {
  const int row = y / 24 + 1;
  const int column = x / 21 + 1;
  return x % 21 < 20 && y % 24 < 23 && row <= 7 && column <= Rows[row];
}

// A file as the editor makes them: `grftool new`'s palette, sixteen sprite colours
// of its own, sprites using all sixteen.
SpriteFileBytes EditorFile(const std::filesystem::path& folder) {
  EXPECT_EQ(RunTool(folder, "new BLANK.GRF").Status, 0);
  SpriteFileBytes file;
  file.Bytes = ReadBytes(folder / "BLANK.GRF");
  std::filesystem::remove(folder / "BLANK.GRF");
  for (int i = 0; i < 16; i++) file.SetPalette(i, (4 * i + 3) % 64, (3 * i + 5) % 64, (7 * i + 11) % 64);
  for (int k = 0; k < 42; k++)
    for (int y = 0; y < 23; y++)
      for (int x = 0; x < 20; x++) file.SetPixel(k, x, y, static_cast<uint8_t>((k + x + 2 * y) % 16));
  return file;
}

// An indexed sheet whose cells use `colours` colours, pixel by pixel in turn.
tools::IndexedPng ManyColourSheet(int colours) {
  tools::IndexedPng png;
  png.Width = 189;
  png.Height = 168;
  png.Indices.assign(189 * 168, 0);
  // 256 colours that stay apart at 6 bits.
  auto expand = [](int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  for (int i = 0; i < 256; i++) png.Colours.push_back({expand(i % 64), expand(20 * (i / 64)), 77});
  int n = 0;
  for (int y = 0; y < 168; y++)
    for (int x = 0; x < 189; x++)
      if (InCell(x, y)) png.Indices[y * 189 + x] = static_cast<uint8_t>(n++ % colours);
  return png;
}

// Every pixel byte of the file within the 16 sprite colours, and palette entries
// 16..255 those of `before`.
void ExpectWithinTheEditorsReach(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& before,
                                 const std::string& name) {
  ASSERT_EQ(bytes.size(), 21031u) << name;
  for (int k = 0; k < 42; k++)
    for (int i = 4; i < 464; i++) ASSERT_LE(bytes[1543 + 464 * k + i], 15) << name << " sprite " << k;
  EXPECT_TRUE(std::equal(bytes.begin() + 7 + 6 * 16, bytes.begin() + 1543, before.begin() + 7 + 6 * 16)) << name;
}

struct Story {
  const char* Name;
  std::function<void(const std::filesystem::path&)> Make;
  const char* Arguments;
  int Status;
  std::vector<std::string> Says;      // in stdout or stderr
  std::vector<std::string> NotSays;   // in neither
  // Checks the folder afterwards; nullptr: nothing may have changed.
  std::function<void(const std::filesystem::path&)> Check;
};

std::vector<uint8_t> ReadArtBytes(const std::filesystem::path& folder) { return ReadBytes(folder / "ART.GRF"); }

void RunStories(const std::vector<Story>& stories) {
  for (const Story& story : stories) {
    SCOPED_TRACE(story.Name);
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    story.Make(folder.Path());
    const auto before = tools::FolderState(folder.Path());
    const tools::ToolRun run = RunTool(folder.Path(), story.Arguments);
    const std::string said = run.Out + run.Err;
    EXPECT_EQ(run.Status, story.Status) << said;
    for (const std::string& part : story.Says) EXPECT_TRUE(Contains(said, part)) << part << "\n" << said;
    for (const std::string& part : story.NotSays) EXPECT_FALSE(Contains(said, part)) << part << "\n" << said;
    if (story.Check) {
      story.Check(folder.Path());
    } else {
      EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << "the folder changed";
    }
  }
}

// A line across the exported sheet at y = 101 (bank row 5, four sprites): the
// pixels it puts outside the cells, counted by the sheet layout.
int LineOutsideCells() {
  int outside = 0;
  for (int x = 0; x < 189; x++) outside += InCell(x, 101) ? 0 : 1;
  return outside;
}

void DrawLineAcross(const std::filesystem::path& folder) {
  ASSERT_EQ(RunTool(folder, "export ART.GRF s.png").Status, 0);
  tools::IndexedPng sheet = tools::ReadIndexed(folder / "s.png");
  for (int x = 0; x < 189; x++) sheet.Indices[101 * 189 + x] = 3;
  tools::WriteIndexed(folder / "s.png", sheet);
}

// RGBA sheet: cells opaque in the file's colour 1, everything else transparent,
// with `half` pixels of sprite T 01 at alpha 128.
void WriteTransparentSheet(const std::filesystem::path& folder, int half) {
  const std::vector<uint8_t> art = ReadBytes(folder / "ART.GRF");
  auto expand = [](int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  std::vector<uint8_t> rgba(189 * 168 * 4, 0);
  for (int y = 0; y < 168; y++) {
    for (int x = 0; x < 189; x++) {
      if (!InCell(x, y) || (x + y) % 3 == 0) continue;   // a third of each cell stays transparent
      uint8_t* p = &rgba[(y * 189 + x) * 4];
      p[0] = expand(art[7 + 6]);
      p[1] = expand(art[9 + 6]);
      p[2] = expand(art[11 + 6]);
      p[3] = 255;
    }
  }
  for (int i = 0; i < half; i++) rgba[(0 * 189 + 1 + i * 3) * 4 + 3] = 128;
  tools::WriteTrueColour(folder / "t.png", 189, 168, 4, rgba);
}

TEST(GrftoolStories, EachEndsWithAClearOutcomeAndNothingDamaged) {
  const std::string outside = std::to_string(LineOutsideCells());
  std::vector<Story> stories = {
      {"a line across the sheet: said, not read",
       DrawLineAcross,
       "import s.png ART.GRF",
       0,
       {outside + " pixels outside the 42 sprite cells differ", "--strict"},
       {},
       [](const std::filesystem::path& f) {
         const std::vector<uint8_t> bytes = ReadBytes(f / "ART.GRF");
         // Inside the cells the line was read: sprite G 1/1 (5,1, k = 31) row 5.
         for (int x = 0; x < 20; x++) EXPECT_EQ(bytes[PixelAt(31, x, 5)], 3) << x;
       }},
      {"a line across the sheet, --strict: refused",
       DrawLineAcross,
       "import s.png ART.GRF --strict",
       1,
       {outside + " pixels outside the 42 sprite cells", "nothing written"},
       {},
       nullptr},
      {"an untouched sheet: no warning",
       [](const std::filesystem::path& f) { ASSERT_EQ(RunTool(f, "export ART.GRF s.png --scale 3").Status, 0); },
       "import s.png ART.GRF --strict",
       0,
       {"colour numbers kept"},
       {"outside"},
       [](const std::filesystem::path&) {}},
      {"60 colours with --palette-from-png: refused with the count and the way that works",
       [](const std::filesystem::path& f) { tools::WriteIndexed(f / "m.png", ManyColourSheet(60)); },
       "import m.png ART.GRF --palette-from-png",
       1,
       {"needs 60 colours", "--nearest", "nothing written"},
       {},
       nullptr},
      {"60 colours against the file's palette: only --nearest is offered",
       [](const std::filesystem::path& f) { tools::WriteIndexed(f / "m.png", ManyColourSheet(60)); },
       "import m.png ART.GRF",
       1,
       {"--nearest", "60 colours"},
       {"--palette-from-png takes"},
       nullptr},
      {"60 colours with --nearest: every pixel a sprite colour, entries 16..255 kept",
       [](const std::filesystem::path& f) { tools::WriteIndexed(f / "m.png", ManyColourSheet(60)); },
       "import m.png ART.GRF --nearest",
       0,
       {"19320 pixels"},
       {},
       [](const std::filesystem::path& f) {
         ExpectWithinTheEditorsReach(ReadBytes(f / "ART.GRF"), ReadBytes(f / "ART.BAK"), "ART.GRF");
       }},
      {"12 colours at indices 100..111 with --palette-from-png: moved into 0..15",
       [](const std::filesystem::path& f) {
         tools::IndexedPng png = ManyColourSheet(12);
         for (uint8_t& index : png.Indices) index = static_cast<uint8_t>(index + 100);
         tools::WriteIndexed(f / "m.png", png);
       },
       "import m.png ART.GRF --palette-from-png",
       0,
       {"12 colours beyond 15 moved"},
       {},
       [](const std::filesystem::path& f) {
         const std::vector<uint8_t> bytes = ReadBytes(f / "ART.GRF");
         ExpectWithinTheEditorsReach(bytes, ReadBytes(f / "ART.BAK"), "ART.GRF");
         // The first pixel (sprite T 01 at 0, 0) had index 100: its colour is now
         // the entry it holds, colour (146, 81, 77), 36, 20, 19 at 6 bits.
         const int entry = bytes[PixelAt(0, 0, 0)];
         EXPECT_EQ(bytes[7 + 6 * entry], 36);
         EXPECT_EQ(bytes[9 + 6 * entry], 20);
         EXPECT_EQ(bytes[11 + 6 * entry], 19);
       }},
      {"a lower-case name, new: saved under its own name",
       [](const std::filesystem::path& f) { ASSERT_EQ(RunTool(f, "export ART.GRF s.png").Status, 0); },
       "import s.png heroes.grf",
       0,
       {"heroes.grf: 42 sprites"},
       {},
       [](const std::filesystem::path& f) {
         EXPECT_EQ(ReadBytes(f / "heroes.grf"), ReadBytes(f / "ART.GRF"));
         EXPECT_FALSE(std::filesystem::exists(f / "HEROES.GRF"));
       }},
      {"a lower-case name, existing: its backup in the same case",
       [](const std::filesystem::path& f) {
         std::filesystem::rename(f / "ART.GRF", f / "art.grf");
         ASSERT_EQ(RunTool(f, "new NEW.GRF").Status, 0);
         ASSERT_EQ(RunTool(f, "export NEW.GRF s.png").Status, 0);
       },
       "import s.png art.grf --palette-from-png",
       0,
       {"the previous version is now the backup"},
       {},
       [](const std::filesystem::path& f) {
         EXPECT_TRUE(std::filesystem::exists(f / "art.bak"));
         EXPECT_FALSE(std::filesystem::exists(f / "ART.BAK"));
         EXPECT_FALSE(std::filesystem::exists(f / "art.BAK"));
       }},
      {"another letter case of an existing file: that file, not a second one",
       [](const std::filesystem::path& f) {
         ASSERT_EQ(RunTool(f, "export ART.GRF s.png").Status, 0);
         tools::IndexedPng sheet = tools::ReadIndexed(f / "s.png");
         sheet.Indices[0] = static_cast<uint8_t>((sheet.Indices[0] + 1) % 16);   // a change to save
         tools::WriteIndexed(f / "s.png", sheet);
       },
       "import s.png Art.Grf",
       0,
       {"ART.GRF: 42 sprites"},
       {},
       [](const std::filesystem::path& f) {
         EXPECT_TRUE(std::filesystem::exists(f / "ART.BAK"));
         EXPECT_FALSE(std::filesystem::exists(f / "Art.Grf"));
       }},
      {"palette --from into a lower-case name",
       [](const std::filesystem::path& f) {
         std::filesystem::rename(f / "ART.GRF", f / "art.grf");
         std::ofstream gpl(f / "p.gpl");
         gpl << "GIMP Palette\n";
         for (int i = 0; i < 16; i++) gpl << "0 0 0\n";
       },
       "palette art.grf --from p.gpl",
       0,
       {"art.grf: palette entries 0..15 set from p.gpl, 16 of them changed"},
       {},
       [](const std::filesystem::path& f) { EXPECT_TRUE(std::filesystem::exists(f / "art.bak")); }},
      {"transparent pixels: refused, naming the option",
       [](const std::filesystem::path& f) { WriteTransparentSheet(f, 0); },
       "import t.png ART.GRF",
       1,
       {"is transparent", "--transparent N"},
       {},
       nullptr},
      {"transparent pixels with --transparent 0",
       [](const std::filesystem::path& f) { WriteTransparentSheet(f, 0); },
       "import t.png ART.GRF --transparent 0",
       0,
       {},
       {"outside"},
       [](const std::filesystem::path& f) {
         const std::vector<uint8_t> bytes = ReadBytes(f / "ART.GRF");
         EXPECT_EQ(bytes[PixelAt(0, 0, 0)], 0);   // (0 + 0) % 3 == 0: transparent
         EXPECT_EQ(bytes[PixelAt(0, 1, 0)], 1);
         EXPECT_EQ(bytes[PixelAt(41, 19, 22)], 1);   // 7,3 at (61, 144): 205 % 3 != 0
       }},
      {"half-transparent pixels: refused with their count",
       [](const std::filesystem::path& f) { WriteTransparentSheet(f, 3); },
       "import t.png ART.GRF --transparent 0",
       1,
       {"3 pixels are half transparent"},
       {},
       nullptr},
      {"--sprite T28 exports the editor's T 28, bank row 4, column 1",
       [](const std::filesystem::path&) {},
       "export ART.GRF one.png --sprite T28",
       0,
       {"one sprite"},
       {},
       [](const std::filesystem::path& f) {
         const std::vector<uint8_t> art = ReadBytes(f / "ART.GRF");
         const tools::IndexedPng one = tools::ReadIndexed(f / "one.png");
         ASSERT_EQ(one.Width, 20);
         for (int y = 0; y < 23; y++)
           for (int x = 0; x < 20; x++) ASSERT_EQ(one.At(x, y), art[PixelAt(27, x, y)]);
       }},
      {"--sprite \"g 1/1\" imports into G 1/1, bank row 5, column 1",
       [](const std::filesystem::path& f) {
         ASSERT_EQ(RunTool(f, "export ART.GRF one.png --sprite 'T 01'").Status, 0);
       },
       "import one.png ART.GRF --sprite 'g 1/1'",
       0,
       {"sprite G 1/1 (5,1)"},
       {},
       [](const std::filesystem::path& f) {
         const std::vector<uint8_t> bytes = ReadBytes(f / "ART.GRF");
         for (int i = 4; i < 464; i++) ASSERT_EQ(bytes[1543 + 464 * 31 + i], bytes[1543 + i]) << i;
       }},
      {"a sprite that does not exist",
       [](const std::filesystem::path&) {},
       "export ART.GRF one.png --sprite T35",
       2,
       {"\"T35\" is no sprite", "T01..T34"},
       {},
       nullptr},
      {"--labels: each label under its cell, read back without a warning",
       [](const std::filesystem::path& f) {
         ASSERT_EQ(RunTool(f, "export ART.GRF l.png --labels --scale 2").Status, 0);
         const tools::IndexedPng sheet = tools::ReadIndexed(f / "l.png");
         ASSERT_EQ(sheet.Width, 2 * 189);
         ASSERT_EQ(sheet.Height, 2 * 210);
         // "T01" under T 01: the T's bar on row 24, its stem at x = 1 below it, in
         // black; beside the T (x = 3) and above the label (row 23) the gap colour.
         auto at = [&](int x, int y) { return sheet.At(2 * x, 2 * y); };
         for (int x = 0; x < 3; x++) EXPECT_EQ(sheet.Colours[at(x, 24)].R + sheet.Colours[at(x, 24)].G, 0) << x;
         for (int y = 25; y < 29; y++) EXPECT_EQ(at(1, y), at(1, 24)) << y;
         EXPECT_EQ(at(3, 24), 255);
         EXPECT_EQ(at(0, 23), 255);
         EXPECT_EQ(at(0, 30), ReadArtBytes(f)[PixelAt(9, 0, 0)]);   // T 10 starts the second row of cells
       },
       "import l.png COPY.GRF --strict",
       0,
       {"(labelled)"},
       {"outside"},
       [](const std::filesystem::path& f) { EXPECT_EQ(ReadBytes(f / "COPY.GRF"), ReadBytes(f / "ART.GRF")); }},
      {"--labels: a pixel drawn over a label is said",
       [](const std::filesystem::path& f) {
         ASSERT_EQ(RunTool(f, "export ART.GRF l.png --labels").Status, 0);
         tools::IndexedPng sheet = tools::ReadIndexed(f / "l.png");
         sheet.Indices[26 * 189 + 1] = 255;   // the stem of T01's T, painted over
         tools::WriteIndexed(f / "l.png", sheet);
       },
       "import l.png ART.GRF",
       0,
       {"1 pixel outside the 42 sprite cells differs", "(1, 26)"},
       {},
       [](const std::filesystem::path&) {}},
      {"the mistyped command",
       [](const std::filesystem::path&) {},
       "exprot ART.GRF s.png",
       2,
       {"unknown command \"exprot\"; did you mean export?"},
       {},
       nullptr},
      {"the mistyped option",
       [](const std::filesystem::path&) {},
       "export ART.GRF s.png --scael 2",
       2,
       {"unknown option --scael; did you mean --scale?"},
       {},
       nullptr},
      {"colours rounded to 6 bits are noted",
       [](const std::filesystem::path& f) {
         tools::IndexedPng png = ManyColourSheet(2);
         png.Colours[1] = {250, 10, 10};
         tools::WriteIndexed(f / "r.png", png);
       },
       "import r.png ART.GRF --palette-from-png",
       0,
       {"rounded", "250,10,10 -> 251,8,8 (entry 1)"},
       {},
       [](const std::filesystem::path&) {}},
  };
  RunStories(stories);
}

TEST(GrftoolStories, VersionAndInfoOnPixelsBeyondTheSpriteColours) {
  TempFolder folder;
  const tools::ToolRun version = RunTool(folder.Path(), "--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Out.rfind("grftool ", 0) == 0 && version.Out.size() > 9) << version.Out;

  // A file from elsewhere: info reports pixel values beyond 15 and changes nothing.
  SpriteFileBytes file;
  file.SetPixel(27, 3, 4, 16);
  file.SetPixel(27, 5, 4, 200);
  file.Save(folder / "ODD.GRF");
  const auto before = tools::FolderState(folder.Path());
  const tools::ToolRun info = RunTool(folder.Path(), "info ODD.GRF");
  EXPECT_EQ(info.Status, 0);
  EXPECT_TRUE(Contains(info.Out, "warning: T 28 (4,1) uses pixel values beyond the 16 sprite colours: 16 200"))
      << info.Out;
  EXPECT_TRUE(Contains(info.Out, "1 sprite uses pixel values beyond 15")) << info.Out;
  EXPECT_TRUE(tools::FolderState(folder.Path()) == before);
}

// No command writes a picture or palette over a sprite file: not under a sprite
// file's name in any letter case, not through a link, not over a file that holds one.
TEST(GrftoolOutputs, NothingButASpriteFileIsWrittenOverASpriteFile) {
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    const char* Arguments;
    const char* Reason;
  } cases[] = {
      {"palette over another sprite file", [](auto&) {}, "palette ART.GRF OTHER.GRF", "sprite file"},
      {"palette over itself", [](auto&) {}, "palette ART.GRF ART.GRF", "sprite file"},
      {"palette over a lower-case name", [](auto& f) { std::filesystem::copy_file(f / "OTHER.GRF", f / "b.grf"); },
       "palette ART.GRF b.grf", "sprite file"},
      {"palette over a backup", [](auto& f) { std::filesystem::copy_file(f / "OTHER.GRF", f / "ART.bak"); },
       "palette ART.GRF ART.bak", "backup"},
      {"palette over a file holding a sprite file",
       [](auto& f) { std::filesystem::copy_file(f / "OTHER.GRF", f / "colours.gpl"); }, "palette ART.GRF colours.gpl",
       "holds a sprite file"},
      {"export over a file holding a sprite file",
       [](auto& f) { std::filesystem::copy_file(f / "OTHER.GRF", f / "sheet.png"); }, "export ART.GRF sheet.png",
       "holds a sprite file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    ASSERT_EQ(RunTool(folder.Path(), "new OTHER.GRF").Status, 0);
    c.Make(folder.Path());
    const auto before = tools::FolderState(folder.Path());
    const tools::ToolRun run = RunTool(folder.Path(), c.Arguments);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, c.Reason)) << run.Err;
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << "the folder changed";
  }

  // A link at the output's name is replaced by the picture; what it pointed at stays.
  for (const char* arguments : {"export ART.GRF sheet.png", "palette ART.GRF sheet.png"}) {
    SCOPED_TRACE(arguments);
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    ASSERT_EQ(RunTool(folder.Path(), "new OTHER.GRF").Status, 0);
    const std::vector<uint8_t> other = ReadBytes(folder / "OTHER.GRF");
    std::filesystem::create_symlink("OTHER.GRF", folder / "sheet.png");
    const tools::ToolRun run = RunTool(folder.Path(), arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadBytes(folder / "OTHER.GRF"), other);
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "sheet.png"));
  }
}

// A disk that fills while a PNG or palette is written (a file size limit here):
// the previous file stays whole, and no temporary file is left.
TEST(GrftoolOutputs, AFailedWriteLeavesThePreviousFile) {
  const struct {
    const char* First;
    const char* Second;
    const char* Output;
  } cases[] = {
      {"export ART.GRF out.png", "export ART.GRF out.png --scale 32", "out.png"},
      {"palette ART.GRF out.gpl", "palette ART.GRF out.gpl --all", "out.gpl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Second);
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    ASSERT_EQ(RunTool(folder.Path(), c.First).Status, 0);
    const std::vector<uint8_t> old = ReadBytes(folder / c.Output);
    ASSERT_LT(old.size(), 2048u);
    const auto before = tools::FolderState(folder.Path());
    // Files of at most 4 blocks of 512 bytes (dash) or 1024 (bash): more than the
    // first output, far less than the second.
    const tools::ToolRun run = RunTool(folder.Path(), c.Second, "trap '' XFSZ; ulimit -f 4; ");
    EXPECT_EQ(run.Status, 2) << run.Out << run.Err;
    EXPECT_TRUE(Contains(run.Err, "previous file")) << run.Err;
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << "the old file changed, or a temporary file stayed";
  }
}

TEST(GrftoolOutputs, SuccessLinesShowUnprintableBytesEscaped) {
  const struct {
    const char* Arguments;
    const char* Says;
  } cases[] = {
      {"export ART.GRF '\x1b[31mRED.png'", "\\x1b[31mRED.png: 189 x 168 pixels"},
      {"palette ART.GRF '\x1b[31mRED.gpl'", "\\x1b[31mRED.gpl: 16 colours of ART.GRF"},
      // A sprite file's own name is printable; its folder's need not be.
      {"new '\x1b[31mD/R.GRF'", "\\x1b[31mD/R.GRF: a new sprite file"},
      {"info '\x1b[31mD/A.GRF'", "\\x1b[31mD/A.GRF: a valid sprite file"},
      {"import s.png '\x1b[31mD/A.GRF' --nearest", "\\x1b[31mD/A.GRF: 42 sprites from s.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    std::filesystem::create_directory(folder / "\x1b[31mD");
    EditorFile(folder.Path()).Save(folder / "\x1b[31mD" / "A.GRF");
    ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF s.png").Status, 0);
    const tools::ToolRun run = RunTool(folder.Path(), c.Arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, c.Says)) << run.Out;
    EXPECT_EQ(run.Out.find('\x1b'), std::string::npos) << run.Out;
  }
}

// Every "--option" a text names.
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*[a-z]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}

std::string Joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

// The manual page, the page in docs/, the completion and --help name the same options.
TEST(GrftoolManual, EveryPlaceListsTheSameOptions) {
  TempFolder folder;
  std::string help = RunTool(folder.Path(), "--help").Out;
  for (const char* command : {"info", "export", "import", "palette", "new"}) {
    help += RunTool(folder.Path(), std::string(command) + " --help").Out;
  }
  const std::filesystem::path source(SOURCE_DIR);
  std::string page = e2e::ReadText(source / "docs" / "grftool.md");
  page = page.substr(0, page.find("## Sample files"));   // the build's own commands follow
  const std::set<std::string> fromHelp = OptionsIn(help);
  EXPECT_TRUE(fromHelp.count("--palette-from-png") && fromHelp.count("--version")) << Joined(fromHelp);
  const struct {
    const char* Name;
    std::string Text;
  } places[] = {
      {"docs/man/grftool.1.md", e2e::ReadText(source / "docs" / "man" / "grftool.1.md")},
      {"docs/grftool.md", page},
      {"data/grftool.bash-completion", e2e::ReadText(source / "data" / "grftool.bash-completion")},
  };
  for (const auto& place : places) {
    EXPECT_EQ(Joined(OptionsIn(place.Text)), Joined(fromHelp)) << place.Name << " and --help differ";
  }
}

}   // namespace
