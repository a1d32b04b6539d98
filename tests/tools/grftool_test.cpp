// grftool as an artist uses it: files checked, turned into PNG sheets and GIMP
// palettes and back, with nothing lost, and nothing written when input does not fit.
// Expected bytes come from the file layout: pixel (x, y) of sprite k (bank order)
// at 1543 + 464k + 4 + 20y + x, palette entry i at 7 + 6i, and from the sheet
// layout: sprite (row, column) at (21 (column - 1), 24 (row - 1)) on 189 x 168.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// Bank row and column of sprite k.
std::pair<int, int> SlotOf(int k) {
  int row = 1;
  while (k >= Rows[row]) k -= Rows[row++];
  return {row, k + 1};
}

uint8_t Expand(int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

int PixelAt(int k, int x, int y) { return 1543 + 464 * k + 4 + 20 * y + x; }

// A file where every palette word and every pixel differs from its neighbours,
// with pixel values well beyond the 16 sprite colours.
SpriteFileBytes VariedFile() {
  SpriteFileBytes file;
  for (int i = 0; i < 256; i++) file.SetPalette(i, i % 64, (3 * i + 5) % 64, (7 * i + 11) % 64);
  for (int k = 0; k < 42; k++) {
    for (int y = 0; y < 23; y++) {
      for (int x = 0; x < 20; x++) file.SetPixel(k, x, y, static_cast<uint8_t>(k * 7 + x * 3 + y * 5));
    }
  }
  return file;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file as the editor makes them: the palette of `grftool new` (entries 16..255
// colour the editor's screens and pointer) with sixteen sprite colours of its own,
// and sprites that use all sixteen.
SpriteFileBytes EditorFile(const std::filesystem::path& folder) {
  EXPECT_EQ(RunTool(folder, "new BLANK.GRF").Status, 0);
  SpriteFileBytes file;
  file.Bytes = ReadBytes(folder / "BLANK.GRF");
  std::filesystem::remove(folder / "BLANK.GRF");
  for (int i = 0; i < 16; i++) file.SetPalette(i, (4 * i + 3) % 64, (3 * i + 5) % 64, (7 * i + 11) % 64);
  for (int k = 0; k < 42; k++) {
    for (int y = 0; y < 23; y++) {
      for (int x = 0; x < 20; x++) file.SetPixel(k, x, y, static_cast<uint8_t>((k * 7 + x * 3 + y * 5) % 16));
    }
  }
  return file;
}

TEST(GrftoolExport, SheetFollowsTheBankPreviewLayoutAndTheFilePalette) {
  TempFolder folder;
  const SpriteFileBytes file = VariedFile();
  file.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF sheet.png").Status, 0);
  const tools::IndexedPng sheet = tools::ReadIndexed(folder / "sheet.png");
  ASSERT_EQ(sheet.Width, 189);
  ASSERT_EQ(sheet.Height, 168);
  ASSERT_EQ(sheet.Colours.size(), 256u);
  // Every index is some sprite's pixel here, so the gaps take 255 and its colour.
  for (int i = 0; i < 256; i++) {
    EXPECT_EQ(sheet.Colours[i].R, Expand(i % 64)) << i;
    EXPECT_EQ(sheet.Colours[i].G, Expand((3 * i + 5) % 64)) << i;
    EXPECT_EQ(sheet.Colours[i].B, Expand((7 * i + 11) % 64)) << i;
  }
  for (int k = 0; k < 42; k++) {
    const auto [row, column] = SlotOf(k);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 22}, {19, 22}, {7, 11}}) {
      EXPECT_EQ(sheet.At(21 * (column - 1) + x, 24 * (row - 1) + y), file.Bytes[PixelAt(k, x, y)])
          << "sprite " << row << "," << column << " pixel " << x << "," << y;
    }
  }
}

