// The sprite file on disk: its byte layout, loading it whole or not at all, the
// blank bank, and saving with one backup without ever losing the last good copy.
// Built into the Windows tests too; what only POSIX systems can show (permission
// bits, symbolic links, other processes) is in sprite_file_posix_test.cpp.

#include "sprites/sprite_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file_fixture.h"
#include "support/file_helpers.h"

namespace {

TEST_F(SpriteFileTest, NamesAddTheExtensions) {
  EXPECT_EQ(GrfFileName("SHIP"), "SHIP.GRF");
  EXPECT_EQ(BakFileName("SHIP"), "SHIP.BAK");
  EXPECT_EQ(GrfFileName(""), ".GRF");
}

TEST_F(SpriteFileTest, SavedFileFollowsTheLayout) {
  const std::vector<uint8_t> expected = MakeSpriteFile(11);
  PutInMemory(expected);
  Palette[0] = {0x0102, 0x0304, 0x0506};   // words out of range are written unchanged
  SpriteBank[1][2][4] = 0xA1;
  SpriteBank[7][3][4] = 0xB2;
  ASSERT_TRUE(SaveSpriteFile("LAYOUT").Ok());
  const std::vector<uint8_t> bytes = ReadBytes("LAYOUT.GRF");
  ASSERT_EQ(bytes.size(), 21031u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "VASKSPR");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7, bytes.begin() + 13),
            (std::vector<uint8_t>{0x02, 0x01, 0x04, 0x03, 0x06, 0x05}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1543, bytes.begin() + 1547), (std::vector<uint8_t>{19, 0, 22, 0}));
  EXPECT_EQ(bytes[2011], 0xA1);
  EXPECT_EQ(bytes[20571], 0xB2);
  // The first pixel of each bank row's first sprite.
  const int rowStarts[8] = {0, 1543, 5719, 9895, 14071, 15927, 17783, 19639};
  for (int r = 1; r <= 7; r++) EXPECT_EQ(bytes[rowStarts[r] + 4], SpriteBank[r][1][4]) << r;
  // Everything else is the file the memory came from.
  std::vector<uint8_t> rest = expected;
  std::memcpy(rest.data() + 7, bytes.data() + 7, 6);
  rest[2011] = 0xA1;
  rest[20571] = 0xB2;
  EXPECT_EQ(bytes, rest);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"LAYOUT.GRF"});
}

TEST_F(SpriteFileTest, SaveTakesEachSpriteFromWhereItsSlotRefers) {
  PutInMemory(MakeSpriteFile(3));
  std::vector<uint8_t> elsewhere(464, 0x5A);
  SetImageHeader(elsewhere.data(), 19, 22);
  SpriteBank[3][4] = elsewhere.data();
  ASSERT_TRUE(SaveSpriteFile("SLOTS").Ok());
  const std::vector<uint8_t> bytes = ReadBytes("SLOTS.GRF");
  ASSERT_EQ(bytes.size(), 21031u);
  const int k = 2 * 9 + 3;   // [3,4] in bank order
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1543 + 464 * k, bytes.begin() + 1543 + 464 * (k + 1)), elsewhere);
}

TEST_F(SpriteFileTest, LoadReadsPaletteAndEverySprite) {
  const std::vector<uint8_t> file = MakeSpriteFile(5);
  WriteBytes("A.GRF", file);
  LoadSpriteFile("A");
  ExpectInMemory(file);
  EXPECT_EQ(ReadBytes("A.GRF"), file);   // loading never touches the file
}

TEST_F(SpriteFileTest, LoadThenSaveWritesTheSameBytes) {
  const std::vector<uint8_t> file = MakeSpriteFile(9);
  WriteBytes("A.GRF", file);
  LoadSpriteFile("A");
  PutInMemory(MakeSpriteFile(1));   // the next load must replace all of this
  LoadSpriteFile("A");
  ASSERT_TRUE(SaveSpriteFile("B").Ok());
  EXPECT_EQ(ReadBytes("B.GRF"), file);
}

TEST_F(SpriteFileTest, LoadKeepsWordsOutOfRangeAndSkipsTheSignature) {
  std::vector<uint8_t> file = MakeSpriteFile(2);
  std::memcpy(file.data(), "NOTMINE", 7);
  file[7 + 6 * 200 + 1] = 0xFF;   // R of entry 200: 0xFF00 + low byte
  WriteBytes("A.GRF", file);
  LoadSpriteFile("A");
  ExpectInMemory(file);
  EXPECT_EQ(Palette[200].R, WordAt(file, 7 + 6 * 200));
}

