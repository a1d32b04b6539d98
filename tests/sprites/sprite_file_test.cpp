// The sprite file on disk: its byte layout, loading it whole or not at all, the
// blank bank, and saving with one backup without ever losing the last good copy.

#include "sprites/sprite_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/surface.h"
#include "machine/file_services.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "support/file_helpers.h"
#include "support/test_platform.h"

namespace {

constexpr int FileSize = 21031;

// Offset of pixel (x, y) of sprite k (bank order) in a sprite file.
int PixelOffsetInFile(int k, int x, int y) { return 1543 + 464 * k + 4 + 20 * y + x; }

// A sprite file built from the layout alone: the signature, palette entry i as
// words seed+i, seed+2i, seed+3i, and pixel (x, y) of sprite k as (k + 3x + 5y + seed).
std::vector<uint8_t> MakeSpriteFile(int seed) {
  std::vector<uint8_t> bytes(FileSize, 0);
  std::memcpy(bytes.data(), "VASKSPR", 7);
  for (int i = 0; i < 256; i++) {
    const int words[3] = {(seed + i) % 64, (seed + 2 * i) % 64, (seed + 3 * i) % 64};
    for (int w = 0; w < 3; w++) {
      bytes[7 + 6 * i + 2 * w] = static_cast<uint8_t>(words[w]);
      bytes[7 + 6 * i + 2 * w + 1] = 0;
    }
  }
  for (int k = 0; k < 42; k++) {
    const int header = 1543 + 464 * k;
    bytes[header] = 19;
    bytes[header + 2] = 22;
    for (int y = 0; y < 23; y++) {
      for (int x = 0; x < 20; x++) bytes[PixelOffsetInFile(k, x, y)] = static_cast<uint8_t>(k + 3 * x + 5 * y + seed);
    }
  }
  return bytes;
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, int offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The used slots in bank order.
std::vector<ImageBlock*> UsedSlots() {
  std::vector<ImageBlock*> slots;
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= RowCount[r]; c++) slots.push_back(SpriteBank[r][c]);
  }
  return slots;
}

class SpriteFileTest : public ::testing::Test {
 protected:
  SpriteFileTest() : Block(SpriteBlockBytes, 0), ClipboardBlock(ClipboardBytes, 0) {
    SavedBlock = SpriteBlock;
    SavedClipboard = Clipboard;
    SpriteBlock = Block.data();
    Clipboard = ClipboardBlock.data();
    std::memcpy(SavedPalette, Palette, sizeof Palette);
    BindBankSlots();
  }
  ~SpriteFileTest() override {
    SpriteBlock = SavedBlock;
    Clipboard = SavedClipboard;
    std::memcpy(Palette, SavedPalette, sizeof Palette);
  }

  // Sets palette and sprites from a file image, as a correct load would.
  void PutInMemory(const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 256; i++) {
      Palette[i] = {WordAt(bytes, 7 + 6 * i), WordAt(bytes, 9 + 6 * i), WordAt(bytes, 11 + 6 * i)};
    }
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) std::memcpy(slots[k], bytes.data() + 1543 + 464 * k, 464);
  }

  void ExpectInMemory(const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 256; i++) {
      EXPECT_EQ(Palette[i].R, WordAt(bytes, 7 + 6 * i)) << i;
      EXPECT_EQ(Palette[i].G, WordAt(bytes, 9 + 6 * i)) << i;
      EXPECT_EQ(Palette[i].B, WordAt(bytes, 11 + 6 * i)) << i;
    }
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) {
      EXPECT_EQ(ImageWidth(slots[k]), 20) << k;
      EXPECT_EQ(ImageHeight(slots[k]), 23) << k;
      for (int y = 0; y < 23; y++) {
        for (int x = 0; x < 20; x++) {
          ASSERT_EQ(slots[k][4 + 20 * y + x], bytes[PixelOffsetInFile(k, x, y)]) << k << " " << x << "," << y;
        }
      }
    }
  }

  // The bank as FillBankBlank leaves it: 42 sprites 20x23 of colour 2.
  void ExpectBlankBank() {
    std::vector<ImageBlock*> slots = UsedSlots();
    for (int k = 0; k < 42; k++) {
      ASSERT_EQ(ImageWidth(slots[k]), 20) << k;
      ASSERT_EQ(ImageHeight(slots[k]), 23) << k;
      for (int i = 4; i < 464; i++) ASSERT_EQ(slots[k][i], 2) << k << " byte " << i;
    }
  }

  bool PaletteIs(const PaletteEntry* expected) { return std::memcmp(Palette, expected, sizeof Palette) == 0; }

  TestPlatform Machine;
  WorkFolder Folder;
  std::vector<uint8_t> Block, ClipboardBlock;
  ImageBlock *SavedBlock, *SavedClipboard;
  PaletteEntry SavedPalette[256];
};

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

