// The bank laid out as a picture, the way the file menu previews it.

#include "sheet_layout.h"

#include <string>

#include "sprites/sprite_bank.h"
#include "tool_files.h"

namespace {

// The characters of the labels, 3 x 5 pixels, each row the 3 bits left to right.
struct Glyph {
  char Character;
  // Top row first; bit 2 is the left pixel, so '1' has 6 (binary 110) in its second row and inks
  // the left and middle pixels there.
  uint8_t Rows[LabelHeight];
};
const Glyph Glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'G', {7, 4, 5, 5, 7}},
    {'/', {1, 1, 2, 4, 4}},
};

// Without its spaces a label takes fewer of the 4-pixel character steps that IsLabelInk lays out
// across a cell's width.
std::string ShortLabel(int row, int column) {
  std::string label;
  for (char ch : SpriteSlotLabel(row, column))
    if (ch != ' ') label += ch;
  return label;
}

}   // namespace

void SheetOriginOf(int k, int* x, int* y, bool labelled) {
  int row = 0;
  int column = 0;
  // Rows and columns count from 1, hence the - 1 below: slot 1, 1 starts at pixel 0, 0.
  BankSlotOf(k, &row, &column);
  *x = SheetPitchX * (column - 1);
  *y = (labelled ? LabelledPitchY : SheetPitchY) * (row - 1);
}

// The inverse of SheetOriginOf: division finds the slot, the remainder the place within it. Takes
// unscaled coordinates, 0 or more.
bool InSheetCell(int x, int y, bool labelled) {
  const int pitchY = labelled ? LabelledPitchY : SheetPitchY;
  const int row = y / pitchY + 1;
  const int column = x / SheetPitchX + 1;
  // The row is checked before it indexes RowCount, and a row shorter than the sheet is wide leaves
  // gap after its last sprite.
  return x % SheetPitchX < SpriteWidth && y % pitchY < SpriteHeight && row <= 7 && column <= RowCount[row];
}

// DrawLabelledSheet paints by this test and CheckGaps expects ink by it, so a change here moves
// both together.
bool IsLabelInk(int x, int y) {
  const int row = y / LabelledPitchY + 1;
  const int column = x / SheetPitchX + 1;
  // Negative above the label's rows, which the test below turns away.
  const int ly = y % LabelledPitchY - LabelTop;
  const int lx = x % SheetPitchX;
  if (row > 7 || column > RowCount[row] || ly < 0 || ly >= LabelHeight || lx >= SpriteWidth) return false;
  const std::string label = ShortLabel(row, column);
  const size_t at = static_cast<size_t>(lx / 4);
  // Each character takes 4 columns, the fourth blank. At lx = 5 that is character 1, column 1,
  // read by a shift of 2 - 1 = 1, the middle bit.
  if (lx % 4 == 3 || at >= label.size()) return false;
  for (const Glyph& glyph : Glyphs) {
    if (glyph.Character == label[at]) return (glyph.Rows[ly] >> (2 - lx % 4)) & 1;
  }
  // A character without a glyph leaves its place blank.
  return false;
}

std::vector<uint8_t> DrawLabelledSheet(const SpriteFileContents& contents, uint8_t gap, uint8_t ink) {
  std::vector<uint8_t> pixels(static_cast<size_t>(SheetWidth) * LabelledSheetHeight, gap);
  for (int k = 0; k < SpriteCount; k++) {
    int x0 = 0;
    int y0 = 0;
    SheetOriginOf(k, &x0, &y0, true);
    for (int y = 0; y < SpriteHeight; y++)
      for (int x = 0; x < SpriteWidth; x++)
        pixels[static_cast<size_t>(y0 + y) * SheetWidth + x0 + x] = SpritePixel(contents.Sprites[k], x, y);
  }
  for (int y = 0; y < LabelledSheetHeight; y++)
    for (int x = 0; x < SheetWidth; x++)
      if (IsLabelInk(x, y)) pixels[static_cast<size_t>(y) * SheetWidth + x] = ink;
  return pixels;
}