TEST_F(SpriteFileTest, LoadMakesEverySpriteHeader20By23) {
  std::vector<uint8_t> file = MakeSpriteFile(4);
  for (int k = 0; k < 42; k++) {
    file[1543 + 464 * k] = static_cast<uint8_t>(200 + k);
    file[1543 + 464 * k + 1] = 0xFF;
    file[1543 + 464 * k + 2] = static_cast<uint8_t>(k);
    file[1543 + 464 * k + 3] = 0x7F;
  }
  WriteBytes("A.GRF", file);
  LoadSpriteFile("A");
  // Apart from the headers, the file came in as it is.
  ExpectInMemory(MakeSpriteFile(4));
}

TEST_F(SpriteFileTest, LongerFileLoadsItsFirst21031Bytes) {
  std::vector<uint8_t> file = MakeSpriteFile(6);
  std::vector<uint8_t> longer = file;
  longer.resize(FileSize + 500, 0x77);
  WriteBytes("A.GRF", longer);
  LoadSpriteFile("A");
  ExpectInMemory(file);
  EXPECT_EQ(ReadBytes("A.GRF"), longer);
}

TEST_F(SpriteFileTest, MissingFileGivesTheBlankBankAndLeavesTheRectangle) {
  PutInMemory(MakeSpriteFile(8));
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(Palette),
                                    reinterpret_cast<uint8_t*>(Palette) + sizeof Palette);
  uint8_t* screen = Machine.Screen();
  screen[0] = 0x40 | 9;   // a pointer pixel inside the rectangle
  screen[20] = 5;         // just right of it
  screen[320 * 23] = 5;   // just below it
  LoadSpriteFile("NOSUCH");
  EXPECT_EQ(std::memcmp(Palette, before.data(), before.size()), 0);
  for (int y = 0; y <= 22; y++) {
    for (int x = 0; x <= 19; x++) {
      const uint8_t expected = (x == 0 && y == 0) ? (0x40 | 2) : 2;
      ASSERT_EQ(screen[320 * y + x], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(screen[20], 5);
  EXPECT_EQ(screen[320 * 23], 5);
  // The sprites are captured whole bytes, overlay bits included.
  std::vector<ImageBlock*> slots = UsedSlots();
  for (int k = 0; k < 42; k++) {
    EXPECT_EQ(ImageWidth(slots[k]), 20);
    EXPECT_EQ(ImageHeight(slots[k]), 23);
    EXPECT_EQ(slots[k][4], 0x40 | 2) << k;
    for (int i = 5; i < 464; i++) ASSERT_EQ(slots[k][i], 2) << k << " byte " << i;
  }
}

// Files that cannot be loaded whole: each must leave the palette as it was and the
// bank blank, with nothing of the file in memory.
TEST_F(SpriteFileTest, FileThatCannotBeReadWholeLoadsAsMissing) {
  struct Case {
    const char* What;
    size_t Size;           // bytes of the file on disk
    FileService Service;   // injected failure, if Code != 0
    int Code;
    bool Folder;
  } cases[] = {
      {"5 bytes", 5, FileService::Open, 0, false},
      {"one byte short", FileSize - 1, FileService::Open, 0, false},
      {"empty", 0, FileService::Open, 0, false},
      {"cannot be opened", FileSize, FileService::Open, ErrorAccessDenied, false},
      {"cannot be read", FileSize, FileService::Read, ErrorAccessDenied, false},
      {"a folder", 0, FileService::Open, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove_all("A.GRF");
    if (c.Folder) {
      std::filesystem::create_directory("A.GRF");
    } else {
      std::vector<uint8_t> file = MakeSpriteFile(7);
      file.resize(c.Size);
      WriteBytes("A.GRF", file);
    }
    PutInMemory(MakeSpriteFile(1));
    PaletteEntry before[256];
    std::memcpy(before, Palette, sizeof Palette);
    if (c.Code != 0) InjectFileFailure(c.Service, c.Code);
    LoadSpriteFile("A");
    ClearFileFailures();
    EXPECT_TRUE(PaletteIs(before));
    ExpectBlankBank();
  }
}

TEST_F(SpriteFileTest, EmptyNameLoadsTheBlankBankEvenBesideADotGrfFile) {
  WriteBytes(".GRF", MakeSpriteFile(3));
  PaletteEntry before[256];
  std::memcpy(before, Palette, sizeof Palette);
  LoadSpriteFile("");
  EXPECT_TRUE(PaletteIs(before));
  ExpectBlankBank();
}

// --- Saving and the backup ---------------------------------------------------------

TEST_F(SpriteFileTest, SaveOfANewFileMakesNoBackup) {
  PutInMemory(MakeSpriteFile(1));
  ASSERT_TRUE(SaveSpriteFile("NEW").Ok());
  EXPECT_EQ(ReadBytes("NEW.GRF"), MakeSpriteFile(1));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"NEW.GRF"});
}

// Without a current file there is nothing to back up, and an older backup may be
// the only earlier copy there is: it stays.
TEST_F(SpriteFileTest, SaveOfANewFileKeepsAnOlderBackup) {
  WriteBytes("NEW.BAK", {1, 2, 3});
  PutInMemory(MakeSpriteFile(1));
  ASSERT_TRUE(SaveSpriteFile("NEW").Ok());
  EXPECT_EQ(ReadBytes("NEW.GRF"), MakeSpriteFile(1));
  EXPECT_EQ(ReadBytes("NEW.BAK"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"NEW.BAK", "NEW.GRF"}));
}

