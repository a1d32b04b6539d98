#pragma once
// What the editor screen should hold, built pixel by pixel from the screen's stated
// coordinates, and the script lines that reach the editor.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "machine/rom_font.h"
#include "screens/editor_layout.h"

namespace editor_e2e {

// A click on "EDIT" of the file menu; the editor waits for its release.
inline const std::string EnterEditor = "click 50 135\n";

inline std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
inline std::string Dump(const std::string& name) { return "dump " + name + "\n"; }

// Sprite k's pixels in a file made by SpriteFileBytes, and palette words.
inline int PixelOffset(int sprite, int x, int y) { return 1543 + 464 * sprite + 4 + 20 * y + x; }
inline int PaletteOffset(int index, int component) { return 7 + 6 * index + 2 * component; }
inline int Word(const std::vector<uint8_t>& b, int at) { return b[at] | (b[at + 1] << 8); }

// Bank slot (row, column) as a sprite number in bank order.
inline int SpriteNumber(int row, int column) {
  static const int first[8] = {0, 0, 9, 18, 27, 31, 35, 39};
  return first[row] + column - 1;
}

inline bool Ink(char c, int dx, int dy) {
  return (RomFontGlyphs[8 * static_cast<uint8_t>(c) + dy] & (0x80 >> dx)) != 0;
}

// Button captions and their first text cell, by region.
struct Button {
  int region, column, row;
  std::string caption;
  int X1() const { return 8 * (column - 1); }
  int Y1() const { return 8 * (row - 1); }
  int X2() const { return X1() + 8 * static_cast<int>(caption.size()); }
  int Y2() const { return Y1() + 8; }
  int CentreX() const { return (X1() + X2()) / 2; }
  int CentreY() const { return (Y1() + Y2()) / 2; }
};
inline const std::vector<Button>& Buttons() {
  static const std::vector<Button> all = {
      {RegionHellPlus, 23, 21, "HELL+"}, {RegionHellMinus, 23, 23, "HELL-"},   {RegionIntPlus, 30, 21, "INT+"},
      {RegionIntMinus, 30, 23, "INT-"},  {RegionCopy, 36, 21, "COPY"},         {RegionMenu, 36, 2, "MENU"},
      {RegionClear, 23, 4, "CLEAR"},     {RegionToClipboard, 27, 6, " \x1A "}, {RegionFromClipboard, 27, 8, " \x1B "},
      {RegionSoft, 36, 23, "SOFT"},      {RegionSave, 36, 6, "SAVE"},          {RegionPrevious, 23, 2, "\x1B"},
      {RegionNext, 31, 2, "\x1A"}};
  return all;
}
inline const Button& ButtonOf(int region) {
  for (const Button& b : Buttons())
    if (b.region == region) return b;
  return Buttons().front();
}
inline std::string ClickButton(int region) { return Click(ButtonOf(region).CentreX(), ButtonOf(region).CentreY()); }

// The centre of colour cell k of the grid.
inline std::string ClickColour(int k) { return Click(184 + 16 * (k % 8) + 7, 80 + 10 * (k / 8) + 4); }

// Colours (without the pointer's overlay bits) of a whole screen.
struct ScreenModel {
  std::array<uint8_t, 64000> C{};
  uint8_t& At(int x, int y) { return C[x + 320 * y]; }
  void Fill(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) At(x, y) = static_cast<uint8_t>(colour);
  }
  void Frame(int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x) At(x, y1) = At(x, y2) = static_cast<uint8_t>(colour);
    for (int y = y1; y <= y2; ++y) At(x1, y) = At(x2, y) = static_cast<uint8_t>(colour);
  }
  void Text(int x, int y, const std::string& s, int ink, int ground) {
    for (size_t i = 0; i < s.size(); ++i)
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
          At(x + 8 * static_cast<int>(i) + dx, y + dy) = static_cast<uint8_t>(Ink(s[i], dx, dy) ? ink : ground);
  }
  void ButtonAt(const Button& b, bool inverted = false) {
    Frame(b.X1() - 2, b.Y1() - 2, b.X2() + 2, b.Y2() + 1, 1);
    Fill(b.X1() - 1, b.Y1() - 1, b.X2() + 1, b.Y2(), inverted ? 1 : 2);
    Text(b.X1(), b.Y1(), b.caption, inverted ? 2 : 1, inverted ? 1 : 2);
  }
  void Knob(int x, int y) {
    static const char* const rows[8] = {"22222222", "22111122", "21111112", "21111112",
                                        "21111112", "21111112", "22111122", "22222222"};
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx) At(x + dx, y + dy) = static_cast<uint8_t>(rows[dy][dx] - '0');
  }
  void ColourGrid(int current) {
    Frame(181, 77, 313, 101, 2);
    Frame(182, 78, 312, 100, 1);
    for (int c = 0; c <= 7; ++c)
      for (int r = 0; r <= 1; ++r) {
        Fill(184 + 16 * c, 80 + 10 * r, 198 + 16 * c, 88 + 10 * r, 8 * r + c);
        Frame(183 + 16 * c, 79 + 10 * r, 199 + 16 * c, 89 + 10 * r, 0);
      }
    const int c = current % 8, r = current / 8;
    Frame(183 + 16 * c, 79 + 10 * r, 199 + 16 * c, 89 + 10 * r, 1);
  }
  // sprite(i, j) gives pixel (i, j) of the current sprite.
  template <typename Pixel>
  void ZoomGridAndPreview(Pixel sprite) {
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 23; ++j) {
        Fill(2 + 8 * i, 2 + 8 * j, 8 + 8 * i, 8 + 8 * j, sprite(i, j));
        At(174 + i, 40 + j) = static_cast<uint8_t>(sprite(i, j));
      }
    Frame(173, 39, 194, 63, 2);
  }
  void Label(const std::string& label) { Text(192, 8, label, 1, 0); }
};

// The editor as entry leaves it, for a current sprite, a clipboard, the current
// colour's components and the label.
template <typename Sprite, typename Clip>
ScreenModel EditorScreen(Sprite sprite, Clip clipboard, std::array<int, 3> rgb, int current, const std::string& label) {
  ScreenModel m;
  for (int i = 1; i <= 3; ++i) {
    const int y = 96 + 16 * i;
    m.Fill(170, y, 305, y + 7, 2);
    m.Frame(169, y - 1, 306, y + 8, 1);
    m.Text(312, y, std::string(1, "RGB"[i - 1]), 1, 0);
    m.Knob(170 + 2 * rgb[i - 1], y);
  }
  for (const Button& b : Buttons()) m.ButtonAt(b);
  m.ColourGrid(current);
  m.Fill(0, 0, 162, 186, 2);
  m.ZoomGridAndPreview(sprite);
  m.Frame(239, 39, 260, 63, 2);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 23; ++j) m.At(240 + i, 40 + j) = static_cast<uint8_t>(clipboard(i, j));
  m.Label(label);
  return m;
}

// Compares colours, reporting the first few differing pixels.
inline ::testing::AssertionResult SameColours(const e2e::ScreenDump& d, const ScreenModel& m) {
  int bad = 0;
  std::string where;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (d.Colour(x, y) != m.C[x + 320 * y]) {
        if (++bad <= 8)
          where += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(d.Colour(x, y)) +
                   " not " + std::to_string(m.C[x + 320 * y]) + ";";
      }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ:" << where;
}

}   // namespace editor_e2e