// Counts down from 255 and stops at 16, so the sprite colours 0..15 are never offered, even when
// no pixel has them.
std::vector<uint8_t> FreeSheetIndices(const SpriteFileContents& contents) {
  bool used[256] = {};
  for (int k = 0; k < SpriteCount; k++)
    for (int y = 0; y < SpriteHeight; y++)
      for (int x = 0; x < SpriteWidth; x++) used[SpritePixel(contents.Sprites[k], x, y)] = true;
  std::vector<uint8_t> free;
  for (int i = 255; i >= 16; i--)
    if (!used[i]) free.push_back(static_cast<uint8_t>(i));
  return free;
}

uint8_t SheetGapIndex(const SpriteFileContents& contents, bool* unused) {
  const std::vector<uint8_t> free = FreeSheetIndices(contents);
  *unused = !free.empty();
  // With nothing free, 255 is itself a number some sprite pixel has; *unused is then false, which
  // tells the caller so.
  return free.empty() ? 255 : free.front();
}

std::vector<uint8_t> DrawSheet(const SpriteFileContents& contents, int sprite, uint8_t gap, int* width, int* height) {
  const bool whole = sprite < 0;
  *width = whole ? SheetWidth : SpriteWidth;
  *height = whole ? SheetHeight : SpriteHeight;
  std::vector<uint8_t> pixels(static_cast<size_t>(*width) * *height, gap);
  for (int k = 0; k < SpriteCount; k++) {
    if (!whole && k != sprite) continue;
    int x0 = 0;
    int y0 = 0;
    // A single sprite keeps the origin 0, 0 and covers the whole picture, so no gap shows.
    if (whole) SheetOriginOf(k, &x0, &y0);
    for (int y = 0; y < SpriteHeight; y++) {
      for (int x = 0; x < SpriteWidth; x++) {
        pixels[static_cast<size_t>(y0 + y) * *width + x0 + x] = SpritePixel(contents.Sprites[k], x, y);
      }
    }
  }
  return pixels;
}

std::vector<uint8_t> ScalePixels(const std::vector<uint8_t>& pixels, int width, int height, int scale) {
  const size_t scaledWidth = static_cast<size_t>(width) * scale;
  std::vector<uint8_t> scaled(scaledWidth * height * scale);
  for (size_t y = 0; y < static_cast<size_t>(height) * scale; y++) {
    for (size_t x = 0; x < scaledWidth; x++) {
      // Integer division repeats each pixel as a scale x scale block: at scale 3, columns 6 to 8
      // all read column 2. ReadCells relies on such even blocks.
      scaled[y * scaledWidth + x] = pixels[(y / scale) * width + x / scale];
    }
  }
  return scaled;
}

namespace {

// A vivid colour that none of the 16 sprite colours has, for the gaps.
RgbColour GapColour(const std::vector<RgbColour>& colours) {
  static const RgbColour Candidates[] = {{255, 0, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                         {255, 0, 0},   {0, 0, 255},   {255, 128, 0}, {128, 0, 255}};
  for (const RgbColour& candidate : Candidates) {
    bool taken = false;
    // Compared with the expanded 8-bit colours, so the caller fills entries 0..15 first.
    for (int i = 0; i <= 15; i++) {
      taken = taken || (colours[i].R == candidate.R && colours[i].G == candidate.G && colours[i].B == candidate.B);
    }
    if (!taken) return candidate;
  }
  return {255, 0, 255};   // sixteen colours cannot take all eight
}

}   // namespace

std::vector<RgbColour> SheetColoursOf(const SpriteFileContents& contents, uint8_t gap, bool markGap) {
  std::vector<RgbColour> colours(256);
  for (int i = 0; i <= 255; i++) {
    colours[i] = {ExpandComponent(contents.Colours[i].R), ExpandComponent(contents.Colours[i].G),
                  ExpandComponent(contents.Colours[i].B)};
  }
  // This replaces the colour of entry `gap` for every pixel with that number, so a sprite using it
  // would change colour too.
  if (markGap) colours[gap] = GapColour(colours);
  return colours;
}
