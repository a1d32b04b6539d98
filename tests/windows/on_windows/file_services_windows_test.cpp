// What only Windows has, run under wine: bytes kept as they are (no text mode),
// devices and folders refused, UTF-8 names through the wide-character calls in any
// letter case, the renames' rules, read-only files, and a save over a file another
// program holds that leaves both names as they were and nothing of its own behind.
// (What holds on every system is in the shared cases of tests/machine and
// tests/sprites, built into this suite too.) The work folders lie below names that
// are not ASCII: Spiele\Mods\Ä\日本 (tests/support/temp_folder_windows.cpp).

#include <gtest/gtest.h>
#include <windows.h>

// The system header's macros for its own CreateFile, DeleteFile, ReplaceFile.
#undef CreateFile
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/image_block.h"
#include "machine/file_services.h"
#include "machine/host_files.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "support/temp_folder.h"

namespace {

// UTF-8 text as a wide name, written independently of the code under test.
std::wstring Wide(const char8_t* text) {
  std::wstring wide;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes) {
    unsigned code = *bytes++;
    int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    code &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    while (more-- > 0) code = (code << 6) | (*bytes++ & 0x3F);
    wide += static_cast<wchar_t>(code);   // the names here are all in the first plane
  }
  return wide;
}

std::string Narrow(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::vector<uint8_t> ReadAll(const std::wstring& name) {
  std::vector<uint8_t> bytes;
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  uint8_t chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(file);
  return bytes;
}

void WriteAll(const std::wstring& name, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  CloseHandle(file);
}

std::vector<std::wstring> Names() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsFolder : public ::testing::Test {
 protected:
  WorkFolder Folder;
};

TEST_F(WindowsFolder, IsReachedThroughNamesThatAreNotAscii) {
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(here.filename().wstring(), Wide(u8"\u65E5\u672C"));
  EXPECT_EQ(here.parent_path().filename().wstring(), Wide(u8"\u00C4"));
  EXPECT_EQ(here.parent_path().parent_path().parent_path().filename().wstring(), L"Spiele");
}

// Every byte value, the text-mode ones (LF, CR, Ctrl+Z) among them.
std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; i++) bytes.push_back(static_cast<uint8_t>(i));
  for (int i = 0; i < 40; i++) bytes.push_back(i % 2 ? '\n' : 0x1A);
  return bytes;
}

TEST_F(WindowsFolder, BytesAreWrittenAndReadAsTheyAre) {
  const std::vector<uint8_t> bytes = AllBytes();
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateFile("A.GRF", &handle), FileOk);
  ASSERT_EQ(WriteFile(handle, bytes.data(), bytes.size()), FileOk);
  ASSERT_EQ(FlushFile(handle), FileOk);
  ASSERT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(ReadAll(L"A.GRF"), bytes);

  ASSERT_EQ(OpenFile("A.GRF", &handle), FileOk);
  std::vector<uint8_t> back(bytes.size() + 10);
  size_t got = 0;
  ASSERT_EQ(ReadFile(handle, back.data(), back.size(), &got), FileOk);
  EXPECT_EQ(got, bytes.size());
  back.resize(got);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(CloseFile(handle), FileOk);

  std::string text, error;
  ASSERT_TRUE(ReadOrdinaryFile("A.GRF", 1000, &text, &error)) << error;
  EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), bytes);
}