// Between the cells lies an index no sprite uses, in a colour no sprite colour has,
// so that the cells show and anything drawn between them can be told.
TEST(GrftoolExport, TheGapsBetweenTheCellsDifferFromEverySpriteColour) {
  TempFolder folder;
  SpriteFileBytes file = EditorFile(folder.Path());
  file.SetPalette(3, 63, 0, 63);   // magenta is taken: the next choice is cyan
  file.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF sheet.png").Status, 0);
  const tools::IndexedPng sheet = tools::ReadIndexed(folder / "sheet.png");
  ASSERT_EQ(sheet.Colours.size(), 256u);
  for (const auto& [x, y] : {std::pair{20, 0}, {0, 23}, {188, 167}, {21 * 5, 24 * 4}, {21 * 3 + 20, 24 * 6 + 23}}) {
    EXPECT_EQ(sheet.At(x, y), 255) << x << "," << y;
  }
  EXPECT_EQ(sheet.Colours[255].R, 0);
  EXPECT_EQ(sheet.Colours[255].G, 255);
  EXPECT_EQ(sheet.Colours[255].B, 255);
  for (int i = 0; i < 255; i++) {
    const int at = 7 + 6 * i;
    EXPECT_EQ(sheet.Colours[i].R, Expand(file.Bytes[at])) << i;
    EXPECT_EQ(sheet.Colours[i].B, Expand(file.Bytes[at + 4])) << i;
  }
}

TEST(GrftoolExport, ScaleRepeatsPixelsAndSpriteExportsOne) {
  TempFolder folder;
  const SpriteFileBytes file = VariedFile();
  file.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF big.png --scale 3").Status, 0);
  const tools::IndexedPng big = tools::ReadIndexed(folder / "big.png");
  ASSERT_EQ(big.Width, 3 * 189);
  ASSERT_EQ(big.Height, 3 * 168);
  // Sprite 2,3 is k = 11; its pixel (4, 6) covers 3 x 3 screen pixels.
  for (int dy = 0; dy < 3; dy++) {
    for (int dx = 0; dx < 3; dx++) {
      EXPECT_EQ(big.At(3 * (21 * 2 + 4) + dx, 3 * (24 + 6) + dy), file.Bytes[PixelAt(11, 4, 6)]);
    }
  }
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF one.png --sprite 7,3").Status, 0);
  const tools::IndexedPng one = tools::ReadIndexed(folder / "one.png");
  ASSERT_EQ(one.Width, 20);
  ASSERT_EQ(one.Height, 23);
  for (int y = 0; y < 23; y++) {
    for (int x = 0; x < 20; x++) ASSERT_EQ(one.At(x, y), file.Bytes[PixelAt(41, x, y)]);
  }
}

