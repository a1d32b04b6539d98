// The folder store action: where the folder is kept in other storage (the browser),
// every finished rename writes it through, and a refusal there is a full disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TEST_F(FolderStoreTest, ARefusedStoreIsAFullDisk) {
  StoreAnswer = 1;
  EXPECT_EQ(RenameFile("A", "B"), ErrorDiskFull);
  EXPECT_EQ(ReplaceFile("B", "C"), ErrorDiskFull);
}

TEST_F(FolderStoreTest, WithoutAnActionNothingIsStored) {
  SetFolderStoreAction(nullptr);
  EXPECT_EQ(RenameFile("A", "B"), FileOk);
  EXPECT_EQ(StoreCalls, 0);
}

}   // namespace
