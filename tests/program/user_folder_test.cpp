/*
 * Checks where the user's own folder lies and what happens on entering it: the folder is made, the
 * installed samples are copied in once, and the process moves there. A marker file records that
 * the copying is done, so later entries leave the user's files alone. The tests build a samples
 * folder and a home under a temporary folder, enter through one helper, and then compare names,
 * bytes and the current folder. Some inject write failures or watch the order of the file
 * services.
 */
#include "program/user_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for one test.
class ScopedEnvironment {
 public:
  // The old value is copied into a string at once, because the pointer from getenv may no longer
  // hold it after setenv. An empty Old means the variable was not set.
  ScopedEnvironment(const char* name, std::optional<std::string> value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset is unset again and not left as an empty string, which would be a
  // different state.
  ~ScopedEnvironment() {
    if (Old) {
      ::setenv(Name, Old->c_str(), 1);
    } else {
      ::unsetenv(Name);
    }
  }
  // A copy would restore the variable a second time, perhaps after another object had set it.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* Name;
  std::optional<std::string> Old;
};

// Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
// .local/share under HOME, which is fixed here so that the expected paths are known.
TEST(UserFolderPathTest, FollowsTheXdgDataHomeRules) {
  struct Case {
    std::optional<std::string> DataHome;
    const char* Expected;
  };
  const Case cases[] = {
      {"/data/home", "/data/home/grfedit"},
      {std::nullopt, "/home/ada/.local/share/grfedit"},
      {"", "/home/ada/.local/share/grfedit"},
      {"relative/data", "/home/ada/.local/share/grfedit"},   // a relative one is ignored
  };
  ScopedEnvironment home("HOME", "/home/ada");
  for (const Case& c : cases) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.DataHome);
    EXPECT_EQ(UserFolderPath(), fs::path(c.Expected)) << c.DataHome.value_or("(unset)");
  }
}

// A folder of installed samples, a home for the user's folder, and the process in a
// folder of its own (restored at the end), so that entering can be seen.
class EnterUserFolderTest : public ::testing::Test {
 protected:
  // Each sample has bytes of its own, so a test can tell a copied file from one the user wrote.
  // One test calls this again by hand to install the samples late.
  void SetUp() override {
    fs::create_directories(Samples);
    WriteBytes((Samples / "HEROES.GRF").string(), {1, 2, 3});
    WriteBytes((Samples / "TILES.GRF").string(), {4, 5, 6});
    WriteBytes((Samples / "README").string(), {7});   // not a sprite file: never copied
    fs::create_directories(Samples / "EMPTY.GRF");    // not a file: never copied
  }

  // Error is cleared first, so a message found afterwards belongs to this call.
  bool Enter() {
    Error.clear();
    return EnterUserFolder(Folder, Samples, &Error);
  }

  // Sorted because a directory iterator gives no fixed order. The comparison is by bytes, so
  // capitals come before small letters and TILES.GRF before heroes.grf.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  WorkFolder Work;
  TempFolder Temp;
  // Samples and Folder are built from Temp, so Temp must stay declared above them.
  fs::path Samples = Temp / "share/grfedit/samples";
  fs::path Folder = Temp / "home/.local/share/grfedit";
  std::string Error;
  const std::string Marker = SamplesCopiedMarker;
};

