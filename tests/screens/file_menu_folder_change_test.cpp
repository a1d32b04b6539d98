// The file menu when the folder changes from outside the program (the browser
// page's upload and delete): the backend notes the change and the menu lists the
// folder again.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "program/program.h"
#include "screens/file_menu.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

class FolderMachine : public TestPlatform {
 public:
  void NoteChange() { NoteFolderChange(); }
  void Pick(const std::string& base) { RequestOpen(base); }
};

// A sprite file whose every pixel is `pixel`.
void WriteSpriteFile(const char* name, uint8_t pixel) {
  std::vector<uint8_t> bytes(21031, 0);
  std::memcpy(bytes.data(), "VASKSPR", 7);
  for (int k = 0; k < 42; ++k) {
    uint8_t* block = bytes.data() + 1543 + 464 * k;
    block[0] = 19;
    block[2] = 22;
    std::memset(block + 4, pixel, 460);
  }
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 21031);
}

struct Step {
  enum Kind { Mouse, AddFile, DeleteFile, PickF13 } What;
  uint16_t X = 0, Y = 0, Buttons = 0;
};
std::deque<Step> Steps;

// Each wait for input plays the next step: a mouse reading, or a change of the
// folder from outside that the machine notes. With none left the run ends.
void PlayNextStep(TestPlatform& machine) {
  if (Steps.empty()) throw ProgramExit(-2);
  const Step s = Steps.front();
  Steps.pop_front();
  if (s.What == Step::Mouse) {
    machine.DriverState().SetPosition(4 * s.X, s.Y);
    machine.DriverState().Buttons = s.Buttons;
    return;
  }
  if (s.What == Step::PickF13) {
    static_cast<FolderMachine&>(machine).Pick("F13");
    return;
  }
  if (s.What == Step::AddFile) WriteSpriteFile("B.GRF", 5);
  if (s.What == Step::DeleteFile) std::filesystem::remove("A.GRF");
  static_cast<FolderMachine&>(machine).NoteChange();
}

class FolderChangeTest : public ::testing::Test {
 protected:
  FolderChangeTest() {
    WriteSpriteFile("A.GRF", 9);
    StartUp();
    Machine.OnWaitForInput = PlayNextStep;
  }
  ~FolderChangeTest() override {
    delete[] SpriteBlock;
    delete[] Clipboard;
    SpriteBlock = Clipboard = nullptr;
  }
  WorkFolder Folder;
  FolderMachine Machine;
};

// Line 2 of the list is y 33..41; EDIT is x 23..87, y 125..145.
TEST_F(FolderChangeTest, AFileAddedFromOutsideCanBeChosenAtOnce) {
  Steps = {{Step::AddFile}, {Step::Mouse, 50, 36, 1}, {Step::Mouse, 50, 36, 0}, {Step::Mouse, 50, 135, 1}};
  EXPECT_EQ(RunFileMenu(), MenuChoice::Edit);
  EXPECT_EQ(SpriteFileCount, 2);
  EXPECT_EQ(Files.CurrentFileName, "B");
  EXPECT_EQ(SpriteBank[1][1][4], 5) << "B's first pixel is loaded";
  EXPECT_FALSE(Machine.TakeFolderChange()) << "the menu took the note";
}

TEST_F(FolderChangeTest, TheLoadedFileStaysLoadedWhenAnotherArrives) {
  // The hover moves the highlight to line 2 before the change; the loaded file
  // (A, line 1) is the one the menu comes back to.
  Steps = {{Step::Mouse, 50, 36, 0}, {Step::AddFile}, {Step::Mouse, 50, 135, 1}};
  EXPECT_EQ(RunFileMenu(), MenuChoice::Edit);
  EXPECT_EQ(Files.CurrentFileName, "A");
  EXPECT_EQ(SpriteBank[1][1][4], 9);
}

TEST_F(FolderChangeTest, AFileDeletedFromOutsideLeavesTheList) {
  Steps = {{Step::AddFile}, {Step::DeleteFile}, {Step::Mouse, 50, 135, 1}};
  EXPECT_EQ(RunFileMenu(), MenuChoice::Edit);
  EXPECT_EQ(SpriteFileCount, 1);
  EXPECT_EQ(SpriteFileList[1], "B");
}

// A file picked outside the menu (the page's side list) is loaded on the page of 12
// that holds it, as a click on its name would load it.
TEST_F(FolderChangeTest, AFilePickedOutsideIsLoadedOnItsPage) {
  for (int i = 1; i <= 13; ++i)
    WriteSpriteFile(("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".GRF").c_str(), 5);
  Steps = {{Step::AddFile}, {Step::PickF13}, {Step::Mouse, 50, 135, 1}};
  EXPECT_EQ(RunFileMenu(), MenuChoice::Edit);
  EXPECT_EQ(Files.CurrentFileName, "F13");
  EXPECT_EQ(SpriteFilePage, 1) << "A, B, F01..F10 on the first page";
  EXPECT_EQ(Files.SelectedFile, 3) << "after F11 and F12";
  EXPECT_EQ(SpriteBank[1][1][4], 5);
}

}   // namespace
