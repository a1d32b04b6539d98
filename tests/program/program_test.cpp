#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "display/image_block.h"
#include "pointer/pointer.h"
#include "program/program.h"
#include "screens/slider_images.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

// Runs the start-up in an empty folder, so the scan finds no sprite file.
class StartUpTest : public ::testing::Test {
 protected:
  ~StartUpTest() override {
    // The start-up's two blocks, which the program keeps to the end: freed here so
    // that other tests in the same process start afresh.
    delete[] SpriteBlock;
    delete[] Clipboard;
    SpriteBlock = Clipboard = nullptr;
  }
  WorkFolder Folder;
  TestPlatform Machine;
};

TEST_F(StartUpTest, BuildsClipboardSliderPiecesAndSetsUpTheMouse) {
  Machine.SetVideoMode(TextVideoMode);
  StartUp();
  EXPECT_EQ(SavedVideoMode, TextVideoMode);
  EXPECT_EQ(Machine.GetVideoMode(), 0x13);

  // A blank 20x23 clipboard.
  EXPECT_EQ(ImageWidth(Clipboard), 20);
  EXPECT_EQ(ImageHeight(Clipboard), 23);
  for (int i = 0; i < 460; ++i) ASSERT_EQ(Clipboard[4 + i], 0);

  // The knob: colour 2 border with a rounded colour-1 blob; the track all 2.
  const char* knob[8] = {"22222222", "22111122", "21111112", "21111112",
                         "21111112", "21111112", "22111122", "22222222"};
  EXPECT_EQ(ImageWidth(KnobImage), 8);
  EXPECT_EQ(ImageHeight(KnobImage), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ImagePixel(x, y, KnobImage), knob[y][x] - '0') << x << "," << y;
      EXPECT_EQ(ImagePixel(x, y, TrackImage), 2);
    }

  // FAST, with X 0..1216 and Y 0..182, at (0, 0).
  const MouseDriver& d = Machine.Mouse();
  EXPECT_EQ(d.RatioX, 2);
  EXPECT_EQ(d.RatioY, 10);
  EXPECT_EQ(d.MinX, 0);
  EXPECT_EQ(d.MaxX, 1216);
  EXPECT_EQ(d.MaxY, 182);
  EXPECT_EQ(d.X, 0);
  EXPECT_EQ(d.Y, 0);

  EXPECT_EQ(SpriteFileCount, 0);
  EXPECT_EQ(Files.CurrentFileName, "");
  EXPECT_EQ(Files.SelectedFile, 1);
}

TEST(FadeOut, StepsRegistersDownBy2From0To62AndLeavesThePointerColours) {
  TestPlatform machine;
  for (int k = 0; k < 64; ++k) Palette[k] = {63, static_cast<uint16_t>(k), 0};
  machine.WriteDac(200, 11, 22, 33);
  static std::vector<int> reds, greens;
  reds.clear();
  greens.clear();
  machine.OnWaitRetrace = [](TestPlatform& m) {
    reds.push_back(m.DacRegisters()[40].R);
    greens.push_back(m.DacRegisters()[40].G);
  };
  FadeOut();
  reds.push_back(machine.DacRegisters()[40].R);
  greens.push_back(machine.DacRegisters()[40].G);
  ASSERT_EQ(reds.size(), 33u);   // one retrace before each of the 32 steps
  for (int step = 0; step < 32; ++step) {
    EXPECT_EQ(reds[step + 1], 63 - 2 * step) << step;
    EXPECT_EQ(greens[step + 1], std::max(40 - 2 * step, 0)) << step;
  }
  EXPECT_EQ(reds.back(), 1);   // almost, but not wholly, black
  EXPECT_EQ(machine.DacRegisters()[200].R, 11);
}

TEST(Shutdown, RestoresTheSavedModeAndExitsWithZero) {
  TestPlatform machine;
  SavedVideoMode = TextVideoMode;
  try {
    Shutdown();
    FAIL() << "Shutdown returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.Status, 0);
  }
  EXPECT_EQ(machine.GetVideoMode(), TextVideoMode);
  EXPECT_GE(machine.Retraces, 32);
}

}   // namespace