TEST_F(SpriteFileTest, ReadOnlyFileLoadsWhereItCanBeOpenedForWriting) {
  const std::vector<uint8_t> file = MakeSpriteFile(12);
  WriteBytes("RO.GRF", file);
  ASSERT_EQ(::chmod("RO.GRF", 0444), 0);
  PaletteEntry before[256];
  std::memcpy(before, Palette, sizeof Palette);
  LoadSpriteFile("RO");
  // The probe opens for reading and writing, which only root may do here.
  if (::access("RO.GRF", R_OK | W_OK) == 0) {
    ExpectInMemory(file);
  } else {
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

// A save of the bytes already on disk changes nothing, so however often SAVE is
// pressed the backup holds the version before the last change.
TEST_F(SpriteFileTest, SavingTheBytesOnDiskAgainChangesNothing) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  PutInMemory(MakeSpriteFile(2));
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  struct stat first {};
  ASSERT_EQ(::stat("A.GRF", &first), 0);
  for (int again = 0; again < 3; again++) ASSERT_TRUE(SaveSpriteFile("A").Ok());
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
  EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  struct stat later {};
  ASSERT_EQ(::stat("A.GRF", &later), 0);
  EXPECT_EQ(first.st_ino, later.st_ino) << "the file was replaced";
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
  ASSERT_EQ(::link("OTHER.GRF", "A.$$$"), 0);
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

TEST_F(SpriteFileTest, ReadOnlySpriteFileIsReplacedOnlyWhereItCouldBeWritten) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  ASSERT_EQ(::chmod("A.GRF", 0444), 0);
  const bool writable = ::access("A.GRF", R_OK | W_OK) == 0;   // root may
  PutInMemory(MakeSpriteFile(2));
  const SaveResult result = SaveSpriteFile("A");
  if (writable) {
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
    EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(1));
  } else {
    EXPECT_EQ(result.Failure, SaveFailure::AccessDenied);
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"A.GRF"});
  }
}

}   // namespace

