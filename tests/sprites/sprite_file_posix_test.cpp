// The sprite file where only POSIX systems can show it: read-only files (permission
// bits), symbolic links under either name, a folder removed while in use, and other
// processes: one that holds its temporary file, one that ends at any step of a save,
// two that save at once. (On Windows a read-only file would belong here too, but
// wine run by root keeps root's rights and writes it all the same.)

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_fixture.h"
#include "support/file_helpers.h"
#include "support/plain_permissions.h"

namespace {

TEST_F(SpriteFileTest, ReadOnlyFileLoads) {
  const std::vector<uint8_t> file = MakeSpriteFile(12);
  WriteBytes("RO.GRF", file);
  ASSERT_EQ(::chmod("RO.GRF", 0444), 0);
  PlainPermissions plain;
  if (!PlainPermissions::RefusesWriting("RO.GRF")) GTEST_SKIP() << "RO.GRF stays writable here";
  LoadSpriteFile("RO");
  ExpectInMemory(file);
}

TEST_F(SpriteFileTest, ReadOnlySpriteFileIsNotReplaced) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  ASSERT_EQ(::chmod("A.GRF", 0444), 0);
  PlainPermissions plain;
  if (!PlainPermissions::RefusesWriting("A.GRF")) GTEST_SKIP() << "A.GRF stays writable here";
  PutInMemory(MakeSpriteFile(2));
  EXPECT_EQ(SaveSpriteFile("A").Failure, SaveFailure::AccessDenied);
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(1));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"A.GRF"});
}

TEST_F(SpriteFileTest, SaveOverADanglingLinkKeepsTheBackupAndReplacesTheLink) {
  ASSERT_EQ(::symlink("../NOWHERE.GRF", "A.GRF"), 0);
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

// (Windows refuses to remove a folder that a process works in.)
TEST_F(SpriteFileTest, AGoneFolderIsSaidSo) {
  PutInMemory(MakeSpriteFile(2));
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
