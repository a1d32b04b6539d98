// Saves among hostile surroundings: a pipe under the file's name, a private file,
// and another saver in another PID namespace.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_fixture.h"
#include "support/file_helpers.h"
#include "support/test_platform.h"

namespace {

// The sprite file's fixture, with the file services' watcher and the leftover age
// put back after each case.
class SaveHazardsTest : public SpriteFileTest {
 protected:
  ~SaveHazardsTest() override {
    WatchFileServices(nullptr);
    SetLeftoverAge(LeftoverAge);
  }

  // The bank as file `seed` holds it, loaded through a file of its own.
  void LoadSeed(int seed) {
    WriteBytes("LOAD.GRF", MakeSpriteFile(seed));
    LoadSpriteFile("LOAD");
    std::remove("LOAD.GRF");
  }
};

// Runs `body` in a child process with a time limit; true when it ended in time
// with status 0.
template <typename Body>
bool EndsInTime(Body body, int seconds = 10) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(static_cast<unsigned>(seconds));
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) ADD_FAILURE() << "still waiting after " << seconds << " s";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SaveHazardsTest, APipeUnderTheFilesNameFailsEverySaveAtOnce) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  LoadSpriteFile("A");
  Palette[3].R ^= 1;
  // Another program has put a pipe where the file was.
  ASSERT_EQ(std::remove("A.GRF"), 0);
  ASSERT_EQ(::mkfifo("A.GRF", 0600), 0);
  EXPECT_TRUE(EndsInTime([] {
    const SaveResult first = SaveSpriteFile("A");
    const SaveResult second = SaveSpriteFile("A");
    return first.Failure == SaveFailure::AccessDenied && second.Failure == SaveFailure::AccessDenied;
  }));
  struct stat info;
  ASSERT_EQ(::lstat("A.GRF", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A group the test's user may give a file, other than its own; 0 when there is none.
gid_t AnotherGroup() {
  if (::geteuid() == 0) return ::getegid() == 4242 ? 4243 : 4242;
  gid_t groups[256];
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; i++)
    if (groups[i] != ::getegid()) return groups[i];
  return 0;
}

TEST_F(SaveHazardsTest, ASavedFileKeepsItsPermissionsAndGroup) {
  const gid_t group = AnotherGroup();
  if (group == 0) std::printf("no second group for this user: only the mode is checked\n");
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "backup as a link" : "backup as a copy");
    for (const char* name : {"A.GRF", "A.BAK"}) std::remove(name);
    WriteBytes("A.GRF", MakeSpriteFile(1));
    ASSERT_EQ(::chmod("A.GRF", 0600), 0);
    if (group != 0) {
      ASSERT_EQ(::chown("A.GRF", static_cast<uid_t>(-1), group), 0);
    }
    LoadSeed(2);
    if (!links) InjectFileFailure(FileService::Link, ErrorAccessDenied, 0, 100);
    ASSERT_TRUE(SaveSpriteFile("A").Ok());
    ClearFileFailures();
    EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
    for (const char* name : {"A.GRF", "A.BAK"}) {
      struct stat info;
      ASSERT_EQ(::stat(name, &info), 0) << name;
      EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
      if (group != 0) {
        EXPECT_EQ(info.st_gid, group) << name;
      }
    }
  }
  // A new file takes the usual permissions: 0666 less the umask.
  const mode_t old = ::umask(027);
  LoadSeed(3);
  const bool saved = SaveSpriteFile("NEW").Ok();
  ::umask(old);
  ASSERT_TRUE(saved);
  struct stat info;
  ASSERT_EQ(::stat("NEW.GRF", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Puts the calling process into a new PID namespace (its next child is the first
// process there); false where the machine does not allow it.
bool EnterNewPidNamespace() {
  if (::unshare(CLONE_NEWPID) == 0) return true;
  return ::unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0;
}

constexpr int NoNamespace = 77;
int OtherSaverStatus = -1;

// At the first rename of the save under test, when its new file is written and
// held: a whole save of the same file by a process in another PID namespace, to
// whom this process's id means nothing (or somebody else).
void SaveFromAnotherNamespace(FileService service) {
  if (service != FileService::Rename || OtherSaverStatus != -1) return;
  OtherSaverStatus = -2;
  const pid_t child = ::fork();
  if (child == 0) {
    WatchFileServices(nullptr);
    if (!EnterNewPidNamespace()) ::_exit(NoNamespace);
    const pid_t inside = ::fork();
    if (inside == 0) {
      Palette[7].G ^= 1;   // a bank of its own
      ::_exit(SaveSpriteFile("A").Ok() ? 0 : 1);
    }
    int status = 0;
    ::_exit(inside > 0 && ::waitpid(inside, &status, 0) == inside && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
  }
  int status = 0;
  OtherSaverStatus = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST_F(SaveHazardsTest, ASaverInAnotherPidNamespaceLeavesARunningSaveAlone) {
  WriteBytes("A.GRF", MakeSpriteFile(1));
  LoadSeed(2);
  // However old the files look, only being held keeps them.
  SetLeftoverAge(0);
  OtherSaverStatus = -1;
  WatchFileServices(SaveFromAnotherNamespace);
  const SaveResult result = SaveSpriteFile("A");
  WatchFileServices(nullptr);
  if (OtherSaverStatus == NoNamespace) GTEST_SKIP() << "this machine allows no new PID namespace (unshare)";
  EXPECT_EQ(OtherSaverStatus, 0) << "the other save failed";
  EXPECT_TRUE(result.Ok()) << "the running save lost its files";
  EXPECT_EQ(ReadBytes("A.GRF"), MakeSpriteFile(2));
}

}   // namespace