namespace {

// Temporary files of a save: any name beyond the sprite file and its backup.
std::vector<std::string> OtherNames(const std::string& base) {
  std::vector<std::string> others;
  for (const std::string& name : FolderNames()) {
    if (name != base + ".GRF" && name != base + ".BAK") others.push_back(name);
  }
  return others;
}

TEST_F(SpriteFileTest, SaveAfterTheFileVanishedKeepsTheBackup) {
  struct Case {
    const char* What;
    bool DanglingLink;   // A.GRF a link to nothing, else no A.GRF at all
  } cases[] = {{"deleted", false}, {"a dangling link", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const std::string& name : FolderNames()) std::filesystem::remove(name);
    if (c.DanglingLink) {
      ASSERT_EQ(::symlink("../NOWHERE.GRF", "A.GRF"), 0);
    }
    WriteBytes("A.BAK", MakeSpriteFile(0));
    PutInMemory(MakeSpriteFile(2));
    ASSERT_TRUE(SaveSpriteFile("A").Ok());
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
    EXPECT_EQ(ReadBytes("A.BAK"), MakeSpriteFile(0));
    EXPECT_EQ(OtherNames("A"), std::vector<std::string>{});
    // The link was replaced, not written through.
    EXPECT_FALSE(Exists("../NOWHERE.GRF"));
    struct stat info;
    ASSERT_EQ(::lstat("A.GRF", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
  }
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

TEST_F(SpriteFileTest, LinksUnderEitherNameAreReplacedNeverWrittenThrough) {
  std::filesystem::create_directory("elsewhere");
  WriteBytes("elsewhere/OLD", MakeSpriteFile(7));
  struct Case {
    const char* What;
    const char* GrfLink;   // A.GRF is a link to this, else a file
    const char* BakLink;   // A.BAK is a link to this, else absent
  } cases[] = {
      {"dangling backup link", nullptr, "elsewhere/MADE"},
      {"backup link to a file", nullptr, "elsewhere/OLD"},
      {"sprite file link to a file", "elsewhere/OLD", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const char* name : {"A.GRF", "A.BAK"}) std::filesystem::remove(name);
    const std::vector<uint8_t> current = c.GrfLink ? MakeSpriteFile(7) : MakeSpriteFile(1);
    if (c.GrfLink) {
      ASSERT_EQ(::symlink(c.GrfLink, "A.GRF"), 0);
    } else {
      WriteBytes("A.GRF", current);
    }
    if (c.BakLink) {
      ASSERT_EQ(::symlink(c.BakLink, "A.BAK"), 0);
    }
    PutInMemory(MakeSpriteFile(2));
    ASSERT_TRUE(SaveSpriteFile("A").Ok());
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
    EXPECT_EQ(ReadBytes("A.BAK"), current);
    for (const char* name : {"A.GRF", "A.BAK"}) {
      struct stat info;
      ASSERT_EQ(::lstat(name, &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    }
    // Nothing outside the folder was made or changed.
    EXPECT_FALSE(Exists("elsewhere/MADE"));
    EXPECT_EQ(ReadBytes("elsewhere/OLD"), MakeSpriteFile(7));
    EXPECT_EQ(OtherNames("A"), std::vector<std::string>{"elsewhere"});
  }
}

TEST_F(SpriteFileTest, LeftOversNobodyHoldsGoAndOthersStay) {
  // Another process holds its temporary file until told to end.
  const std::string held = "A.$$$.77.0000cafe";
  WriteBytes(held, MakeSpriteFile(3));
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(toChild[1]);
    const char ready = HoldTemporaryFile(held) == FileOk ? 'y' : 'n';
    char end = 0;
    if (::write(toParent[1], &ready, 1) != 1 || ::read(toChild[0], &end, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(toChild[0]);
  char ready = 0;
  ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  // The process ids in the names say nothing: any of them may be a live process
  // elsewhere. Unheld and old enough is what counts.
  const std::string unheld = "A.$$$." + std::to_string(::getpid()) + ".0000beef";
  const std::string unheldOther = "A.$$$.1.00c0ffee";
  const std::string otherBase = "B.$$$.12345.00c0ffee";
  // A left-over may hold a whole sprite file; the menu still never lists it.
  for (const std::string& name : {unheld, unheldOther, otherBase}) WriteBytes(name, MakeSpriteFile(3));
  WriteBytes("A.$$$", {1});   // a temporary name with no process: no save's own
  PutInMemory(MakeSpriteFile(2));
  // Fresh ones may be about to be held: they stay.
  ASSERT_TRUE(SaveSpriteFile("A").Ok());
  std::vector<std::string> all{held, unheld, unheldOther, otherBase};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(OtherNames("A"), all);
  // Once old enough, only the held one stays, and the other base's.
  SetLeftoverAge(0);
  PutInMemory(MakeSpriteFile(4));
  const bool saved = SaveSpriteFile("A").Ok();
  SetLeftoverAge(LeftoverAge);
  ASSERT_TRUE(saved);
  EXPECT_EQ(OtherNames("A"), (std::vector<std::string>{held, otherBase}));
  ::close(toChild[1]);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ScanSpriteFiles();
  ASSERT_EQ(SpriteFileCount, 1);
  EXPECT_EQ(SpriteFileList[1], "A");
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
  struct stat info;
  ASSERT_EQ(::stat("A.BAK", &info), 0);
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_EQ(OtherNames("A"), std::vector<std::string>{});
}

TEST_F(SpriteFileTest, ANameThatIsNoFileAndAGoneFolderAreSaidSo) {
  PutInMemory(MakeSpriteFile(2));
  // A list entry struck out by the catalogue starts with a 0 byte.
  EXPECT_EQ(SaveSpriteFile(std::string(1, '\0') + "AD").Failure, SaveFailure::NoFileName);
  EXPECT_TRUE(FolderNames().empty());
  std::filesystem::remove(std::filesystem::current_path());
  const SaveResult result = SaveSpriteFile("A");
  EXPECT_EQ(result.Failure, SaveFailure::FolderGone);
  EXPECT_FALSE(result.Ok());
}

// The process ends between any two steps of a save (before the k-th call of a
// file service, for every k), with and without hard links: each time, A.GRF is
// the whole old or new file and A.BAK the whole old backup or the old file.
int CallsLeft = 0;
void EndProcessWhenCountedOut(FileService) {
  if (CallsLeft-- == 0) ::_exit(0);
}

TEST_F(SpriteFileTest, AnEndAtAnyStepLeavesBothNamesWhole) {
  for (bool links : {true, false}) {
    int outcomes[2][2] = {};   // [new file in place][backup is the old file]
    int k = 0;
    for (;; k++) {
      SCOPED_TRACE(std::string(links ? "links" : "copies") + ", ending before call " + std::to_string(k));
      for (const std::string& name : FolderNames()) std::filesystem::remove(name);
      WriteBytes("A.GRF", MakeSpriteFile(1));
      WriteBytes("A.BAK", MakeSpriteFile(0));
      PutInMemory(MakeSpriteFile(2));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (!links) InjectFileFailure(FileService::Link, ErrorAccessDenied, 0, 1000);
        CallsLeft = k;
        WatchFileServices(EndProcessWhenCountedOut);
        ::_exit(SaveSpriteFile("A").Ok() ? 3 : 4);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const std::vector<uint8_t> grf = ReadBytes("A.GRF");
      const std::vector<uint8_t> bak = ReadBytes("A.BAK");
      ASSERT_TRUE(grf == MakeSpriteFile(1) || grf == MakeSpriteFile(2));
      ASSERT_TRUE(bak == MakeSpriteFile(0) || bak == MakeSpriteFile(1));
      outcomes[grf == MakeSpriteFile(2)][bak == MakeSpriteFile(1)]++;
      if (WEXITSTATUS(status) == 3) {
        // The save ran to its end: the rotation is complete.
        EXPECT_EQ(grf, MakeSpriteFile(2));
        EXPECT_EQ(bak, MakeSpriteFile(1));
        break;
      }
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed";
    }
    // The steps were reached: before the new file, between the renames, after.
    EXPECT_GT(k, 10);
    EXPECT_GT(outcomes[0][0], 0);
    EXPECT_GT(outcomes[1][0], 0);
    EXPECT_GT(outcomes[1][1], 0);
  }
}

// Two processes save the same file again and again while a third reads both names:
// every read finds a whole version, and every save succeeds.
TEST_F(SpriteFileTest, ConcurrentSavesNeverMixVersions) {
  constexpr int Writers = 2;
  constexpr int SavesEach = 150;
  // Writer w saves seeds 20 + 2w and 21 + 2w in turn; the files start as seed 1.
  std::vector<std::vector<uint8_t>> versions;
  for (int seed : {1, 20, 21, 22, 23}) versions.push_back(MakeSpriteFile(seed));
  WriteBytes("C.GRF", MakeSpriteFile(1));
  WriteBytes("C.BAK", MakeSpriteFile(1));
  pid_t writers[Writers];
  for (int w = 0; w < Writers; w++) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failed = 0;
      for (int i = 0; i < SavesEach; i++) {
        PutInMemory(MakeSpriteFile(20 + 2 * w + i % 2));
        if (!SaveSpriteFile("C").Ok()) failed++;
      }
      ::_exit(failed > 0 ? 1 : 0);
    }
  }
  auto known = [&](const std::vector<uint8_t>& bytes) {
    for (const auto& v : versions)
      if (bytes == v) return true;
    return false;
  };
  int reads = 0;
  int mixed = 0;
  int running = Writers;
  while (running > 0) {
    for (const char* name : {"C.GRF", "C.BAK"}) {
      reads++;
      if (!known(ReadBytes(name))) mixed++;
    }
    running = 0;
    for (pid_t& writer : writers) {
      int status = 0;
      if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
        writer = 0;
      }
      if (writer > 0) running++;
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_TRUE(known(ReadBytes("C.GRF")));
  EXPECT_TRUE(known(ReadBytes("C.BAK")));
  EXPECT_EQ(OtherNames("C"), std::vector<std::string>{});
}

}   // namespace
