// The file services on every system (this file is also built into the Windows
// tests): DOS error codes, creating without taking a name, renames, temporary names,
// directory search in byte order, and failures injected without touching the disk.
// What only POSIX systems have (pipes, symbolic links, permission bits, a folder
// removed while in use) is in file_services_posix_test.cpp.

#include "machine/file_services.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>

#include "support/file_helpers.h"

namespace {

#ifdef _WIN32
// Gives the tests the number they expect inside temporary names; each system has its own call for
// it.
int ProcessId() { return _getpid(); }
#else
int ProcessId() { return static_cast<int>(::getpid()); }
#endif

class FileServicesTest : public ::testing::Test {
 protected:
  // The tests name their files without a path and count on this member to provide an empty current
  // folder for each of them. Without it they would write into whatever folder the program was
  // started in.
  WorkFolder Folder;
};

TEST_F(FileServicesTest, CreatedFileReadsBackWhatWasWritten) {
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateFile("A.GRF", &handle), FileOk);
  ASSERT_NE(handle, NoFile);
  // The 0 in the middle and the 255 show that the bytes are taken by count, not as text that ends
  // at a zero.
  const uint8_t bytes[] = {'V', 'A', 'S', 'K', 0, 255, 7};
  EXPECT_EQ(WriteFile(handle, bytes, sizeof bytes), FileOk);
  EXPECT_EQ(FlushFile(handle), FileOk);
  EXPECT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(ReadBytes("A.GRF"), std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));

  ASSERT_EQ(OpenFile("A.GRF", &handle), FileOk);
  uint8_t back[16] = {};
  // Starts at a wrong value, so the test notices if the read leaves the count unset.
  size_t got = 99;
  // Asking for more than the file holds is not an error: the count tells.
  EXPECT_EQ(ReadFile(handle, back, sizeof back, &got), FileOk);
  EXPECT_EQ(got, sizeof bytes);
  EXPECT_EQ(std::vector<uint8_t>(back, back + got), ReadBytes("A.GRF"));
  // The second read begins where the first one stopped. At the end of the file it reports success
  // with a count of 0, which is how a reader learns that nothing is left.
  EXPECT_EQ(ReadFile(handle, back, sizeof back, &got), FileOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(handle), FileOk);
}

TEST_F(FileServicesTest, CreateCutsAnExistingFile) {
  WriteBytes("A.GRF", std::vector<uint8_t>(100, 9));
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateFile("A.GRF", &handle), FileOk);
  EXPECT_EQ(CloseFile(handle), FileOk);
  // Nothing was written, so the 100 bytes went when the file was created, not when new content
  // replaced them.
  EXPECT_EQ(std::filesystem::file_size("A.GRF"), 0u);
}

