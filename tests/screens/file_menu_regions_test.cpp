// The file menu's hit regions: which pixel answers for which box, at the edges.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "program/program.h"
#include "screens/file_menu.h"
#include "sprites/sprite_bank.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

// The region of speed button k (1 = VERY FAST .. 5 = VERY SLOW).
constexpr uint16_t Speed(int k) { return static_cast<uint16_t>(MenuFirstSpeed + k - 1); }

class MenuRegionsTest : public ::testing::Test {
 protected:
  MenuRegionsTest() {
    std::vector<uint8_t> bytes(21031, 0);
    std::memcpy(bytes.data(), "VASKSPR", 7);
    for (int k = 0; k < 42; ++k) {
      bytes[1543 + 464 * k] = 19;
      bytes[1543 + 464 * k + 2] = 22;
    }
    std::ofstream("A.GRF", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 21031);
    StartUp();
    // The menu is shown, and its regions set, before its first wait for the mouse.
    Machine.OnWaitForInput = [](TestPlatform&) { throw ProgramExit(-2); };
    EXPECT_THROW(RunFileMenu(), ProgramExit);
  }
  ~MenuRegionsTest() override {
    delete[] SpriteBlock;
    delete[] Clipboard;
    SpriteBlock = Clipboard = nullptr;
  }
  WorkFolder Folder;
  TestPlatform Machine;
};

TEST_F(MenuRegionsTest, EachBoxAnswersOnItsFieldAndNewFileOnItsFrameToo) {
  struct Probe {
    uint16_t X, Y;
    uint16_t Region;
  };
  // The fields: list 23..87 x 23..112, EDIT 23..87 x 125..145, QUIT 23..87 x 155..175, the
  // speeds 195..275 x (95 + 17k)..(108 + 17k); NEW FILE answers on 20..90 x 0..15.
  const Probe probes[] = {
      {23, 23, MenuList},   {87, 112, MenuList},  {22, 23, MenuNone},   {87, 113, MenuNone},   {23, 125, MenuEdit},
      {87, 145, MenuEdit},  {22, 124, MenuNone},  {88, 146, MenuNone},  {23, 155, MenuQuit},   {87, 175, MenuQuit},
      {23, 154, MenuNone},  {87, 176, MenuNone},  {20, 0, MenuNewFile}, {90, 15, MenuNewFile}, {19, 0, MenuNone},
      {91, 15, MenuNone},   {55, 16, MenuNone},   {195, 95, Speed(1)},  {275, 108, Speed(1)},  {194, 95, MenuNone},
      {195, 112, Speed(2)}, {235, 129, Speed(3)}, {235, 146, Speed(4)}, {275, 176, Speed(5)},  {235, 111, MenuNone},
      {276, 176, MenuNone}, {235, 177, MenuNone},
  };
  for (const Probe& p : probes) EXPECT_EQ(MenuHitTest(p.X, p.Y, MenuLast), p.Region) << p.X << "," << p.Y;
}

}   // namespace