TEST_F(SpriteFileTest, SaveKeepsThePreviousFileAsTheOnlyBackup) {
  for (bool oldBackup : {false, true}) {
    SCOPED_TRACE(oldBackup ? "with an old backup" : "without a backup");
    std::filesystem::remove("A.BAK");
    WriteBytes("A.GRF", MakeSpriteFile(1));
    if (oldBackup) WriteBytes("A.BAK", {9, 9});
    PutInMemory(MakeSpriteFile(2));
    ASSERT_TRUE(SaveSpriteFile("A").Ok());
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
    EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
  }
}

// Counts the calls that change a folder or a file.
int ChangingCalls = 0;
void CountChanges(FileService service) {
  switch (service) {
    case FileService::Create:
    case FileService::Write:
    case FileService::Delete:
    case FileService::Rename:
    case FileService::Link: ChangingCalls++; break;
    default: break;
  }
}

// A save of the bytes already on disk changes nothing, so however often SAVE is
// pressed the backup holds the version before the last change.
TEST_F(SpriteFileTest, SavingTheBytesOnDiskAgainChangesNothing) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  PutInMemory(MakeSpriteFile(2));
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  WatchFileServices(CountChanges);
  ChangingCalls = 0;
  for (int again = 0; again < 3; again++) ASSERT_TRUE(SaveSpriteFile("A").Ok());
  WatchFileServices(nullptr);
  EXPECT_EQ(ChangingCalls, 0) << "a save of the same bytes wrote, renamed or removed";
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
  // Not even a failing disk can get in the way of a save that writes nothing.
  InjectFileFailure(FileService::Create, ErrorDiskFull, 0, 5);
  EXPECT_TRUE(SaveSpriteFile("A").Ok());
  ClearFileFailures();
  // A changed bank rotates as always: the version before the change becomes the backup.
  PutInMemory(MakeSpriteFile(3));
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(3));
}

// Where the folder is a copy of storage kept elsewhere, the look at the bytes on
// disk is at the file as storage holds it now: a version another program put there
// meanwhile is backed up, not taken for the bank.
void PutAnotherVersionInPlace() { WriteBytes("A.GRF", MakeSpriteFile(4)); }

TEST_F(SpriteFileTest, TheLookAtTheBytesOnDiskBringsTheFolderUpToDateFirst) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  PutInMemory(MakeSpriteFile(1));
  SetFolderLookAction(PutAnotherVersionInPlace);
  const bool saved = SaveSpriteFile("A").Ok();
  SetFolderLookAction(nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(4));
}

// A file only one byte longer, or one byte different, is not the same.
TEST_F(SpriteFileTest, SaveOverAFileThatDiffersInAnyWayRotates) {
  for (int variant = 0; variant < 2; variant++) {
    std::vector<uint8_t> disk = MakeSpriteFile(1);
    if (variant == 0) disk.push_back(0);
    if (variant == 1) disk[FileSize - 1] ^= 1;
    WriteBytes("A.GRF", disk);
    PutInMemory(MakeSpriteFile(1));
    ASSERT_TRUE(SaveSpriteFile("A").Ok());
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1)) << variant;
    EXPECT_EQ(ReadBytes("A.BAK"), disk) << variant;
  }
}