// Export then import: the identical file, whatever way the PNG was made.
TEST(GrftoolRoundTrip, ExportThenImportGivesBackTheIdenticalFile) {
  const struct {
    const char* Export;
    const char* Import;
  } cases[] = {
      {"export ART.GRF s.png", "import s.png COPY.GRF"},
      {"export ART.GRF s.png --scale 4", "import s.png COPY.GRF"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    EditorFile(folder.Path()).Save(folder / "ART.GRF");
    ASSERT_EQ(RunTool(folder.Path(), c.Export).Status, 0) << c.Export;
    const tools::ToolRun run = RunTool(folder.Path(), c.Import);
    ASSERT_EQ(run.Status, 0) << c.Export << "\n" << run.Err;
    EXPECT_EQ(ReadBytes(folder / "COPY.GRF"), ReadBytes(folder / "ART.GRF")) << c.Export;
    EXPECT_FALSE(std::filesystem::exists(folder / "COPY.BAK"));
  }
}

TEST(GrftoolRoundTrip, OneSpriteBackIntoAnotherFileKeepsTheRestAndTheBackup) {
  TempFolder folder;
  const SpriteFileBytes art = EditorFile(folder.Path());
  art.Save(folder / "ART.GRF");
  SpriteFileBytes target;
  for (int k = 0; k < 42; k++) target.FillSprite(k, 9);
  // The same palette, so that the sheet's colour numbers mean the same colours here.
  std::copy(art.Bytes.begin() + 7, art.Bytes.begin() + 1543, target.Bytes.begin() + 7);
  target.Save(folder / "DEST.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF one.png --sprite 4,2 --scale 2").Status, 0);
  const tools::ToolRun run = RunTool(folder.Path(), "import one.png DEST.GRF --sprite 1,1 --palette-from DEST.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<uint8_t> expected = target.Bytes;
  for (int i = 4; i < 464; i++) expected[1543 + i] = art.Bytes[1543 + 464 * 28 + i];   // 4,2 is k = 28
  EXPECT_EQ(ReadBytes(folder / "DEST.GRF"), expected);
  EXPECT_EQ(ReadBytes(folder / "DEST.BAK"), target.Bytes);
}

TEST(GrftoolImport, IndexedSheetTakesItsPaletteBackToSixBits) {
  TempFolder folder;
  tools::IndexedPng sheet;
  sheet.Width = 189;
  sheet.Height = 168;
  sheet.Indices.assign(189 * 168, 0);
  // Sixteen colours that are not expansions of 6-bit values: each comes back as
  // the nearest 6-bit value.
  for (int i = 0; i < 16; i++) sheet.Colours.push_back({static_cast<uint8_t>(16 * i + 1), 255, 128});
  sheet.Indices[24 * 6 * 189 + 21 * 2] = 15;   // sprite 7,3 pixel (0, 0)
  tools::WriteIndexed(folder / "s.png", sheet);
  const tools::ToolRun run = RunTool(folder.Path(), "import s.png NEW.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<uint8_t> bytes = ReadBytes(folder / "NEW.GRF");
  ASSERT_EQ(bytes.size(), 21031u);
  for (int i = 0; i < 16; i++) {
    int nearest = 0;
    for (int v = 0; v < 64; v++) {
      if (std::abs(Expand(v) - (16 * i + 1)) < std::abs(Expand(nearest) - (16 * i + 1))) nearest = v;
    }
    EXPECT_EQ(bytes[7 + 6 * i], nearest) << i;
    EXPECT_EQ(bytes[7 + 6 * i + 2], 63) << i;
    EXPECT_EQ(bytes[7 + 6 * i + 4], 32) << i;
  }
  // Entries the PNG lacks are those of a new file: the pointer white over 64..127.
  EXPECT_EQ(bytes[7 + 6 * 100], 63);
  EXPECT_EQ(bytes[PixelAt(41, 0, 0)], 15);
  EXPECT_EQ(bytes[PixelAt(41, 1, 0)], 0);
  EXPECT_TRUE(Contains(run.Out, "16..255 kept"));
}

TEST(GrftoolImport, RgbSheetMapsToTheNearestSpriteColourAndCountsTheChanges) {
  TempFolder folder;
  SpriteFileBytes palette;
  palette.SetPalette(0, 0, 0, 0);
  palette.SetPalette(1, 63, 63, 63);
  palette.SetPalette(2, 63, 0, 0);
  palette.SetPalette(3, 0, 0, 63);
  for (int i = 4; i < 16; i++) palette.SetPalette(i, 20, 40, 20);
  palette.Save(folder / "PAL.GRF");
  // Sprite 1,1 gets exact colours 0..3 in its first row; sprite 3,9 a near red
  // and a near blue; everything else black.
  std::vector<uint8_t> rgb(189 * 168 * 3, 0);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * 189 + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  };
  put(1, 0, 255, 255, 255);
  put(2, 0, 255, 0, 0);
  put(3, 0, 0, 0, 255);
  put(21 * 8 + 5, 24 * 2 + 7, 230, 30, 10);
  put(21 * 8 + 6, 24 * 2 + 7, 20, 10, 240);
  tools::WriteTrueColour(folder / "rgb.png", 189, 168, 3, rgb);
  const tools::ToolRun run = RunTool(folder.Path(), "import rgb.png OUT.GRF --palette-from PAL.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<uint8_t> bytes = ReadBytes(folder / "OUT.GRF");
  ASSERT_EQ(bytes.size(), 21031u);
  EXPECT_EQ(bytes[PixelAt(0, 0, 0)], 0);
  EXPECT_EQ(bytes[PixelAt(0, 1, 0)], 1);
  EXPECT_EQ(bytes[PixelAt(0, 2, 0)], 2);
  EXPECT_EQ(bytes[PixelAt(0, 3, 0)], 3);
  EXPECT_EQ(bytes[PixelAt(26, 5, 7)], 2);
  EXPECT_EQ(bytes[PixelAt(26, 6, 7)], 3);
  // The palette is that of PAL.GRF, word for word.
  EXPECT_TRUE(std::equal(bytes.begin() + 7, bytes.begin() + 1543, palette.Bytes.begin() + 7));
  EXPECT_TRUE(Contains(run.Out, "2 of 19320 pixels changed")) << run.Out;
}

// Every PNG or name that does not fit is refused with the reason, and the folder
// is left exactly as it was: no new file, no backup, the old file untouched.
TEST(GrftoolImport, InputThatDoesNotFitWritesNothing) {
  auto sheet = [](int width, int height, int colours) {
    tools::IndexedPng png;
    png.Width = width;
    png.Height = height;
    png.Indices.assign(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < colours; i++) png.Colours.push_back({static_cast<uint8_t>(i), 0, 0});
    return png;
  };
  const struct {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    const char* Arguments;
    int Status;
    const char* Reason;
  } cases[] = {
      {"wrong size", [&](auto& f) { tools::WriteIndexed(f / "in.png", sheet(188, 167, 16)); }, "import in.png OLD.GRF",
       1, "189 x 168"},
      {"uneven scale",
       [&](auto& f) {
         tools::IndexedPng png = sheet(378, 336, 16);
         png.Indices[1] = 3;
         tools::WriteIndexed(f / "in.png", png);
       },
       "import in.png OLD.GRF", 1, "not one colour"},
      {"index the palette lacks",
       [&](auto& f) {
         tools::IndexedPng png = sheet(189, 168, 8);
         png.Indices[189 * 5 + 5] = 9;
         tools::WriteIndexed(f / "in.png", png);
       },
       "import in.png OLD.GRF", 1, "only 8 entries"},
      {"transparent palette entry",
       [&](auto& f) {
         tools::IndexedPng png = sheet(189, 168, 16);
         png.Alpha = {0};
         tools::WriteIndexed(f / "in.png", png);
       },
       "import in.png OLD.GRF", 1, "transparent"},
      {"transparent RGBA pixel",
       [&](auto& f) {
         std::vector<uint8_t> rgba(189 * 168 * 4, 255);
         rgba[3] = 128;
         tools::WriteTrueColour(f / "in.png", 189, 168, 4, rgba);
       },
       "import in.png OLD.GRF", 1, "transparent"},
      {"not a PNG",
       [&](auto& f) {
         e2e::WriteBytes(f / "in.png", {1, 2, 3});
       },
       "import in.png OLD.GRF", 2, "not a PNG"},
      {"name the editor would not list", [&](auto& f) { tools::WriteIndexed(f / "in.png", sheet(189, 168, 16)); },
       "import in.png OLD.GRX", 2, "BASE.GRF"},
      {"base too long", [&](auto& f) { tools::WriteIndexed(f / "in.png", sheet(189, 168, 16)); },
       "import in.png NINECHARS.GRF", 2, "1 to 8"},
      {"target that is no whole sprite file",
       [&](auto& f) {
         tools::WriteIndexed(f / "in.png", sheet(189, 168, 16));
         e2e::WriteBytes(f / "SHORT.GRF", std::vector<uint8_t>(100, 7));
       },
       "import in.png SHORT.GRF", 1, "short"},
      {"palette source missing", [&](auto& f) { tools::WriteIndexed(f / "in.png", sheet(189, 168, 16)); },
       "import in.png OLD.GRF --palette-from NONE.GRF", 2, "NONE.GRF"},
      {"gpl with the wrong count",
       [&](auto& f) { std::ofstream(f / "p.gpl") << "GIMP Palette\nName: x\n0 0 0\n1 1 1\n"; },
       "palette OLD.GRF --from p.gpl", 1, "exactly 16"},
      {"gpl that is not one", [&](auto& f) { std::ofstream(f / "p.gpl") << "hello\n"; }, "palette OLD.GRF --from p.gpl",
       2, "GIMP Palette"},
      {"new over an existing file", [](auto&) {}, "new OLD.GRF", 1, "exists"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    VariedFile().Save(folder / "OLD.GRF");
    c.Make(folder.Path());
    const auto before = tools::FolderState(folder.Path());
    const tools::ToolRun run = RunTool(folder.Path(), c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Err;
    EXPECT_TRUE(Contains(run.Err, c.Reason)) << c.Name << ": " << run.Err;
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << c.Name << " changed the folder";
  }
}

TEST(GrftoolImport, SaveFailureLeavesThePreviousFile) {
  TempFolder folder;
  VariedFile().Save(folder / "OLD.GRF");
  // A sheet of other sprites: a sheet of the very bytes on disk would save nothing.
  ASSERT_EQ(RunTool(folder.Path(), "new OTHER.GRF").Status, 0);
  ASSERT_EQ(RunTool(folder.Path(), "export OTHER.GRF s.png").Status, 0);
  // A folder where the backup would go: the old backup cannot be removed, so the
  // save must stop before the current file is touched.
  std::filesystem::create_directory(folder / "OLD.BAK");
  const auto before = tools::FolderState(folder.Path());
  const tools::ToolRun run = RunTool(folder.Path(), "import s.png OLD.GRF --palette-from-png");
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(Contains(run.Err, "OLD.GRF: cannot be saved")) << run.Err;
  EXPECT_TRUE(tools::FolderState(folder.Path()) == before);
}

// A file of sixteen different colours whose sprites use colours 0..3 and 7.
SpriteFileBytes FewColoursFile() {
  SpriteFileBytes file;
  for (int i = 0; i < 256; i++) file.SetPalette(i, (4 * i) % 64, ((63 - 4 * i) % 64 + 64) % 64, (2 * i + 1) % 64);
  for (int k = 0; k < 42; k++)
    for (int y = 0; y < 23; y++)
      for (int x = 0; x < 20; x++)
        file.SetPixel(k, x, y, static_cast<uint8_t>((x + y + k) % 7 == 0 ? 7 : (x + 2 * y) % 4));
  return file;
}

// What paint programs do to an indexed sheet: ImageMagick keeps it indexed but
// writes only the colours used, in its own order; others keep the palette and
// change entries nobody uses. The colour numbers must come out as they went in.
TEST(GrftoolImport, ReorderedOrTrimmedPalettesKeepTheColourNumbers) {
  TempFolder folder;
  const SpriteFileBytes art = FewColoursFile();
  art.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF s.png").Status, 0);
  const tools::IndexedPng exported = tools::ReadIndexed(folder / "s.png");

  // Trimmed to the six colours used (the five of the sprites and the gaps'), in
  // reverse order of their numbers.
  const int used[6] = {255, 7, 3, 2, 1, 0};
  tools::IndexedPng reordered = exported;
  reordered.Colours.clear();
  for (int u : used) reordered.Colours.push_back(exported.Colours[u]);
  for (uint8_t& index : reordered.Indices) {
    int n = 0;
    while (n < 6 && used[n] != index) n++;
    ASSERT_LT(n, 6) << "the sheet uses colour " << int(index);
    index = static_cast<uint8_t>(n);
  }
  tools::WriteIndexed(folder / "r.png", reordered);
  const tools::ToolRun run = RunTool(folder.Path(), "import r.png ART.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "5 colours renumbered")) << run.Out;   // every one: 1 -> 7, 2 -> 3, 3 -> 2, ...
  EXPECT_EQ(ReadBytes(folder / "ART.GRF"), art.Bytes);

  // An entry nobody uses changed: the numbers stand as they are.
  tools::IndexedPng changedUnused = exported;
  changedUnused.Colours[200] = {1, 2, 3};
  changedUnused.Colours[12] = {9, 9, 9};
  tools::WriteIndexed(folder / "u.png", changedUnused);
  const tools::ToolRun kept = RunTool(folder.Path(), "import u.png ART.GRF");
  ASSERT_EQ(kept.Status, 0) << kept.Err;
  EXPECT_TRUE(Contains(kept.Out, "colour numbers kept")) << kept.Out;
  EXPECT_EQ(ReadBytes(folder / "ART.GRF"), art.Bytes);
}

TEST(GrftoolImport, AColourTheFileLacksIsRefusedWithAHint) {
  TempFolder folder;
  const SpriteFileBytes art = FewColoursFile();
  art.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "export ART.GRF s.png").Status, 0);
  tools::IndexedPng sheet = tools::ReadIndexed(folder / "s.png");
  sheet.Colours[3] = {Expand(10), Expand(20), Expand(30)};   // used, and in no entry of 0..15
  tools::WriteIndexed(folder / "x.png", sheet);
  const auto before = tools::FolderState(folder.Path());
  const tools::ToolRun run = RunTool(folder.Path(), "import x.png ART.GRF");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(Contains(run.Err, "#285179 (index 3)")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "--nearest") && Contains(run.Err, "--palette-from-png")) << run.Err;
  EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << "nothing written";

  // --palette-from-png takes the PNG's palette and the numbers as they are.
  const tools::ToolRun taken = RunTool(folder.Path(), "import x.png ART.GRF --palette-from-png");
  ASSERT_EQ(taken.Status, 0) << taken.Err;
  std::vector<uint8_t> expected = art.Bytes;
  expected[7 + 18] = 10;
  expected[7 + 20] = 20;
  expected[7 + 22] = 30;
  EXPECT_EQ(ReadBytes(folder / "ART.GRF"), expected);
}

TEST(GrftoolUsage, AMistakeIsOneLineAndWhereToReadMore) {
  TempFolder folder;
  FewColoursFile().Save(folder / "ART.GRF");
  const struct {
    const char* Arguments;
    const char* Says;
  } cases[] = {
      {"import only.png", "grftool: import takes a PNG and a sprite file name\nsee 'grftool import --help'\n"},
      {"export ART.GRF OUT.GRF",
       "grftool: the PNG's name must end in .png, not \"OUT.GRF\"\nsee 'grftool export --help'\n"},
      {"import s.png ART.GRF --palette-from-png --nearest",
       "grftool: --palette-from-png goes with neither --palette-from nor --nearest\nsee 'grftool import --help'\n"},
      {"frobnicate", "grftool: unknown command \"frobnicate\"\nsee 'grftool --help'\n"},
  };
  for (const auto& c : cases) {
    const auto before = tools::FolderState(folder.Path());
    const tools::ToolRun run = RunTool(folder.Path(), c.Arguments);
    EXPECT_EQ(run.Status, 2) << c.Arguments;
    EXPECT_EQ(run.Err, c.Says) << c.Arguments;
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before) << c.Arguments;
  }
  EXPECT_EQ(RunTool(folder.Path(), "export ART.GRF out.PNG").Status, 0) << "the ending in any case";
}

TEST(GrftoolInfo, ValidShortWrongSignatureAndBadHeaderFiles) {
  const struct {
    const char* Name;
    std::function<std::vector<uint8_t>()> Make;
    int Status;
    std::vector<std::string> Lines;
  } cases[] = {
      {"valid", [] { return VariedFile().Bytes; }, 0, {"a valid sprite file", "  T 12 (2,3): "}},
      {"short",
       [] {
         std::vector<uint8_t> b = VariedFile().Bytes;
         b.resize(21000);
         return b;
       },
       1,
       {"problem: the file is 21000 bytes long, 31 short"}},
      {"wrong signature",
       [] {
         std::vector<uint8_t> b = VariedFile().Bytes;
         b[6] = 'Q';
         return b;
       },
       1,
       {"problem: the file does not begin with the signature \"VASKSPR\" but with \"VASKSPQ\""}},
      {"bad header",
       [] {
         std::vector<uint8_t> b = VariedFile().Bytes;
         b[1543 + 464 * 27] = 20;   // sprite 4,1
         return b;
       },
       1,
       {"problem: sprite 4,1 (at byte 14071) has the header 20, 22"}},
      {"component beyond 63",
       [] {
         SpriteFileBytes f = VariedFile();
         f.SetPalette(200, 64, 0, 300);
         return f.Bytes;
       },
       1,
       {"problem: palette entry 200 has R = 64", "problem: palette entry 200 has B = 300"}},
      {"longer",
       [] {
         std::vector<uint8_t> b = VariedFile().Bytes;
         b.push_back(0);
         return b;
       },
       1,
       {"21032 bytes long"}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    e2e::WriteBytes(folder / "F.GRF", c.Make());
    const tools::ToolRun run = RunTool(folder.Path(), "info F.GRF");
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Out;
    for (const std::string& line : c.Lines) EXPECT_TRUE(Contains(run.Out, line)) << c.Name << ": " << run.Out;
  }
}

TEST(GrftoolInfo, ListsBlankSpritesAndTheColoursEachUses) {
  TempFolder folder;
  SpriteFileBytes file;   // all pixels 0
  file.SetPixel(0, 3, 4, 5);
  file.SetPixel(0, 4, 4, 12);
  file.FillSprite(41, 2);
  file.Save(folder / "F.GRF");
  const tools::ToolRun run = RunTool(folder.Path(), "info F.GRF");
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(Contains(run.Out, "  T 01 (1,1): 0 5 12\n")) << run.Out;
  EXPECT_TRUE(Contains(run.Out, "  T 02 (1,2): blank (all 0)\n"));
  EXPECT_TRUE(Contains(run.Out, "  G 1/1 (5,1): blank (all 0)\n"));
  EXPECT_TRUE(Contains(run.Out, "  T 34 (7,3): blank (all 2)\n"));
  EXPECT_TRUE(Contains(run.Out, "41 of 42 sprites blank"));
}

TEST(GrftoolInfo, FileThatCannotBeReadIsStatusTwo) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "DIR.GRF");
  for (const char* name : {"NONE.GRF", "DIR.GRF"}) {
    const tools::ToolRun run = RunTool(folder.Path(), std::string("info ") + name);
    EXPECT_EQ(run.Status, 2) << name;
    EXPECT_TRUE(Contains(run.Err, name)) << run.Err;
  }
}