TEST_F(EnterUserFolderTest, FirstUseMakesTheFolderCopiesTheSamplesAndEntersIt) {
  ASSERT_TRUE(Enter()) << Error;
  EXPECT_EQ(fs::current_path(), Folder);
  EXPECT_EQ(Names(), (std::vector<std::string>{Marker, "HEROES.GRF", "TILES.GRF"}));
  EXPECT_EQ(ReadBytes((Folder / "HEROES.GRF").string()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes((Folder / "TILES.GRF").string()), (std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(EnterUserFolderTest, NeverReplacesTheUsersFilesInAnyLetterCase) {
  fs::create_directories(Folder);
  WriteBytes((Folder / "heroes.grf").string(), {9});
  WriteBytes((Folder / "TILES.GRF").string(), {8, 8});
  ASSERT_TRUE(Enter()) << Error;
  // The user's heroes.grf keeps HEROES.GRF from being copied beside it, though the file system may
  // allow both. The marker is written even when no sample had to be copied.
  EXPECT_EQ(Names(), (std::vector<std::string>{Marker, "TILES.GRF", "heroes.grf"}));
  EXPECT_EQ(ReadBytes((Folder / "heroes.grf").string()), (std::vector<uint8_t>{9}));
  EXPECT_EQ(ReadBytes((Folder / "TILES.GRF").string()), (std::vector<uint8_t>{8, 8}));
}

TEST_F(EnterUserFolderTest, SamplesAreCopiedOnceSoADeletedOneStaysDeleted) {
  ASSERT_TRUE(Enter()) << Error;
  fs::remove(Folder / "HEROES.GRF");
  WriteBytes((Folder / "TILES.GRF").string(), {6, 6, 6});   // edited by the user
  // The marker from the first entry stops the copying as a whole, so the missing sample is not
  // taken for one still to be copied.
  ASSERT_TRUE(Enter()) << Error;
  EXPECT_EQ(Names(), (std::vector<std::string>{Marker, "TILES.GRF"}));
  EXPECT_EQ(ReadBytes((Folder / "TILES.GRF").string()), (std::vector<uint8_t>{6, 6, 6}));
}

TEST_F(EnterUserFolderTest, ACopyThatFailsLeavesNoPieceAndIsTriedAgainNextTime) {
  // The disk fills up while the first sample is written.
  InjectFileFailure(FileService::Write, ErrorDiskFull, 0, 1);
  ASSERT_TRUE(Enter()) << Error;
  ClearFileFailures();
  EXPECT_EQ(fs::current_path(), Folder);
  EXPECT_EQ(Names().size(), 1u);   // one sample whole, no piece of the other, no marker

  // Without a marker the copying runs again: the sample already there stays and the one that
  // failed is added. Only then does the marker appear.
  ASSERT_TRUE(Enter()) << Error;
  EXPECT_EQ(Names(), (std::vector<std::string>{Marker, "HEROES.GRF", "TILES.GRF"}));
  EXPECT_EQ(ReadBytes((Folder / "HEROES.GRF").string()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes((Folder / "TILES.GRF").string()), (std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(EnterUserFolderTest, NothingIsWrittenThroughALinkPlantedInTheFolder) {
  struct Case {
    const char* Link;     // a name in the folder
    const char* Target;   // where it leads, beside the folder
    bool TargetExists;
  } cases[] = {
      {".HEROES.GRF.part", "victim", true},   // where a copy was once made first
      {".TILES.GRF.part", "absent", false},
      {SamplesCopiedMarker, "made", false},   // a dangling marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Link);
    fs::remove_all(Folder);
    // Removing the folder takes away the link but not what it leads to, so the target is removed
    // separately before each case.
    fs::remove_all(Temp / c.Target);
    fs::create_directories(Folder);
    if (c.TargetExists) WriteBytes((Temp / c.Target).string(), {7, 7});
    fs::create_symlink(Temp / c.Target, Folder / c.Link);
    ASSERT_TRUE(Enter()) << Error;
    // Writing through a dangling link would create its target, so a target that was absent must
    // still be absent.
    EXPECT_EQ(fs::exists(Temp / c.Target), c.TargetExists);
    if (c.TargetExists) {
      EXPECT_EQ(ReadBytes((Temp / c.Target).string()), (std::vector<uint8_t>{7, 7}));
    }
    EXPECT_TRUE(fs::is_symlink(Folder / c.Link));
    for (const char* name : {"HEROES.GRF", "TILES.GRF"}) {
      // symlink_status looks at the name itself and does not follow it, so a sample that had
      // become a link would fail the check below.
      if (!fs::exists(fs::symlink_status(Folder / name))) continue;   // not copied beside a marker
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder / name))) << name;
    }
  }
}

// A global, because the watcher is a plain function with no object to keep its notes in.
std::vector<FileService> SeenServices;
void NoteService(FileService service) { SeenServices.push_back(service); }

TEST_F(EnterUserFolderTest, EachSampleIsWholeOnDiskBeforeItTakesItsName) {
  SeenServices.clear();
  WatchFileServices(NoteService);
  const bool entered = Enter();
  // The watcher is removed before the first ASSERT, which leaves the test on failure and would
  // otherwise keep it set for later tests.
  WatchFileServices(nullptr);
  ASSERT_TRUE(entered) << Error;
  using S = FileService;
  // The bytes are flushed before the rename gives the file its final name, so an interruption
  // cannot leave a half-written sample under that name.
  const std::vector<S> onePut = {S::Create, S::Write, S::Flush, S::Close, S::Rename};
  std::vector<S> expected;
  for (int sample = 0; sample < 2; sample++) expected.insert(expected.end(), onePut.begin(), onePut.end());
  expected.push_back(S::FolderFlush);   // the samples' names before the marker's
  // The marker is put in place by the same five steps as a sample, and a second folder flush
  // follows it: 10 + 1 + 5 + 1 = 17 services in all.
  expected.insert(expected.end(), onePut.begin(), onePut.end());
  expected.push_back(S::FolderFlush);
  EXPECT_EQ(SeenServices, expected);
}

TEST_F(EnterUserFolderTest, WithNoSamplesInstalledTheFolderIsMadeAndSeededLater) {
  fs::remove_all(Samples);
  ASSERT_TRUE(Enter()) << Error;
  EXPECT_EQ(fs::current_path(), Folder);
  // Not even a marker is written when there is nothing to copy, and this is what lets the next
  // entry bring the samples in.
  EXPECT_TRUE(Names().empty());

  SetUp();   // the samples are installed afterwards
  ASSERT_TRUE(Enter()) << Error;
  EXPECT_EQ(Names(), (std::vector<std::string>{Marker, "HEROES.GRF", "TILES.GRF"}));
}

TEST_F(EnterUserFolderTest, AFolderThatCannotBeMadeIsAnErrorAndTheCurrentFolderStays) {
  const fs::path before = fs::current_path();
  // The parent folders are made beforehand, so the file in the folder's place is the only
  // obstacle.
  fs::create_directories(Folder.parent_path());
  WriteBytes(Folder.string(), {1});   // a file where the folder should be
  EXPECT_FALSE(Enter());
  EXPECT_NE(Error.find(Folder.string()), std::string::npos) << Error;
  EXPECT_EQ(fs::current_path(), before);

  Folder.clear();   // no home folder known
  EXPECT_FALSE(Enter());
  EXPECT_FALSE(Error.empty());
  EXPECT_EQ(fs::current_path(), before);
}

}   // namespace
