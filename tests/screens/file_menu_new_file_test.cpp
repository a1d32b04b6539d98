// NEW FILE seen from inside: what RunFileMenu leaves behind when it returns, and the
// exact name the box hands on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/image_block.h"
#include "pointer/pointer.h"
#include "program/program.h"
#include "screens/file_menu.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

struct MouseEvent {
  uint16_t X, Y, Buttons;   // X in screen pixels
};
std::deque<MouseEvent> PendingEvents;

// Each wait for the mouse delivers the next event; with none left the run ends.
void DeliverNextEvent(TestPlatform& machine) {
  if (PendingEvents.empty()) throw ProgramExit(-2);
  const MouseEvent e = PendingEvents.front();
  PendingEvents.pop_front();
  machine.DriverState().SetPosition(4 * e.X, e.Y);
  machine.DriverState().Buttons = e.Buttons;
}

// A sprite file "A": palette entry i is (i % 64, 63 - i % 64, 7), every pixel 9.
void WriteFileA() {
  std::vector<uint8_t> bytes(21031, 0);
  std::memcpy(bytes.data(), "VASKSPR", 7);
  for (int i = 0; i < 256; ++i) {
    const int rgb[3] = {i % 64, 63 - i % 64, 7};
    for (int c = 0; c < 3; ++c) bytes[7 + 6 * i + 2 * c] = static_cast<uint8_t>(rgb[c]);
  }
  for (int k = 0; k < 42; ++k) {
    uint8_t* block = bytes.data() + 1543 + 464 * k;
    block[0] = 19;
    block[2] = 22;
    std::memset(block + 4, 9, 460);
  }
  std::ofstream("A.GRF", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 21031);
}

class NewFileTest : public ::testing::Test {
 protected:
  NewFileTest() {
    WriteFileA();
    StartUp();
    Machine.OnWaitForInput = DeliverNextEvent;
    PendingEvents.clear();
  }
  ~NewFileTest() override {
    // The start-up's two blocks, so that every test starts the program afresh.
    delete[] SpriteBlock;
    delete[] Clipboard;
    SpriteBlock = Clipboard = nullptr;
  }
  // Hovers "A" on line 1 with no button, then presses on NEW FILE and types.
  void ChooseNewFile(const std::vector<uint8_t>& keys) {
    PendingEvents = {{50, 28, 0}, {50, 8, 0}, {50, 8, 1}};
    Machine.Keys.assign(keys.begin(), keys.end());
    RunFileMenu();
  }
  WorkFolder Folder;
  TestPlatform Machine;
};

TEST_F(NewFileTest, LeavesDefaultColoursBlankSpritesAndAClearScreen) {
  ChooseNewFile({'n', 'e', 'w', 13});
  EXPECT_EQ(Files.CurrentFileName, "NEW");
  EXPECT_EQ(Files.SelectedFile, 1);
  const int newColours[16][3] = {{0, 32, 0},  {63, 63, 63}, {0, 0, 0},   {63, 0, 0}, {0, 63, 0}, {0, 0, 63},
                                 {63, 63, 0}, {63, 0, 63},  {0, 63, 63}, {0, 0, 0},  {0, 0, 0},  {0, 0, 0},
                                 {0, 0, 0},   {0, 0, 0},    {0, 0, 0},   {0, 0, 0}};
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const int expected[3] = {i < 16 ? newColours[i][0] : i % 64, i < 16 ? newColours[i][1] : 63 - i % 64,
                             i < 16 ? newColours[i][2] : 7};
    EXPECT_EQ(Palette[i].R, expected[0]);
    EXPECT_EQ(Palette[i].G, expected[1]);
    EXPECT_EQ(Palette[i].B, expected[2]);
    // The display shows the new colours at once (32..63 are never loaded).
    if (i < 32 || i > 63) {
      const DacRegister& r = Machine.DacRegisters()[i];
      EXPECT_EQ(r.R, expected[0]);
      EXPECT_EQ(r.G, expected[1]);
      EXPECT_EQ(r.B, expected[2]);
    }
  }
  // Every sprite is 20x23 of 0.
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= RowCount[r]; ++c) {
      ASSERT_EQ(ImageWidth(SpriteBank[r][c]), 20);
      ASSERT_EQ(ImageHeight(SpriteBank[r][c]), 23);
      for (int i = 0; i < 460; ++i) ASSERT_EQ(SpriteBank[r][c][4 + i], 0) << r << "," << c;
    }
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Machine.Screen()[i], 0) << i;
}

TEST_F(NewFileTest, TheBoxHandsOnExactlyWhatANameCanHold) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Keys;
    const char* Name;
  };
  const Case cases[] = {
      {"Esc", {'x', 'y', 27}, "XY"},
      {"eight at most", {'a', '1', 'b', '2', 'c', '3', 'd', '4', 'e', '5', 13}, "A1B2C3D4"},
      {"backspace", {'a', 'b', 8, 8, 8, 'c', 13}, "C"},
      {"extended keys", {0, 0x48, 0, 0x4B, 0, 0x4D, 0, 0x50, 0, 0x41, 0, 0x44, 'q', 13}, "Q"},
      {"minus, blank and punctuation", {'-', ' ', '.', '_', '*', '9', 13}, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ChooseNewFile(c.Keys);
    EXPECT_EQ(Files.CurrentFileName, c.Name);
    EXPECT_TRUE(Machine.Keys.empty());
    Files.CurrentFileName = "A";
  }
}

// No bank without a name: the box ended with no name typed changes nothing, and the
// menu is shown again (where this test's mouse runs out).
TEST_F(NewFileTest, NoNameTypedGoesBackToTheMenuWithTheFileKept) {
  for (const uint8_t end : {uint8_t{13}, uint8_t{27}}) {
    SCOPED_TRACE(end);
    Files.CurrentFileName = "A";
    PendingEvents = {{50, 28, 0}, {50, 8, 0}, {50, 8, 1}};
    Machine.Keys = {'x', 8, end};
    EXPECT_THROW(RunFileMenu(), ProgramExit) << "the menu waits again";
    EXPECT_EQ(Files.CurrentFileName, "A");
    EXPECT_EQ(SpriteBank[1][1][4], 9) << "A is still the loaded bank";
  }
}

}   // namespace