TEST(GrftoolPalette, GimpPaletteOutAndBackIn) {
  TempFolder folder;
  const SpriteFileBytes file = VariedFile();
  file.Save(folder / "ART.GRF");
  ASSERT_EQ(RunTool(folder.Path(), "palette ART.GRF all.gpl --all").Status, 0);
  std::ifstream in(folder / "all.gpl");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "GIMP Palette");
  // Entry 5 is 5, 20, 46 in 6 bits.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string entry5 =
      std::to_string(Expand(5)) + "  " + std::to_string(Expand(20)) + " " + std::to_string(Expand(46)) + "\tIndex 5";
  EXPECT_TRUE(Contains(text, entry5)) << text.substr(0, 300);

  // Sixteen colours in: entries 0..15 change, the rest of the file stays.
  std::ofstream(folder / "new.gpl") << "GIMP Palette\nName: test\nColumns: 4\n# comment\n";
  {
    std::ofstream gpl(folder / "new.gpl", std::ios::app);
    for (int i = 0; i < 16; i++) gpl << int{Expand(i)} << " " << int{Expand(63 - i)} << " 0\tcolour\n";
  }
  const tools::ToolRun run = RunTool(folder.Path(), "palette ART.GRF --from new.gpl");
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<uint8_t> expected = file.Bytes;
  for (int i = 0; i < 16; i++) {
    const int words[3] = {i, 63 - i, 0};
    for (int c = 0; c < 3; c++) {
      expected[7 + 6 * i + 2 * c] = static_cast<uint8_t>(words[c]);
      expected[7 + 6 * i + 2 * c + 1] = 0;
    }
  }
  EXPECT_EQ(ReadBytes(folder / "ART.GRF"), expected);
  EXPECT_EQ(ReadBytes(folder / "ART.BAK"), file.Bytes);

  // All 256 back in: the file's palette as it was.
  ASSERT_EQ(RunTool(folder.Path(), "palette ART.GRF --from all.gpl --all").Status, 0);
  EXPECT_EQ(ReadBytes(folder / "ART.GRF"), file.Bytes);
}