TEST_F(WindowsFolder, DevicesAndFoldersAreRefusedAndNothingIsMade) {
  ASSERT_TRUE(CreateDirectoryW(L"SUB.GRF", nullptr));
  const char* names[] = {"CON", "NUL", "nul.grf", "Con.GRF", "COM1", "LPT1.GRF", "AUX", "SUB.GRF"};
  for (const char* name : names) {
    FileHandle handle = NoFile;
    EXPECT_EQ(OpenFile(name, &handle), ErrorAccessDenied) << name;
    EXPECT_EQ(handle, NoFile) << name;
    EXPECT_EQ(CreateFile(name, &handle), ErrorAccessDenied) << name;
    EXPECT_EQ(handle, NoFile) << name;
    EXPECT_NE(CreateNewFile(name, &handle), FileOk) << name;
    EXPECT_FALSE(IsOrdinaryFile(name)) << name;
    std::string error;
    EXPECT_EQ(OpenOrdinaryFileToRead(name, &error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
    FILE* written = OpenOrdinaryFileToWrite(name, &error);
    EXPECT_EQ(written, nullptr) << name;
    if (written) std::fclose(written);
  }
  std::string error;
  EXPECT_EQ(OpenOrdinaryFileToRead("NUL", &error), nullptr);
  EXPECT_EQ(error, "is a device, not a file");
  EXPECT_EQ(OpenOrdinaryFileToRead("SUB.GRF", &error), nullptr);
  EXPECT_EQ(error, "is a folder, not a file");
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"SUB.GRF"});
  std::vector<std::string> listed;
  EXPECT_EQ(SearchFiles(&listed), FileOk);
  EXPECT_TRUE(listed.empty());
}

TEST_F(WindowsFolder, NamesAreUtf8AndAnyLetterCaseFindsTheFile) {
  const std::string name = Narrow(u8"\u00C4rger-\u65E5\u672C.GRF");
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateNewFile(name, &handle), FileOk);
  ASSERT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(Names(), std::vector<std::wstring>{Wide(u8"\u00C4rger-\u65E5\u672C.GRF")});
  std::vector<std::string> listed;
  ASSERT_EQ(SearchFiles(&listed), FileOk);
  EXPECT_EQ(listed, std::vector<std::string>{name});
  EXPECT_EQ(LookUpName(name), NameKind::Present);

  WriteAll(L"lower.grf", {1, 2, 3});
  ASSERT_EQ(OpenFile("LOWER.GRF", &handle), FileOk);
  EXPECT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(LookUpName("Lower.Grf"), NameKind::Present);
  EXPECT_EQ(LookUpName("MISSING.GRF"), NameKind::Missing);
  // Not UTF-8 at all: no such file, and nothing made.
  EXPECT_EQ(CreateNewFile("\xFF\xFE.GRF", &handle), ErrorFileNotFound);
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(WindowsFolder, RenameNeverReplacesReplaceDoesAndLinkAddsAName) {
  WriteAll(L"A", {1});
  WriteAll(L"B", {2});
  EXPECT_EQ(RenameFile("A", "B"), ErrorAccessDenied);
  EXPECT_EQ(ReadAll(L"A"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadAll(L"B"), std::vector<uint8_t>{2});
  EXPECT_EQ(LinkFile("A", "B"), ErrorAccessDenied);
  EXPECT_EQ(ReadAll(L"B"), std::vector<uint8_t>{2});
  EXPECT_EQ(LinkFile("A", "C"), FileOk);
  EXPECT_EQ(ReadAll(L"C"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReplaceFile("A", "B"), FileOk);
  EXPECT_EQ(ReadAll(L"B"), std::vector<uint8_t>{1});
  EXPECT_EQ(LookUpName("A"), NameKind::Missing);
  EXPECT_EQ(RenameFile("B", "D"), FileOk);
  EXPECT_EQ(DeleteFile("D"), FileOk);
  EXPECT_EQ(DeleteFile("D"), ErrorFileNotFound);
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"C"});
}

TEST_F(WindowsFolder, AHeldTemporaryFileIsNoLeftOverAndAReleasedOneOfOursIs) {
  const std::string name = TemporaryName("A$");
  EXPECT_FALSE(TemporaryNameIsLeftOver("A$", name));   // nothing there
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateNewFile(name, &handle), FileOk);
  ASSERT_EQ(CloseFile(handle), FileOk);
  ASSERT_EQ(HoldTemporaryFile(name), FileOk);
  EXPECT_FALSE(TemporaryNameIsLeftOver("A$", name));
  ReleaseTemporaryFiles();
  EXPECT_TRUE(TemporaryNameIsLeftOver("A$", name));
  EXPECT_EQ(DeleteFile(name), FileOk);
  ReleaseTemporaryFiles();
  EXPECT_FALSE(TemporaryNameIsLeftOver("B$", name));
  EXPECT_FALSE(TemporaryNameIsLeftOver("A$", "A$x.1234"));
  EXPECT_EQ(HoldTemporaryFile(name), ErrorFileNotFound);
}

