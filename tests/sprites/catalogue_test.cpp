// The catalogue: which files of the current folder the file menu lists, in which
// order, and that no file in the folder can stop the scan. Built into the Windows
// tests too; what only POSIX systems can show is in catalogue_posix_test.cpp.

#include "sprites/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "sprites/catalogue_fixture.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "support/file_helpers.h"

namespace {

TEST_F(CatalogueTest, FolderWithoutCandidatesGivesAnEmptyListAndKeepsTheEntries) {
  WriteBytes("README", {1});
  WriteBytes("A.BAK", GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(SpriteFileCount, 0);
  for (int i = 1; i <= MaxSpriteFiles; i++) EXPECT_EQ(SpriteFileList[i], "OLD" + std::to_string(i));
}

TEST_F(CatalogueTest, ListsFilesWithTheSignatureOnly) {
  WriteBytes("A.GRF", GoodFile());
  WriteBytes("B.GRF", FileStartingWith("VASKSPQ"));
  WriteBytes("C.GRF", FileStartingWith("vaskspr"));
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), std::vector<std::string>{"A"});
}

TEST_F(CatalogueTest, ListsInByteOrderOfTheNames) {
  for (const char* name : {"c.GRF", "_.GRF", "B.GRF", "A2.GRF", "A.GRF", "9.GRF", "ZZZZZZZZ.GRF"}) {
    WriteBytes(name, GoodFile());
  }
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"9", "A", "A2", "B", "ZZZZZZZZ", "_", "c"}));
}

TEST_F(CatalogueTest, SecondOfThreeFailingLeavesFirstAndThird) {
  WriteBytes("A.GRF", GoodFile());
  WriteBytes("B.GRF", FileStartingWith("XXXXXXX"));
  WriteBytes("C.GRF", GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(SpriteFileCount, 2);
}

// Names that are never candidates: they neither appear nor use up one of the 12
// places. Twelve good files sorted after them must all be listed.
TEST_F(CatalogueTest, OnlyBaseDotGrfNamesAreCandidates) {
  const char* others[] = {
      "GRF",       // no extension
      "GRFDATA",   // begins with the letters GRF
      "0.GR",          "0.GRX", "0.grfx", "0.GRF.BAK",
      "0.A.GRF",         // the characters after the first "." are A.GRF
      "012345678.GRF",   // base of nine characters
      "0 1.GRF",         // blank in the base
      "0\x7f.GRF",       // not printable
      "0\xc3\xa9.GRF",   // not ASCII
      ".GRF",            // empty base
  };
  for (const char* name : others) WriteBytes(name, GoodFile());
  std::filesystem::create_directory("0DIR.GRF");
  std::vector<std::string> expected;
  for (int i = 1; i <= 12; i++) {
    std::string base = Numbered("G", i);
    WriteBytes(base + ".GRF", GoodFile());
    expected.push_back(base);
  }
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), expected);
}

TEST_F(CatalogueTest, PrintableBasesOfOneToEightCharactersAreListed) {
  for (const char* name : {"!.GRF", "~~~~~~~~.GRF", "a-b_c.GRF", "X.GRF"}) WriteBytes(name, GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"!", "X", "a-b_c", "~~~~~~~~"}));
}

// A candidate that cannot be read whole is left out quietly, like a wrong signature.
TEST_F(CatalogueTest, FilesThatCannotLoadWholeAreLeftOut) {
  WriteBytes("A.GRF", GoodFile());
  WriteBytes("B.GRF", FileStartingWith("VASKS", 5));
  WriteBytes("C.GRF", FileStartingWith("VASKSPR", FileSize - 1));
  WriteBytes("D.GRF", {});
  std::vector<uint8_t> longer = GoodFile();
  longer.resize(FileSize + 10, 1);
  WriteBytes("E.GRF", longer);
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "E"}));
}

TEST_F(CatalogueTest, FilesThatCannotBeOpenedOrReadAreLeftOut) {
  for (const char* name : {"A.GRF", "B.GRF", "C.GRF", "D.GRF"}) WriteBytes(name, GoodFile());
  // B cannot be opened (as a file of another user), C not read.
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 1, 1);
  InjectFileFailure(FileService::Read, ErrorAccessDenied, 1, 1);
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "D"}));
}

TEST_F(CatalogueTest, EveryCandidateIsTestedAndTheRestFillThePage) {
  // 15 candidates; four of the first twelve fail, each in its own way. The three
  // after the twelfth move up into the page of 12.
  std::vector<std::string> expected;
  for (int i = 1; i <= 15; i++) {
    const std::string base = Numbered("F", i);
    const std::string name = base + ".GRF";
    switch (i) {
      case 2: WriteBytes(name, FileStartingWith("VASKS", 5)); break;
      case 5: WriteBytes(name, FileStartingWith("WRONGSG")); break;
      case 8: WriteBytes(name, FileStartingWith("VASKSPR", 100)); break;
      default: WriteBytes(name, GoodFile()); break;
    }
    if (i != 2 && i != 5 && i != 8 && i != 11) expected.push_back(base);
  }
  // The eleventh cannot be opened: opens 1..10 succeed first.
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 10, 1);
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(SpriteFileCount, 11);
}

