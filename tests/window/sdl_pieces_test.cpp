// The window backend's pure pieces: where the picture lies in the window, how colour
// registers become window colours, and what a key press gives the keyboard read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "backends/sdl/platform_sdl.h"

namespace {

TEST(FitScreen, FourByThreeFillsOneSideAndCentresTheOther) {
  struct Case {
    int w, h;
    ViewRect expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      // exactly 4:3
      {1280, 720, {160, 0, 960, 720}},   // wider: bars left and right
      {960, 1000, {0, 140, 960, 720}},   // taller: bars above and below
  };
  for (const Case& c : cases) {
    const ViewRect v = FitScreen(c.w, c.h, false);
    EXPECT_EQ(v.X, c.expected.X) << c.w << "x" << c.h;
    EXPECT_EQ(v.Y, c.expected.Y) << c.w << "x" << c.h;
    EXPECT_EQ(v.W, c.expected.W) << c.w << "x" << c.h;
    EXPECT_EQ(v.H, c.expected.H) << c.w << "x" << c.h;
  }
}

TEST(FitScreen, SquarePixelsUseTheLargestWholeScale) {
  const ViewRect v = FitScreen(1000, 700, true);   // 3x: 960x600
  EXPECT_EQ(v.W, 960);
  EXPECT_EQ(v.H, 600);
  EXPECT_EQ(v.X, 20);
  EXPECT_EQ(v.Y, 50);
  const ViewRect tiny = FitScreen(200, 100, true);   // never below 1x
  EXPECT_EQ(tiny.W, 320);
  EXPECT_EQ(tiny.H, 200);
}

TEST(ArgbTable, WidensSixBitComponentsAsTheDacShowsThem) {
  std::vector<DacRegister> dac(256, DacRegister{0, 0, 0});
  dac[1] = {63, 32, 1};
  dac[2] = {0x7F, 0, 0};   // only the low 6 bits count
  uint32_t table[256];
  BuildArgbTable(dac.data(), table);
  auto eight = [](uint32_t v) { return (v << 2) | (v >> 4); };
  EXPECT_EQ(table[1] & 0xFFFFFF, eight(63) << 16 | eight(32) << 8 | eight(1));
  EXPECT_EQ(table[1] & 0xFFFFFF, 0xFF8204u);
  EXPECT_EQ((table[2] >> 16) & 0xFF, 0xFFu);
  EXPECT_EQ(table[0] & 0xFFFFFF, 0u);
}

TEST(TranslateKey, GivesCharactersOrZeroAndThePcScanCode) {
  struct Case {
    const char* what;
    int scancode, modifiers, count;
    uint8_t first, second;
  };
  const Case cases[] = {
      {"enter", SDL_SCANCODE_RETURN, 0, 1, 13, 0},
      {"esc", SDL_SCANCODE_ESCAPE, 0, 1, 27, 0},
      {"backspace", SDL_SCANCODE_BACKSPACE, 0, 1, 8, 0},
      {"up", SDL_SCANCODE_UP, 0, 2, 0, 0x48},
      {"left", SDL_SCANCODE_LEFT, 0, 2, 0, 0x4B},
      {"right", SDL_SCANCODE_RIGHT, 0, 2, 0, 0x4D},
      {"down", SDL_SCANCODE_DOWN, 0, 2, 0, 0x50},
      {"home", SDL_SCANCODE_HOME, 0, 2, 0, 0x47},
      {"end", SDL_SCANCODE_END, 0, 2, 0, 0x4F},
      {"f1", SDL_SCANCODE_F1, 0, 2, 0, 0x3B},
      {"f7", SDL_SCANCODE_F7, 0, 2, 0, 0x41},
      {"f10", SDL_SCANCODE_F10, 0, 2, 0, 0x44},
      {"alt+a", SDL_SCANCODE_A, KMOD_LALT, 2, 0, 0x1E},
      {"alt+x", SDL_SCANCODE_X, KMOD_LALT, 2, 0, 0x2D},
      {"alt+1", SDL_SCANCODE_1, KMOD_LALT, 2, 0, 0x78},
      {"a typed as text", SDL_SCANCODE_A, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyCode k = TranslateKey(c.scancode, c.modifiers);
    EXPECT_EQ(k.Count, c.count) << c.what;
    if (k.Count >= 1) {
      EXPECT_EQ(k.Bytes[0], c.first) << c.what;
    }
    if (k.Count == 2) {
      EXPECT_EQ(k.Bytes[1], c.second) << c.what;
    }
  }
}

}   // namespace