TEST(GrftoolNew, MakesTheFileNewFileWouldSave) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "sub");
  const tools::ToolRun run = RunTool(folder.Path(), "new sub/HERO.GRF");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<uint8_t> bytes = ReadBytes(folder / "sub" / "HERO.GRF");
  ASSERT_EQ(bytes.size(), 21031u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "VASKSPR");
  auto word = [&](int at) { return bytes[at] | (bytes[at + 1] << 8); };
  // Entry 0 is 0, 32, 0; entries 9..15 black.
  EXPECT_EQ(word(7), 0);
  EXPECT_EQ(word(9), 32);
  EXPECT_EQ(word(11), 0);
  for (int i = 9; i <= 15; i++) {
    for (int c = 0; c < 3; c++) EXPECT_EQ(word(7 + 6 * i + 2 * c), 0) << i;
  }
  // The pointer over every colour: fill white, outline black, mark grey.
  for (int c = 0; c < 64; c++) {
    EXPECT_EQ(word(7 + 6 * (64 + c)), 63);
    EXPECT_EQ(word(7 + 6 * (128 + c)), 0);
    EXPECT_EQ(word(7 + 6 * (192 + c)), 32);
  }
  for (int k = 0; k < 42; k++) {
    EXPECT_EQ(word(1543 + 464 * k), 19);
    EXPECT_EQ(word(1543 + 464 * k + 2), 22);
    for (int i = 4; i < 464; i++) ASSERT_EQ(bytes[1543 + 464 * k + i], 0);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "HERO.GRF"));
  EXPECT_FALSE(std::filesystem::exists(folder / "HERO.GRF"));
  EXPECT_EQ(RunTool(folder.Path(), "info sub/HERO.GRF").Status, 0);
}

