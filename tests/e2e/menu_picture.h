#pragma once
// What the file menu and the name box should show, drawn in the test from the
// coordinates that define them, to compare with the colour bits of a screen dump.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "machine/rom_font.h"

namespace e2e {

// Sprites in each of the seven bank rows.
constexpr int BankRowSizes[8] = {0, 9, 9, 9, 4, 4, 4, 3};

struct Picture {
  std::vector<uint8_t> Colours = std::vector<uint8_t>(64000, 0);

  uint8_t At(int x, int y) const { return Colours[x + 320 * y]; }
  void Set(int x, int y, int c) { Colours[x + 320 * y] = static_cast<uint8_t>(c); }
  void Fill(int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, c);
  }
  void Frame(int x1, int y1, int x2, int y2, int c) {
    for (int x = x1; x <= x2; ++x) Set(x, y1, c), Set(x, y2, c);
    for (int y = y1; y <= y2; ++y) Set(x1, y, c), Set(x2, y, c);
  }
  // Whole 8x8 cells, ink in the foreground, the rest in the background.
  void Text(int x, int y, const std::string& text, int fg, int bg) {
    for (size_t i = 0; i < text.size(); ++i)
      for (int row = 0; row < 8; ++row) {
        const uint8_t bits = RomFontGlyphs[8 * static_cast<uint8_t>(text[i]) + row];
        for (int col = 0; col < 8; ++col)
          Set(x + 8 * static_cast<int>(i) + col, y + row, (bits >> (7 - col)) & 1 ? fg : bg);
      }
  }
};

// The boxes and captions of the menu.
inline void DrawMenuFurniture(Picture& p) {
  p.Frame(20, 20, 90, 115, 2);
  p.Frame(21, 21, 89, 114, 2);
  p.Frame(22, 22, 88, 113, 3);
  p.Fill(23, 23, 87, 112, 3);
  p.Frame(22, 124, 88, 146, 2);
  p.Fill(23, 125, 87, 145, 3);
  p.Text(39, 131, "EDIT", 2, 3);
  p.Frame(22, 154, 88, 176, 2);
  p.Fill(23, 155, 87, 175, 3);
  p.Text(39, 161, "QUIT", 2, 3);
  p.Frame(20, 0, 90, 15, 2);
  p.Fill(21, 1, 89, 14, 3);
  p.Text(23, 4, "NEW FILE", 2, 3);
  p.Text(191, 85, "MOUSE SPEED", 1, 0);
  // Captions centred on x = 235, at x 199, 219, 211, 219, 199.
  const char* names[5] = {"VERY FAST", "FAST", "MEDIUM", "SLOW", "VERY SLOW"};
  const int captionX[5] = {199, 219, 211, 219, 199};
  for (int k = 0; k < 5; ++k) {
    const int y = 95 + 17 * k;
    p.Frame(194, y - 1, 276, y + 14, 2);
    p.Fill(195, y, 275, y + 13, 3);
    p.Text(captionX[k], y + 3, names[k], 2, 3);
  }
}

// The visible list lines, 9 pixels apart from y 24, each a band from x 24 to 87;
// `highlight` is the 0-based visible line on colour 1 (-1: none).
inline void DrawListLines(Picture& p, const std::vector<std::string>& lines, int highlight) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = 24 + 9 * static_cast<int>(i);
    const int b = static_cast<int>(i) == highlight ? 1 : 3;
    p.Fill(24, y, 87, y + 7, b);
    p.Text(24, y, lines[i], 2, b);
  }
}

// Every slot at 100 + 21(c-1), 10 + 24(r-1): used slots show their sprite, spare
// ones a 2x2 square of colour 0. `pixel(k, x, y)` gives sprite k's pixels.
template <typename PixelOf>
void DrawPreview(Picture& p, PixelOf pixel) {
  int k = 0;
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= 9; ++c) {
      const int x0 = 100 + 21 * (c - 1), y0 = 10 + 24 * (r - 1);
      if (c <= BankRowSizes[r]) {
        for (int y = 0; y < 23; ++y)
          for (int x = 0; x < 20; ++x) p.Set(x0 + x, y0 + y, pixel(k, x, y));
        ++k;
      } else {
        p.Fill(x0, y0, x0 + 1, y0 + 1, 0);
      }
    }
}

// A sprite file whose palette and pixels differ with `seed`; its pixel values stay
// below 64 so that they are plain colours.
inline int SeedPixel(int seed, int k, int x, int y) { return (k + x + 2 * y + 11 * seed) % 64; }
inline std::array<int, 3> SeedColour(int seed, int i) {
  return {(i + seed) % 64, (3 * i + 7 * seed) % 64, (256 + 63 - i + 5 * seed) % 64};
}
inline SpriteFileBytes SeededFile(int seed) {
  SpriteFileBytes f;
  for (int i = 0; i < 256; ++i) {
    const auto c = SeedColour(seed, i);
    f.SetPalette(i, c[0], c[1], c[2]);
  }
  for (int k = 0; k < 42; ++k)
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 20; ++x) f.SetPixel(k, x, y, static_cast<uint8_t>(SeedPixel(seed, k, x, y)));
  return f;
}

// The menu as it stands after loading the file of `seed` and highlighting
// visible line `highlight`.
inline Picture SeededMenu(int seed, const std::vector<std::string>& lines, int highlight) {
  Picture p;
  DrawPreview(p, [seed](int k, int x, int y) { return SeedPixel(seed, k, x, y); });
  DrawMenuFurniture(p);
  DrawListLines(p, lines, highlight);
  return p;
}

// Compares the colour bits of a dump with a picture inside a rectangle.
inline ::testing::AssertionResult SameColours(const ScreenDump& d, const Picture& p, int x1 = 0, int y1 = 0,
                                              int x2 = 319, int y2 = 199) {
  int wrong = 0;
  std::ostringstream where;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (d.Colour(x, y) != p.At(x, y)) {
        if (++wrong <= 5)
          where << " (" << x << "," << y << ") is " << int(d.Colour(x, y)) << " not " << int(p.At(x, y)) << ";";
      }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << where.str();
}

// The registers that loading a file sets: 0..31 and 64..255.
inline ::testing::AssertionResult ShowsColoursOf(const ScreenDump& d, int seed) {
  for (int i = 0; i < 256; ++i) {
    if (i >= 32 && i <= 63) continue;
    const auto c = SeedColour(seed, i);
    for (int j = 0; j < 3; ++j)
      if (d.Dac[i][j] != c[j])
        return ::testing::AssertionFailure() << "register " << i << " is not the palette of file " << seed;
  }
  return ::testing::AssertionSuccess();
}

// The pointer's top-left corner: the smallest row and column that carry overlay bits.
inline std::array<int, 2> PointerCorner(const ScreenDump& d) {
  int minX = 320, minY = 200;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (d.Overlay(x, y) != 0) {
        if (x < minX) minX = x;
        if (y < minY) minY = y;
      }
  return {minX, minY};
}

}   // namespace e2e