// The steps build on each other. A.GRF (1) becomes C.GRF and gets the second name C.BAK; then
// B.GRF (2) takes over the name C.GRF. The order is that of a save that keeps a backup: link the
// old file to the backup name, then replace it.
TEST_F(FileServicesTest, DeleteRenameLinkAndReplace) {
  WriteBytes("A.GRF", {1});
  WriteBytes("B.GRF", {2});
  EXPECT_EQ(DeleteFile("NONE.GRF"), ErrorFileNotFound);

  // Rename refuses a name that exists and leaves both files alone.
  EXPECT_EQ(RenameFile("A.GRF", "B.GRF"), ErrorAccessDenied);
  EXPECT_EQ(ReadBytes("A.GRF"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadBytes("B.GRF"), std::vector<uint8_t>{2});
  EXPECT_EQ(RenameFile("NONE.GRF", "C.GRF"), ErrorFileNotFound);
  EXPECT_EQ(RenameFile("A.GRF", "C.GRF"), FileOk);
  EXPECT_FALSE(Exists("A.GRF"));
  EXPECT_EQ(ReadBytes("C.GRF"), std::vector<uint8_t>{1});

  // A link is a second name: both stay, both read the same.
  EXPECT_EQ(LinkFile("C.GRF", "B.GRF"), ErrorAccessDenied);
  EXPECT_EQ(LinkFile("C.GRF", "C.BAK"), FileOk);
  EXPECT_EQ(ReadBytes("C.BAK"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadBytes("C.GRF"), std::vector<uint8_t>{1});

  // Replace takes over an existing name in one step.
  EXPECT_EQ(ReplaceFile("B.GRF", "C.GRF"), FileOk);
  EXPECT_FALSE(Exists("B.GRF"));
  EXPECT_EQ(ReadBytes("C.GRF"), std::vector<uint8_t>{2});
  // The backup still reads 1 because replacing gives the name to another file. Had the new bytes
  // been written into the old file, both of its names would now read 2.
  EXPECT_EQ(ReadBytes("C.BAK"), std::vector<uint8_t>{1});
  // Also when both names already stand for one file (as after another save's link).
  EXPECT_EQ(LinkFile("C.GRF", "C.TMP"), FileOk);
  // The POSIX rename call does nothing and reports success when both names already belong to one
  // file, which would leave C.TMP lying about. The service has to remove the extra name in that
  // case as well.
  EXPECT_EQ(ReplaceFile("C.TMP", "C.GRF"), FileOk);
  EXPECT_FALSE(Exists("C.TMP"));
  EXPECT_EQ(ReadBytes("C.GRF"), std::vector<uint8_t>{2});
  EXPECT_EQ(DeleteFile("C.BAK"), FileOk);
  EXPECT_FALSE(Exists("C.BAK"));
}

TEST_F(FileServicesTest, CreateNewFileNeverTakesAnExistingName) {
  WriteBytes("A.GRF", {1, 2});
  std::filesystem::create_directory("D");
  // A folder occupies a name just as a file does, so both must give the same error.
  for (const char* name : {"A.GRF", "D"}) {
    // The odd starting value shows that a failed call sets the handle to NoFile itself; a caller
    // may then test the handle without looking at the error code.
    FileHandle handle = 1234;
    EXPECT_EQ(CreateNewFile(name, &handle), ErrorFileExists) << name;
    EXPECT_EQ(handle, NoFile) << name;
  }
  EXPECT_EQ(ReadBytes("A.GRF"), (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(std::filesystem::is_directory("D"));
  FileHandle handle = NoFile;
  ASSERT_EQ(CreateNewFile("B.GRF", &handle), FileOk);
  EXPECT_EQ(WriteFile(handle, "x", 1), FileOk);
  EXPECT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(ReadBytes("B.GRF"), std::vector<uint8_t>{'x'});
}

TEST_F(FileServicesTest, TemporaryNamesAreFreshAndLeftOversAreThoseNobodyHolds) {
  const std::string a = TemporaryName("A.$$$.");
  const std::string b = TemporaryName("A.$$$.");
  EXPECT_NE(a, b);
  // The prefix, the process id in decimal, a dot and 8 lowercase hex digits.
  for (const std::string& name : {a, b}) {
    const std::string head = "A.$$$." + std::to_string(ProcessId()) + ".";
    EXPECT_EQ(name.rfind(head, 0), 0u) << name;
    EXPECT_EQ(name.size(), head.size() + 8) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", head.size()), std::string::npos) << name;
  }
  const std::string other = "A.$$$.1.0badf00d";   // a process id that runs here, or not
  // The badly formed names are created as files too, so that they are later turned down for their
  // form and not just because no such file exists.
  for (const std::string& name :
       {a, b, other, std::string("A.$$$."), std::string("A.$$$.12x.1"), std::string("A.$$$.123."),
        std::string("A.$$$.123.xyz"), std::string("B.$$$.5.1"), std::string("A.GRF")})
    WriteBytes(name, {1});
  ASSERT_EQ(HoldTemporaryFile(a), FileOk);
  EXPECT_EQ(HoldTemporaryFile("A.$$$.9.00000000"), ErrorFileNotFound);   // gone before it was held
  // Fresh files may be about to be held by whoever made them.
  EXPECT_FALSE(TemporaryNameIsLeftOver("A.$$$.", b));
  // With the age limit at 0 a file no longer counts as fresh, so the cases below are decided by
  // the name and by who holds the file. This is why b, refused a moment ago, is now left over.
  SetLeftoverAge(0);
  struct Case {
    std::string Name;
    bool LeftOver;
  } cases[] = {
      {a, false},                    // held
      {b, true},                     // this process's own, not held
      {other, true},                 // whoever's, not held
      {"A.$$$.2.00000001", false},   // no such file
      {"A.$$$.", false},
      {"A.$$$.12x.1", false},
      {"A.$$$.123.", false},
      {"A.$$$.123.xyz", false},
      {"B.$$$.5.1", false},   // another base's
      {"A.GRF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TemporaryNameIsLeftOver("A.$$$.", c.Name), c.LeftOver) << c.Name;
  ReleaseTemporaryFiles();
  // The same file was refused while it was held; only the release has changed since.
  EXPECT_TRUE(TemporaryNameIsLeftOver("A.$$$.", a));
  // The limit outlives this test, so the usual value is put back for those that follow.
  SetLeftoverAge(LeftoverAge);
}

// The files are made out of order to show that the service sorts them. Byte order puts capitals
// before the underscore and that before small letters: Z is 90, _ is 95 and c is 99. A folder is
// left out even when its name ends in .GRF.
TEST_F(FileServicesTest, SearchListsOrdinaryFilesInByteOrder) {
  for (const char* name : {"c.grf", "B.GRF", "A.GRF", "_X.GRF", "Z", "A.BAK"}) WriteBytes(name, {0});
  std::filesystem::create_directory("D.GRF");
  // The list starts with an entry that must be gone afterwards: a search replaces the content and
  // does not add to it.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(SearchFiles(&names), FileOk);
  const std::vector<std::string> expected{"A.BAK", "A.GRF", "B.GRF", "Z", "_X.GRF", "c.grf"};
  EXPECT_EQ(names, expected);
}

TEST_F(FileServicesTest, SearchOfAnEmptyFolderFindsNothing) {
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(SearchFiles(&names), FileOk);
  EXPECT_TRUE(names.empty());
}

TEST_F(FileServicesTest, ParseFileServiceKnowsEveryWord) {
  struct Case {
    const char* Word;
    FileService Service;
  } cases[] = {
      {"open", FileService::Open},
      {"create", FileService::Create},
      {"read", FileService::Read},
      {"write", FileService::Write},
      {"flush", FileService::Flush},
      {"close", FileService::Close},
      {"delete", FileService::Delete},
      {"rename", FileService::Rename},
      {"search", FileService::Search},
      {"link", FileService::Link},
      {"flushfolder", FileService::FolderFlush},
  };
  for (const Case& c : cases) {
    // Starts from a service other than the expected one. Otherwise a call that returned true
    // without setting anything would pass for that word.
    FileService service = FileService::Search;
    if (c.Service == FileService::Search) service = FileService::Open;
    EXPECT_TRUE(ParseFileService(c.Word, &service)) << c.Word;
    EXPECT_EQ(service, c.Service) << c.Word;
  }
  FileService service = FileService::Open;
  // A word must match exactly: capitals, a trailing blank and an extra letter are all refused.
  for (const char* word : {"", "OPEN", "unlink", "open ", "links"}) {
    EXPECT_FALSE(ParseFileService(word, &service)) << word;
  }
}

// Runs one call of the service against real files and returns its code.
int CallService(FileService service) {
  FileHandle handle = NoFile;
  size_t got = 0;
  uint8_t byte = 0;
  int code = FileOk;
  // Each case calls the service under test exactly once. The injection test counts these calls, so
  // a second call here would shift the results it expects.
  switch (service) {
    case FileService::Open: code = OpenFile("A.GRF", &handle); break;
    case FileService::Create: code = CreateFile("NEW.GRF", &handle); break;
    case FileService::Read:
      // -1 marks a failed preparation, so that it is not mistaken for a code from the service that
      // was to be tested.
      if (OpenFile("A.GRF", &handle) != FileOk) return -1;
      code = ReadFile(handle, &byte, 1, &got);
      break;
    case FileService::Write:
      if (OpenFile("A.GRF", &handle) != FileOk) return -1;
      code = WriteFile(handle, &byte, 1);
      break;
    case FileService::Flush:
      if (OpenFile("A.GRF", &handle) != FileOk) return -1;
      code = FlushFile(handle);
      break;
    case FileService::Close:
      if (OpenFile("A.GRF", &handle) != FileOk) return -1;
      // Returns at once, because the shared ending would close the same handle again and use up
      // another turn of an injected close failure.
      return CloseFile(handle);
    case FileService::Delete: WriteBytes("GONE.GRF", {0}); return DeleteFile("GONE.GRF");
    case FileService::Rename:
      WriteBytes("OLD.GRF", {0});
      code = RenameFile("OLD.GRF", "MOVED.GRF");
      // Only one of the two names exists, depending on whether the rename was made to fail.
      // Removing both lets the next call start afresh, since a rename refuses a target that
      // exists.
      DeleteFile("OLD.GRF");
      DeleteFile("MOVED.GRF");
      return code;
    case FileService::Search: {
      std::vector<std::string> names;
      return SearchFiles(&names);
    }
    case FileService::Link:
      code = LinkFile("A.GRF", "LINKED.GRF");
      // The link has to go again, or the next call would fail because the name is taken and not
      // because of an injected error.
      DeleteFile("LINKED.GRF");
      return code;
    case FileService::FolderFlush: return FlushFolder();
  }
  if (handle != NoFile) CloseFile(handle);
  return code;
}

// Injecting with 2 and 3 means: let two calls pass, then fail three. Of the six calls, 1 and 2
// succeed, 3 to 5 return the error and 6 succeeds again, with no clearing in between.
TEST_F(FileServicesTest, InjectedFailureSkipsThenFailsThenPasses) {
  for (FileService service : {FileService::Open, FileService::Create, FileService::Read, FileService::Write,
                              FileService::Flush, FileService::Close, FileService::Delete, FileService::Rename,
                              FileService::Search, FileService::Link, FileService::FolderFlush}) {
    // Adds the service's number to a failure message, as the same check runs for all eleven
    // services.
    SCOPED_TRACE(static_cast<int>(service));
    // Puts the content back for every service, since the write case changes the first byte of this
    // file.
    WriteBytes("A.GRF", {1, 2, 3});
    InjectFileFailure(service, ErrorDiskFull, 2, 3);
    std::vector<int> codes;
    for (int call = 1; call <= 6; call++) codes.push_back(CallService(service));
    const std::vector<int> expected{FileOk, FileOk, ErrorDiskFull, ErrorDiskFull, ErrorDiskFull, FileOk};
    EXPECT_EQ(codes, expected);
  }
}

TEST_F(FileServicesTest, InjectedFailuresTouchNothing) {
  WriteBytes("A.GRF", {1, 2, 3});
  FileHandle handle = NoFile;
  ASSERT_EQ(OpenFile("A.GRF", &handle), FileOk);
  InjectFileFailure(FileService::Write, ErrorDiskFull);
  const uint8_t bytes[] = {7, 7};
  EXPECT_EQ(WriteFile(handle, bytes, 2), ErrorDiskFull);
  InjectFileFailure(FileService::Read, ErrorAccessDenied);
  uint8_t back[3] = {};
  size_t got = 99;
  EXPECT_EQ(ReadFile(handle, back, 3, &got), ErrorAccessDenied);
  // A failed read must also report 0 bytes, or a caller would take the old 99 for data it had
  // received.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(handle), FileOk);
  EXPECT_EQ(ReadBytes("A.GRF"), (std::vector<uint8_t>{1, 2, 3}));

  InjectFileFailure(FileService::Open, ErrorAccessDenied);
  handle = 1234;
  EXPECT_EQ(OpenFile("A.GRF", &handle), ErrorAccessDenied);
  EXPECT_EQ(handle, NoFile);
  InjectFileFailure(FileService::Create, ErrorAccessDenied);
  EXPECT_EQ(CreateFile("A.GRF", &handle), ErrorAccessDenied);
  // Creating would have cut this file to nothing, so its unchanged bytes show that the injected
  // error came before the disk was touched.
  EXPECT_EQ(ReadBytes("A.GRF"), (std::vector<uint8_t>{1, 2, 3}));
  InjectFileFailure(FileService::Delete, ErrorAccessDenied);
  EXPECT_EQ(DeleteFile("A.GRF"), ErrorAccessDenied);
  EXPECT_TRUE(Exists("A.GRF"));
  // Linking and replacing count as renames.
  InjectFileFailure(FileService::Rename, ErrorAccessDenied, 0, 2);
  EXPECT_EQ(LinkFile("A.GRF", "A.BAK"), ErrorAccessDenied);
  EXPECT_EQ(ReplaceFile("A.GRF", "B.GRF"), ErrorAccessDenied);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"A.GRF"});
  // A link refused as a link takes no rename's turn; exclusive create is a create.
  InjectFileFailure(FileService::Link, ErrorAccessDenied, 0, 1);
  // One rename may pass and the next fails. The first LinkFile is refused by the link failure and
  // uses no turn here, the second succeeds and uses the passing one, and ReplaceFile then meets
  // the disk error. Had the refused link counted, the second LinkFile would have failed instead.
  InjectFileFailure(FileService::Rename, ErrorDiskFull, 1, 1);
  EXPECT_EQ(LinkFile("A.GRF", "A.BAK"), ErrorAccessDenied);
  EXPECT_EQ(LinkFile("A.GRF", "A.BAK"), FileOk);
  EXPECT_EQ(ReplaceFile("A.BAK", "B.GRF"), ErrorDiskFull);
  InjectFileFailure(FileService::Create, ErrorAccessDenied);
  EXPECT_EQ(CreateNewFile("C.GRF", &handle), ErrorAccessDenied);
  // A.BAK comes from the one link that succeeded. B.GRF and C.GRF are absent, so neither refused
  // call left a file behind.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.BAK", "A.GRF"}));
}

TEST_F(FileServicesTest, TimesZeroAndClearEndInjection) {
  WriteBytes("A.GRF", {1});
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 0, 5);
  // Setting the same service again with a count of 0 cancels the five failures still waiting.
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 0, 0);
  EXPECT_EQ(CallService(FileService::Open), FileOk);
  InjectFileFailure(FileService::Open, ErrorAccessDenied, 0, 5);
  InjectFileFailure(FileService::Delete, ErrorAccessDenied, 0, 5);
  // One call ends the injection for all services, so both open and delete are tried after it.
  ClearFileFailures();
  EXPECT_EQ(CallService(FileService::Open), FileOk);
  EXPECT_EQ(CallService(FileService::Delete), FileOk);
}

}   // namespace