// Files found in another letter case keep their names, and the backup follows the
// extension's case letter by letter.
TEST_F(SpriteFileTest, NamesFoundInOtherLetterCasesKeepTheirCase) {
  const struct {
    const char* Base;
    const char* Extension;
    const char* Backup;
  } cases[] = {{"tiles", ".grf", "tiles.bak"}, {"Ramp", ".Grf", "Ramp.Bak"}, {"x", ".gRF", "x.bAK"}};
  for (const auto& c : cases) {
    SetSpriteFileExtension(c.Base, c.Extension);
    const std::string file = std::string(c.Base) + c.Extension;
    EXPECT_EQ(GrfFileName(c.Base), file);
    EXPECT_EQ(BakFileName(c.Base), c.Backup);
    WriteBytes(file, MakeSpriteFile(1));
    PutInMemory(MakeSpriteFile(2));
    ASSERT_TRUE(SaveSpriteFile(c.Base).Ok()) << file;
    EXPECT_EQ(ReadBytes(file), MakeSpriteFile(2)) << file;
    EXPECT_EQ(ReadBytes(c.Backup), MakeSpriteFile(1)) << c.Backup;
    LoadSpriteFile(c.Base);
    EXPECT_EQ(Palette[1].R, MakeSpriteFile(2)[7 + 6]) << "loaded under its own name";
  }
}

TEST_F(SpriteFileTest, SaveRemovesALeftoverTemporaryFile) {
  WriteBytes("OTHER.GRF", MakeSpriteFile(4));
  // A leftover temporary name that is a second name of another file.
  std::filesystem::create_hard_link("OTHER.GRF", "A.$$$");
  PutInMemory(MakeSpriteFile(2));
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("OTHER.GRF"), MakeSpriteFile(4));
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_FALSE(Exists("A.$$$"));
}

TEST_F(SpriteFileTest, SaveUnderTheEmptyNameWritesNothing) {
  PutInMemory(MakeSpriteFile(2));
  const SaveResult result = SaveSpriteFile("");
  EXPECT_EQ(result.Failure, SaveFailure::NoFileName);
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(SpriteFileTest, BackupByCopyWhereHardLinksAreRefused) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  WriteBytes("A.BAK", {9});
  PutInMemory(MakeSpriteFile(2));
  // The first rename-like call of a save over an existing file is the link.
  InjectFileFailure(FileService::Rename, ErrorAccessDenied, 0, 1);
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
}

// A failed save removes its temporary file, leaves the sprite file's contents as
// they were, keeps them under the file's name, and reports why.
TEST_F(SpriteFileTest, FailedSaveLeavesTheFilesAsTheyWere) {
  struct Case {
    const char* What;
    FileService Service;
    int Code;
    int Skip;
    int Times;
    SaveFailure Failure;
  } cases[] = {
      {"disk full at the signature", FileService::Write, ErrorDiskFull, 0, 1, SaveFailure::DiskFull},
      {"disk full at the palette", FileService::Write, ErrorDiskFull, 1, 1, SaveFailure::DiskFull},
      {"disk full at the last sprite", FileService::Write, ErrorDiskFull, 43, 1, SaveFailure::DiskFull},
      {"flush refused", FileService::Flush, ErrorDiskFull, 0, 1, SaveFailure::DiskFull},
      {"close fails", FileService::Close, 29, 0, 1, SaveFailure::Other},
      {"create denied", FileService::Create, ErrorAccessDenied, 0, 1, SaveFailure::AccessDenied},
      {"sprite file read-only", FileService::Open, ErrorAccessDenied, 0, 1, SaveFailure::AccessDenied},
      {"backup read-only", FileService::Open, ErrorAccessDenied, 1, 1, SaveFailure::AccessDenied},
      // Rename calls: the link that prepares the backup, the new file replacing
      // the current one, the prepared backup replacing the old one.
      {"no link and no copy", FileService::Rename, ErrorAccessDenied, 0, 1, SaveFailure::AccessDenied},
      {"replace refused", FileService::Rename, ErrorAccessDenied, 1, 1, SaveFailure::AccessDenied},
      {"replace fails otherwise", FileService::Rename, 31, 1, 1, SaveFailure::Other},
      // The new file was in place already: the previous one goes back.
      {"backup cannot be replaced", FileService::Rename, ErrorAccessDenied, 2, 1, SaveFailure::AccessDenied},
      {"copied backup cannot be flushed", FileService::Flush, ErrorDiskFull, 1, 1, SaveFailure::DiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const std::string& name : FolderNames()) std::filesystem::remove(name);
    WriteBytes("A.GRF", MakeSpriteFile(1));
    WriteBytes("A.BAK", MakeSpriteFile(0));
    PutInMemory(MakeSpriteFile(2));
    InjectFileFailure(c.Service, c.Code, c.Skip, c.Times);
    if (std::string(c.What) == "no link and no copy") {
      // The copy that stands in for the link cannot create the backup either.
      InjectFileFailure(FileService::Create, ErrorAccessDenied, 1, 1);
    }
    if (std::string(c.What) == "copied backup cannot be flushed")
      InjectFileFailure(FileService::Link, ErrorAccessDenied);
    const SaveResult result = SaveSpriteFile("A");
    ClearFileFailures();
    EXPECT_EQ(result.Failure, c.Failure);
    EXPECT_FALSE(result.Ok());
    if (c.Failure == SaveFailure::Other) {
      EXPECT_EQ(result.Code, c.Code);
    }
    // Both names exactly as they were, and no temporary file left.
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1));
    EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(0));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
  }
}