TEST(GrftoolHelp, EveryCommandHasHelpAndABadLineIsStatusTwo) {
  TempFolder folder;
  for (const char* command : {"info", "export", "import", "palette", "new"}) {
    const tools::ToolRun help = RunTool(folder.Path(), std::string(command) + " --help");
    EXPECT_EQ(help.Status, 0) << command;
    EXPECT_TRUE(Contains(help.Out, std::string("usage: grftool ") + command)) << command;
    const tools::ToolRun bad = RunTool(folder.Path(), std::string(command) + " --bogus");
    EXPECT_EQ(bad.Status, 2) << command;
    EXPECT_TRUE(Contains(bad.Err, "unknown option --bogus")) << command;
  }
  EXPECT_EQ(RunTool(folder.Path(), "").Status, 2);
  EXPECT_EQ(RunTool(folder.Path(), "frobnicate").Status, 2);
}

TEST(GrftoolExamples, SamplesAreValidAndOpenInTheEditor) {
  const std::filesystem::path examples = std::filesystem::path(SOURCE_DIR) / "examples";
  for (const char* name : {"HEROES.GRF", "TILES.GRF", "RAMP.GRF"}) {
    TempFolder folder;
    std::filesystem::copy_file(examples / name, folder / name);
    EXPECT_EQ(RunTool(folder.Path(), std::string("info ") + name).Status, 0) << name;
    const e2e::ScriptRun run = e2e::RunScript(folder.Path(), "mouse 300 190\nwait 3\ndump screen.dump\n");
    ASSERT_EQ(run.Status, 0) << name;
    // The bank preview shows sprite 1,1 at (100, 10): pixel (x, y) from the file.
    const e2e::ScreenDump dump = e2e::LoadDump(folder / "screen.dump");
    const std::vector<uint8_t> bytes = ReadBytes(folder / name);
    for (int y = 0; y < 23; y++) {
      for (int x = 0; x < 20; x++) ASSERT_EQ(dump.Colour(100 + x, 10 + y), bytes[PixelAt(0, x, y)]) << name;
    }
  }
}

}   // namespace
