#pragma once
// A test machine for the editor's commands: the mouse takes the next of a list of
// readings at every retrace and every wait for input, and a run that outlives its
// readings ends the test instead of hanging. The bank and clipboard live in the
// fixture's own buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <vector>

#include "display/surface.h"
#include "pointer/pointer.h"
#include "screens/slider_images.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"
#include "support/test_platform.h"

struct MouseStep {
  uint16_t x, y, buttons;   // screen pixels; the driver's X is 4x
};

class MouseScriptMachine : public TestPlatform {
 public:
  void WaitRetrace() override {
    TestPlatform::WaitRetrace();
    Advance();
  }
  void WaitForInput() override {
    TestPlatform::WaitForInput();
    Advance();
  }
  void Queue(std::initializer_list<MouseStep> steps) { Steps.insert(Steps.end(), steps); }
  void SetMouse(MouseStep s) {
    Driver.X = static_cast<uint16_t>(4 * s.x);
    Driver.Y = s.y;
    Driver.Buttons = s.buttons;
  }
  size_t Left() const { return Steps.size(); }

 private:
  void Advance() {
    if (!Steps.empty()) {
      SetMouse(Steps.front());
      Steps.pop_front();
    } else if (++Idle > 10000) {
      throw ProgramExit(-3);   // the code under test waits for input that never comes
    }
  }
  std::deque<MouseStep> Steps;
  int Idle = 0;
};

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteBlock = Block.data();
    Clipboard = ClipboardBlock.data();
    BindBankSlots();
    for (int k = 0; k < SpriteCount; ++k) SetImageHeader(SpriteBlock + SpriteImageBytes * k, 19, 22);
    SetImageHeader(Clipboard, 19, 22);
    std::copy(std::begin(Palette), std::end(Palette), SavedPalette);
    for (auto& e : Palette) e = {0, 0, 0};
    BuildSliderImages();   // as the program does at start
    Files = FileState{};
    Editor = EditorState{};
  }
  void TearDown() override {
    SpriteBlock = nullptr;
    Clipboard = nullptr;
    std::copy(std::begin(SavedPalette), std::end(SavedPalette), Palette);
  }
  uint8_t Colour(int x, int y) { return Machine.Screen()[x + 320 * y] & ColourBits; }

  MouseScriptMachine Machine;
  PaletteEntry SavedPalette[256];
  std::vector<ImageBlock> Block = std::vector<ImageBlock>(SpriteBlockBytes, 0);
  std::vector<ImageBlock> ClipboardBlock = std::vector<ImageBlock>(ClipboardBytes, 0);
};
