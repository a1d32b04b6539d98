// The file services where only POSIX systems can show them: pipes and folders
// refused, permission bits, symbolic links followed or replaced, names that differ
// in letter case, and a folder removed while in use.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "machine/file_services.h"
#include "support/file_helpers.h"
#include "support/plain_permissions.h"

namespace {

class PosixFileServicesTest : public ::testing::Test {
 protected:
  WorkFolder Folder;
};

TEST_F(PosixFileServicesTest, OpenOpensOnlyExistingOrdinaryFiles) {
  std::filesystem::create_directory("DIR.GRF");
  ASSERT_EQ(::mkfifo("PIPE.GRF", 0666), 0);
  struct Case {
    const char* Name;
    int Expected;
  } cases[] = {
      {"MISSING.GRF", ErrorFileNotFound},
      {"DIR.GRF", ErrorAccessDenied},
      // A pipe would block the reader for ever; it is refused at once.
      {"PIPE.GRF", ErrorAccessDenied},
  };
  for (const Case& c : cases) {
    FileHandle handle = 1234;
    EXPECT_EQ(OpenFile(c.Name, &handle), c.Expected) << c.Name;
    EXPECT_EQ(handle, NoFile) << c.Name;
    EXPECT_EQ(CreateFile(c.Name, &handle) == FileOk, c.Expected == ErrorFileNotFound) << c.Name;
    if (handle != NoFile) CloseFile(handle);
  }
  EXPECT_TRUE(std::filesystem::is_directory("DIR.GRF"));
}

// A temporary file that another process's clean-up keeps locked longer than a
// holder waits is given up, and removed: nothing is left standing for minutes.
TEST_F(PosixFileServicesTest, ATemporaryFileThatCannotBeHeldInTimeIsRemoved) {
  const std::string name = TemporaryName("A.$$$.");
  WriteBytes(name, {1});
  const int cleaner = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(cleaner, 0);
  ASSERT_EQ(::flock(cleaner, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(HoldTemporaryFile(name), ErrorFileNotFound);
  ::close(cleaner);
  EXPECT_FALSE(std::filesystem::exists(name));
  ReleaseTemporaryFiles();
}

TEST_F(PosixFileServicesTest, ReadOnlyFileOpensToReadButNotToWrite) {
  WriteBytes("RO.GRF", {1, 2, 3});
  ASSERT_EQ(::chmod("RO.GRF", 0444), 0);
  PlainPermissions plain;
  if (!PlainPermissions::RefusesWriting("RO.GRF")) GTEST_SKIP() << "RO.GRF stays writable here";
  FileHandle handle = NoFile;
  EXPECT_EQ(OpenFile("RO.GRF", &handle), ErrorAccessDenied);
  EXPECT_EQ(handle, NoFile);
  ASSERT_EQ(OpenFileToRead("RO.GRF", &handle), FileOk);
  uint8_t bytes[4] = {};
  size_t got = 0;
  EXPECT_EQ(ReadFile(handle, bytes, sizeof bytes, &got), FileOk);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_NE(WriteFile(handle, bytes, 1), FileOk) << "a handle to read writes nothing";
  CloseFile(handle);
  EXPECT_EQ(ReadBytes("RO.GRF"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PosixFileServicesTest, CreateNewFileNeverTakesANameThatIsALink) {
  WriteBytes("A.GRF", {1, 2});
  ASSERT_EQ(::symlink("NOWHERE", "DANGLING"), 0);
  ASSERT_EQ(::symlink("A.GRF", "LINK"), 0);
  for (const char* name : {"DANGLING", "LINK"}) {
    FileHandle handle = 1234;
    EXPECT_EQ(CreateNewFile(name, &handle), ErrorFileExists) << name;
    EXPECT_EQ(handle, NoFile) << name;
  }
  // Nothing was created through the dangling link, and the file is as it was.
  EXPECT_FALSE(Exists("NOWHERE"));
  EXPECT_EQ(ReadBytes("A.GRF"), (std::vector<uint8_t>{1, 2}));
}

TEST_F(PosixFileServicesTest, LinksAreFollowedAndReplacedNeverWrittenThrough) {
  WriteBytes("TARGET", {7});
  ASSERT_EQ(::symlink("TARGET", "A.GRF"), 0);
  ASSERT_EQ(::symlink("NOWHERE", "A.BAK"), 0);
  EXPECT_EQ(LookUpName("A.GRF"), NameKind::Present);
  EXPECT_EQ(LookUpName("A.BAK"), NameKind::DanglingLink);
  EXPECT_EQ(LookUpName("NONE"), NameKind::Missing);
  // A link to a symbolic link names the file it leads to.
  ASSERT_EQ(LinkFile("A.GRF", "SECOND"), FileOk);
  struct stat info;
  ASSERT_EQ(::lstat("SECOND", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_nlink, 2u);
  // Replacing takes the link's place; neither target is touched or made.
  WriteBytes("NEW", {8});
  EXPECT_EQ(ReplaceFile("NEW", "A.BAK"), FileOk);
  EXPECT_FALSE(Exists("NOWHERE"));
  ASSERT_EQ(::lstat("A.BAK", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  WriteBytes("NEW", {9});
  EXPECT_EQ(ReplaceFile("NEW", "A.GRF"), FileOk);
  EXPECT_EQ(ReadBytes("TARGET"), std::vector<uint8_t>{7});
  EXPECT_EQ(ReadBytes("A.GRF"), std::vector<uint8_t>{9});
  EXPECT_EQ(FlushFolder(), FileOk);
}

TEST_F(PosixFileServicesTest, AGoneFolderIsSeenAsGone) {
  EXPECT_FALSE(CurrentFolderIsGone());
  std::filesystem::remove(std::filesystem::current_path());
  EXPECT_TRUE(CurrentFolderIsGone());
  FileHandle handle = NoFile;
  EXPECT_EQ(CreateNewFile("A.GRF", &handle), ErrorFileNotFound);
}

TEST_F(PosixFileServicesTest, CurrentFolderPathIsTheWholeNameHoweverLongAndEmptyOnceTheFolderIsGone) {
  EXPECT_EQ(CurrentFolderPath(), std::filesystem::current_path().string());
  // Deeper than a first guess at its length: 4 levels of 100 letters.
  const std::filesystem::path deep = std::filesystem::path(std::string(100, 'd')) / std::string(100, 'e') /
                                     std::string(100, 'f') / std::string(100, 'g');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  const std::string expected = std::filesystem::current_path().string();
  EXPECT_GT(expected.size(), 400u);
  EXPECT_EQ(CurrentFolderPath(), expected);
  std::filesystem::remove(std::filesystem::current_path());
  EXPECT_EQ(CurrentFolderPath(), "");
}

// Names that differ in letter case alone are two files here; a pipe is no file.
TEST_F(PosixFileServicesTest, SearchListsNamesInEveryCaseAndNoPipe) {
  for (const char* name : {"b.grf", "B.GRF", "A.GRF"}) WriteBytes(name, {0});
  ASSERT_EQ(::mkfifo("P.GRF", 0666), 0);
  std::vector<std::string> names;
  EXPECT_EQ(SearchFiles(&names), FileOk);
  EXPECT_EQ(names, (std::vector<std::string>{"A.GRF", "B.GRF", "b.grf"}));
}

}   // namespace
