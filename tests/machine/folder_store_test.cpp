// The folder store action: where the folder is kept in other storage (the browser),
// every finished rename writes it through, and a failure there is a refusal or a
// full disk; every search of the folder first brings it up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "support/temp_folder.h"

namespace {

int StoreCalls = 0;
int StoreAnswer = 0;
int CountingStore() {
  ++StoreCalls;
  return StoreAnswer;
}

class FolderStoreTest : public ::testing::Test {
 protected:
  FolderStoreTest() {
    StoreCalls = 0;
    StoreAnswer = 0;
    SetFolderStoreAction(CountingStore);
    std::ofstream("A") << "a";
  }
  ~FolderStoreTest() override { SetFolderStoreAction(nullptr); }
  WorkFolder Folder;
};

TEST_F(FolderStoreTest, EveryRenameThatIsDoneStoresTheFolderOnce) {
  EXPECT_EQ(RenameFile("A", "B"), FileOk);
  EXPECT_EQ(StoreCalls, 1);
  EXPECT_EQ(ReplaceFile("B", "C"), FileOk);
  EXPECT_EQ(StoreCalls, 2);
  EXPECT_TRUE(std::filesystem::exists("C"));
}

TEST_F(FolderStoreTest, ARenameThatFailsStoresNothing) {
  std::ofstream("B") << "b";
  EXPECT_NE(RenameFile("A", "B"), FileOk);   // B exists
  EXPECT_NE(ReplaceFile("missing", "C"), FileOk);
  InjectFileFailure(FileService::Rename, ErrorAccessDenied);
  EXPECT_EQ(ReplaceFile("A", "C"), ErrorAccessDenied);
  EXPECT_EQ(StoreCalls, 0);
}

TEST_F(FolderStoreTest, AFailedStoreIsARefusalOrAFullDisk) {
  const struct {
    int Answer, Expected;
  } cases[] = {
      {1, ErrorDiskFull}, {ErrorDiskFull, ErrorDiskFull}, {ErrorAccessDenied, ErrorAccessDenied}, {-1, ErrorDiskFull}};
  for (const auto& c : cases) {
    StoreAnswer = c.Answer;
    std::ofstream("A") << "a";
    EXPECT_EQ(RenameFile("A", "B"), c.Expected) << c.Answer;
    EXPECT_EQ(ReplaceFile("B", "C"), c.Expected) << c.Answer;
  }
}

int LookCalls = 0;
void CountingLook() { ++LookCalls; }

TEST_F(FolderStoreTest, EverySearchLooksAtTheStorageFirst) {
  LookCalls = 0;
  SetFolderLookAction(CountingLook);
  std::vector<std::string> names;
  EXPECT_EQ(SearchFiles(&names), FileOk);
  LookAtFolder();
  SetFolderLookAction(nullptr);
  EXPECT_EQ(SearchFiles(&names), FileOk);
  LookAtFolder();
  EXPECT_EQ(LookCalls, 2);
}

TEST_F(FolderStoreTest, WithoutAnActionNothingIsStored) {
  SetFolderStoreAction(nullptr);
  EXPECT_EQ(RenameFile("A", "B"), FileOk);
  EXPECT_EQ(StoreCalls, 0);
}

}   // namespace