// The bank the save writes: every pixel of sprite k is k + fill.
uint8_t Block[SpriteBlockBytes];
void FillBank(uint8_t fill) {
  SpriteBlock = Block;
  BindBankSlots();
  for (int k = 0; k < SpriteCount; k++) {
    SetImageHeader(SpriteBlock + SpriteImageBytes * k, SpriteWidth - 1, SpriteHeight - 1);
    std::memset(SpriteBlock + SpriteImageBytes * k + 4, static_cast<uint8_t>(k + fill), SpriteImageBytes - 4);
  }
}

// Windows refuses to write a file with the read-only attribute: it is read, never
// opened to be written, and a save over it fails and leaves it as it was. (Left out
// of the run under wine, tests/windows/CMakeLists.txt: wine run by root keeps root's
// rights and writes the file all the same.)
TEST_F(WindowsFolder, AReadOnlyFileIsReadButNeverWritten) {
  const std::vector<uint8_t> bytes = AllBytes();
  WriteAll(L"RO.GRF", bytes);
  ASSERT_TRUE(SetFileAttributesW(L"RO.GRF", FILE_ATTRIBUTE_READONLY));
  FileHandle handle = NoFile;
  const int code = OpenFile("RO.GRF", &handle);
  if (handle != NoFile) CloseFile(handle);   // an open file could not be removed at the end
  EXPECT_EQ(code, ErrorAccessDenied);
  ASSERT_EQ(OpenFileToRead("RO.GRF", &handle), FileOk);
  std::vector<uint8_t> back(bytes.size() + 10);
  size_t got = 0;
  EXPECT_EQ(ReadFile(handle, back.data(), back.size(), &got), FileOk);
  back.resize(got);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(CloseFile(handle), FileOk);
  FillBank(5);
  EXPECT_EQ(SaveSpriteFile("RO").Failure, SaveFailure::AccessDenied);
  EXPECT_EQ(ReadAll(L"RO.GRF"), bytes);
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"RO.GRF"});
  SetFileAttributesW(L"RO.GRF", FILE_ATTRIBUTE_NORMAL);   // so that the folder can be removed
}

// The file system finds a name in any letter case; the names a save leaves are
// those the catalogue found, letter for letter (the backup's extension in the case
// of the file's).
TEST_F(WindowsFolder, ASaveKeepsTheNameAsTheCatalogueFoundIt) {
  std::vector<uint8_t> good(21031, 0);
  std::memcpy(good.data(), "VASKSPR", 7);
  WriteAll(L"tiles.Grf", good);
  ScanSpriteFiles();
  ASSERT_EQ(SpriteFileCount, 1);
  EXPECT_EQ(SpriteFileList[1], "tiles");
  for (uint8_t fill : {5, 6}) {
    FillBank(fill);
    ASSERT_TRUE(SaveSpriteFile("tiles").Ok());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"tiles.Bak", L"tiles.Grf"}));
  }
  EXPECT_EQ(ReadAll(L"TILES.GRF").size(), 21031u);
}

TEST_F(WindowsFolder, AFileAnotherProgramHoldsIsNotReplacedAndNothingIsLeftBehind) {
  WriteAll(L"GAME.GRF", std::vector<uint8_t>(21031, 7));
  // The game keeps its file open and lets others read it, not delete or rename it.
  HANDLE held =
      CreateFileW(L"GAME.GRF", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FillBank(5);
  const SaveResult result = SaveSpriteFile("GAME");
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.Failure, SaveFailure::AccessDenied);
  CloseHandle(held);
  EXPECT_EQ(ReadAll(L"GAME.GRF"), std::vector<uint8_t>(21031, 7));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"GAME.GRF"});
  // Once the game lets go, the save goes through.
  EXPECT_TRUE(SaveSpriteFile("GAME").Ok());
  EXPECT_EQ(ReadAll(L"GAME.BAK"), std::vector<uint8_t>(21031, 7));
}

}   // namespace