TEST_F(CatalogueTest, MoreThanTwelveAreShownInPagesOfTwelveInNameOrder) {
  // Written in reverse, listed in name order; F03 and F12 fail, 13 remain.
  for (int i = 16; i >= 1; i--) {
    const std::string name = Numbered("F", i) + ".GRF";
    WriteBytes(name, (i == 3 || i == 12) ? FileStartingWith("NOTVASK") : GoodFile());
  }
  ScanSpriteFiles();
  EXPECT_EQ(SpriteFilePageCount(), 2);
  EXPECT_EQ(SpriteFilePage, 0);
  EXPECT_EQ(SpriteFileCount, 12);
  EXPECT_EQ(SpriteFileList[1], "F01");
  EXPECT_EQ(SpriteFileList[3], "F04");
  EXPECT_EQ(SpriteFileList[12], "F14");
  ShowSpriteFilePage(1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"F15", "F16"}));
  ShowSpriteFilePage(7);
  EXPECT_EQ(SpriteFilePage, 1) << "no page past the last";
  EXPECT_EQ(ShowPageOfSpriteFile("F02"), 2);
  EXPECT_EQ(SpriteFilePage, 0);
  EXPECT_EQ(ShowPageOfSpriteFile("F16"), 2);
  EXPECT_EQ(SpriteFilePage, 1);
  EXPECT_EQ(ShowPageOfSpriteFile("F03"), 0) << "not a sprite file";
  EXPECT_EQ(SpriteFilePage, 1) << "the page stays";
  // The folder shrinks to one page: the next scan shows its last page.
  for (int i = 1; i <= 10; i++) std::filesystem::remove(Numbered("F", i) + ".GRF");
  ScanSpriteFiles();
  EXPECT_EQ(SpriteFilePage, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"F11", "F13", "F14", "F15", "F16"}));
}

TEST_F(CatalogueTest, FailedSearchGivesAnEmptyList) {
  WriteBytes("A.GRF", GoodFile());
  InjectFileFailure(FileService::Search, ErrorPathNotFound);
  ScanSpriteFiles();
  EXPECT_EQ(SpriteFileCount, 0);
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), std::vector<std::string>{"A"});
}

TEST_F(CatalogueTest, SavedFileAppearsAtItsPlaceAfterTheNextScan) {
  std::vector<uint8_t> block(SpriteBlockBytes, 0);
  ImageBlock* savedBlock = SpriteBlock;
  SpriteBlock = block.data();
  BindBankSlots();
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= RowCount[r]; c++) SetImageHeader(SpriteBank[r][c], 19, 22);
  }
  WriteBytes("A.GRF", GoodFile());
  WriteBytes("C.GRF", GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C"}));
  ASSERT_TRUE(SaveSpriteFile("B").Ok());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "B", "C"}));
  SpriteBlock = savedBlock;
}

// Unpack tools write DOS names in small letters or mixed case: the extension
// counts in any case, and each file keeps its own name.
TEST_F(CatalogueTest, ExtensionsInAnyLetterCaseAndEachFileKeepsItsName) {
  for (const char* name : {"tiles.grf", "Ramp.Grf", "BASE.grf", "ZED.GRF"}) WriteBytes(name, GoodFile());
  ScanSpriteFiles();
  // Byte order: capitals before small letters.
  ExpectEachFileKeepsItsName();
  EXPECT_TRUE(UnlistedFiles.empty());
}

// Files that look like sprite files but cannot be listed are named with the reason.
TEST_F(CatalogueTest, UnlistedFilesAreNamedWithTheReason) {
  WriteBytes("HEROES - Copy.GRF", GoodFile());
  WriteBytes("heroes_v2.grf", GoodFile());
  WriteBytes("SHORT.GRF", FileStartingWith("VASKSPR", 100));
  WriteBytes("OTHER.GRF", FileStartingWith("XXXXXXX"));
  WriteBytes("NOTES.TXT", GoodFile());
  WriteBytes("GOOD.GRF", GoodFile());
  ScanSpriteFiles();
  EXPECT_EQ(Listed(), std::vector<std::string>{"GOOD"});
  const std::string badName =
      ": the name before .GRF is longer than 8 characters or holds blanks or characters the menu cannot show";
  const std::string notSprite = ": not a sprite file (21031 bytes starting with VASKSPR)";
  EXPECT_EQ(UnlistedFiles, (std::vector<std::string>{"HEROES - Copy.GRF" + badName, "OTHER.GRF" + notSprite,
                                                     "SHORT.GRF" + notSprite, "heroes_v2.grf" + badName}));
}

TEST_F(CatalogueTest, FilesBeyondTheTwelfthAreListedOnTheNextPage) {
  for (int i = 1; i <= 14; i++) WriteBytes(Numbered("F", i) + ".GRF", GoodFile());
  testing::internal::CaptureStderr();
  ScanSpriteFiles();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(SpriteFileCount, 12);
  EXPECT_EQ(AllSpriteFiles.size(), 14u);
  EXPECT_EQ(said, "") << "nothing is left out";
}

}   // namespace
