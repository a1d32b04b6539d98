// The window backend's pure pieces: where the picture lies in the window, how colour
// registers become window colours, and what a key press gives the keyboard read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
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

// The framebuffer path converts only changed boxes. Whatever boxes it is given, the
// output must end up as the whole screen scaled at once: output pixel (x, y) of the
// view shows screen pixel (x * 320 / W, y * 200 / H), and nothing outside is touched.
TEST(ScaleBox, ChangedBoxesGiveTheSamePictureAsTheWholeScreen) {
  struct Case {
    int outW, outH;
    bool square;
  };
  const Case cases[] = {{960, 720, false},  {1000, 700, false}, {333, 250, false}, {320, 200, false},
                        {1280, 1024, true}, {641, 401, true},   {300, 180, true},  {2560, 1920, false}};
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
  for (const Case& c : cases) {
    const ViewRect view = FitScreen(c.outW, c.outH, c.square);
    std::vector<int> columns(view.W);
    for (int x = 0; x < view.W; ++x) columns[x] = x * ScreenWidth / view.W;
    std::vector<uint8_t> screen(ScreenBytes);
    for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<uint8_t>(i * 13 + i / ScreenWidth);
    const uint32_t untouched = 0x12345678;
    const int pitch = c.outW + 3;
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.outH, untouched);
    ScaleBox(screen.data(), table, {0, 0, ScreenWidth, ScreenHeight}, view, columns.data(), out.data(), pitch, c.outW,
             c.outH);
    // A pointer-sized change and a one-pixel change at the far corner, shown as boxes.
    const ScreenBox changes[] = {{101, 57, 111, 73}, {319, 199, 320, 200}, {0, 0, 1, 1}};
    for (const ScreenBox& b : changes) {
      for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Right; ++x) screen[y * ScreenWidth + x] ^= 0x5A;
      const ViewRect written =
          ScaleBox(screen.data(), table, b, view, columns.data(), out.data(), pitch, c.outW, c.outH);
      EXPECT_GE(written.X, 0);
      EXPECT_GE(written.Y, 0);
      EXPECT_LE(written.X + written.W, c.outW);
      EXPECT_LE(written.Y + written.H, c.outH);
    }
    int wrong = 0;
    for (int y = 0; y < c.outH; ++y)
      for (int x = 0; x < pitch; ++x) {
        const bool inside = x < c.outW && x >= view.X && x < view.X + view.W && y >= view.Y && y < view.Y + view.H;
        const uint32_t expected = inside ? table[screen[(y - view.Y) * ScreenHeight / view.H * ScreenWidth +
                                                        (x - view.X) * ScreenWidth / view.W]]
                                         : untouched;
        wrong += out[static_cast<size_t>(y) * pitch + x] != expected;
      }
    EXPECT_EQ(wrong, 0) << c.outW << "x" << c.outH << (c.square ? " square" : " 4:3");
  }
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

namespace {

// A press that comes in the same instant as the move onto a button must reach the
// program as a change of its own: the program takes the first read of each wait as
// how things are, so a press shown with the move could be taken as such and lost.
TEST(HeldButtons, APressWithTheMoveOntoAButtonComesThreeReadsAfterTheMove) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto machine = std::make_unique<SdlPlatform>();
  ASSERT_TRUE(machine->Open());
  int width = 0, height = 0;
  SDL_Window* window = SDL_GetWindowFromID(1);
  if (window) SDL_GetWindowSize(window, &width, &height);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = width / 2;
  move.motion.y = height / 2;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = width / 2;
  press.button.y = height / 2;
  ASSERT_EQ(SDL_PushEvent(&move), 1);
  ASSERT_EQ(SDL_PushEvent(&press), 1);

  uint16_t buttons = 0, x = 0, y = 0;
  machine->MouseGetState(&buttons, &x, &y);
  EXPECT_NE(x, 0) << "the move is taken at once";
  EXPECT_EQ(buttons, 0) << "the press is not shown with the move";
  int readsWithoutPress = 1;
  while (buttons == 0 && readsWithoutPress < 100) {
    SDL_Delay(20);   // past the hold of two refreshes
    machine->MouseGetState(&buttons, &x, &y);
    if (buttons == 0) ++readsWithoutPress;
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_GE(readsWithoutPress, 3);
}

}   // namespace