TEST_F(SpriteFileTest, AFolderThatCannotBeFlushedIsSaidWithBothNamesInPlace) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  PutInMemory(MakeSpriteFile(2));
  InjectFileFailure(FileService::FolderFlush, 31);   // an I/O error
  const SaveResult result = SaveSpriteFile("A");
  ClearFileFailures();
  EXPECT_EQ(result.Failure, SaveFailure::NotFlushed);
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
}

TEST_F(SpriteFileTest, FailedWritesBeforeRotationTouchNeitherFile) {
  for (FileService service : {FileService::Write, FileService::Flush, FileService::Create}) {
    SCOPED_TRACE(static_cast<int>(service));
    WriteBytes("A.GRF", MakeSpriteFile(1));
    WriteBytes("A.BAK", MakeSpriteFile(0));
    PutInMemory(MakeSpriteFile(2));
    InjectFileFailure(service, ErrorDiskFull);
    EXPECT_EQ(SaveSpriteFile("A").Failure, SaveFailure::DiskFull);
    ClearFileFailures();
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1));
    EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(0));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
  }
}

TEST_F(SpriteFileTest, NewFileBesideAReadOnlyBackupLeavesTheBackup) {
  WriteBytes("A.BAK", {1, 2});
  PutInMemory(MakeSpriteFile(2));
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 1, 1);   // the backup's probe
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), (std::vector<uint8_t>{1, 2}));
}

TEST_F(SpriteFileTest, FolderWithTheSpriteFilesNameIsNotReplaced) {
  std::filesystem::create_directory("A.GRF");
  PutInMemory(MakeSpriteFile(2));
  EXPECT_EQ(SaveSpriteFile("A").Failure, SaveFailure::AccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory("A.GRF"));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"A.GRF"});
}

TEST_F(SpriteFileTest, SaveAfterTheFileVanishedKeepsTheBackup) {
  WriteBytes("A.BAK", MakeSpriteFile(0));
  PutInMemory(MakeSpriteFile(2));
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(0));
  EXPECT_EQ(OtherNames("A"), std::vector<std::string>{});
}

// The probe of the current file says "not found" although the file is there: the
// save still keeps the file as the backup rather than replacing it unseen.
TEST_F(SpriteFileTest, AFileTheProbeMissedIsBackedUpAllTheSame) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  WriteBytes("A.BAK", MakeSpriteFile(0));
  PutInMemory(MakeSpriteFile(2));
  InjectFileFailure(FileService::Open, ErrorFileNotFound);
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  EXPECT_EQ(OtherNames("A"), std::vector<std::string>{});
}

TEST_F(SpriteFileTest, HardLinksRefusedAloneGiveACopiedBackup) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  WriteBytes("A.BAK", MakeSpriteFile(0));
  PutInMemory(MakeSpriteFile(2));
  InjectFileFailure(FileService::Link, ErrorAccessDenied, 0, 100);
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  ClearFileFailures();
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  EXPECT_EQ(std::filesystem::hard_link_count("A.BAK"), 1u);
  EXPECT_EQ(OtherNames("A"), std::vector<std::string>{});
}

TEST_F(SpriteFileTest, ANameThatIsNoFileIsSaidSo) {
  PutInMemory(MakeSpriteFile(2));
  // A list entry struck out by the catalogue starts with a 0 byte.
  EXPECT_EQ(SaveSpriteFile(std::string(1, '\0') + "AD").Failure, SaveFailure::NoFileName);
  EXPECT_TRUE(FolderNames().empty());
}

}   // namespace
