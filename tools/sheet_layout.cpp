// The bank laid out as a picture, the way the file menu previews it.

#include "sheet_layout.h"

void SheetOriginOf(int k, int* x, int* y) {
  int row = 0;
  int column = 0;
  BankSlotOf(k, &row, &column);
  *x = SheetPitchX * (column - 1);
  *y = SheetPitchY * (row - 1);
}

uint8_t SheetGapIndex(const SpriteFileContents& contents, bool* unused) {
  bool used[256] = {};
  for (int k = 0; k < SpriteCount; k++)
    for (int y = 0; y < SpriteHeight; y++)
      for (int x = 0; x < SpriteWidth; x++) used[SpritePixel(contents.Sprites[k], x, y)] = true;
  for (int i = 255; i >= 16; i--) {
    if (used[i]) continue;
    *unused = true;
    return static_cast<uint8_t>(i);
  }
  *unused = false;
  return 255;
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
      scaled[y * scaledWidth + x] = pixels[(y / scale) * width + x / scale];
    }
  }
  return scaled;
}
