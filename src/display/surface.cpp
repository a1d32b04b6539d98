/*
 * Draws pixels, lines, frames and bars into whatever surface DrawSegment points at, and passes
 * video mode, retrace and colour register calls on to CurrentPlatform. InitDisplay has to run
 * first, with CurrentPlatform set, because it supplies both the draw surface and the font. Lines
 * go through PutPixel and bars through WalkBar; both preserve the overlay bits, while clearing or
 * copying a whole screen replaces them.
 */
#include "display/surface.h"

#include <cstring>

#include "machine/platform.h"

uint8_t* DrawSegment = nullptr;
const uint8_t* FontBase = nullptr;

namespace {
uint8_t StartMode = 0;
}   // namespace

uint8_t* ScreenSurface() { return CurrentPlatform->VideoMemory(); }

void InitDisplay() {
  StartMode = CurrentPlatform->GetVideoMode();
  SetDrawSegment(ScreenSurface());
  CurrentPlatform->SetVideoMode(StartMode);
  FontBase = CurrentPlatform->RomFont();
}

void SetMode13() { CurrentPlatform->SetVideoMode(GraphicsVideoMode); }

// Redirects all later drawing; the surface is not copied or owned, so it must outlive its use here
// and span 64 KiB.
void SetDrawSegment(uint8_t* surface) { DrawSegment = surface; }

void ClearSurface() { std::memset(DrawSegment, 0, ScreenBytes); }

// Writes to the visible screen even when DrawSegment points elsewhere. The source must hold
// ScreenBytes bytes and must not overlap the screen, as memcpy requires.
void CopyScreen(const uint8_t* source) { std::memcpy(ScreenSurface(), source, ScreenBytes); }

void PutPixel(uint16_t x, uint16_t y, uint16_t colour) {
  uint8_t& pixel = DrawSegment[PixelOffset(x, y)];
  // The colour byte is ORed in whole: a value of 64 or more adds its own top bits.
  pixel = static_cast<uint8_t>((pixel & OverlayBits) | static_cast<uint8_t>(colour));
}

void PlotPixel(uint16_t x, uint16_t y, uint16_t colour) { PutPixel(x, y, colour); }

// Returns the whole byte, so mask it with ColourBits to compare colours: 0x85 is colour 5 under
// overlay value 2.
uint8_t GetPixel(uint16_t x, uint16_t y) { return DrawSegment[PixelOffset(x, y)]; }

void HLine(uint16_t x1, uint16_t x2, uint16_t y, uint16_t colour) {
  if (x1 > x2) return;
  // The counter is wider than x2 so that the loop still ends when x2 is 65535.
  for (uint32_t x = x1; x <= x2; ++x) PutPixel(static_cast<uint16_t>(x), y, colour);
}

void VLine(uint16_t x, uint16_t y1, uint16_t y2, uint16_t colour) {
  if (y1 > y2) return;
  for (uint32_t y = y1; y <= y2; ++y) PutPixel(x, static_cast<uint16_t>(y), colour);
}

void FrameRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
  HLine(x1, x2, y1, colour);
  HLine(x1, x2, y2, colour);
  VLine(x1, y1, y2, colour);
  VLine(x2, y1, y2, colour);
}

namespace {
// Walks the rectangle row by row in memory; `op` gets each pixel's byte.
template <typename Op>
void WalkBar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Op op) {
  // No caller passes a reversed rectangle; if one does, draw nothing rather than
  // sweep most of the segment.
  if (x1 > x2 || y1 > y2) return;
  // Both edges belong to the bar: x 10..19 is 10 pixels wide.
  const uint16_t width = static_cast<uint16_t>(x2 - x1 + 1);
  const uint16_t height = static_cast<uint16_t>(y2 - y1 + 1);
  uint16_t offset = PixelOffset(x1, y1);
  for (uint16_t row = 0; row < height; ++row) {
    for (uint16_t i = 0; i < width; ++i) op(DrawSegment[static_cast<uint16_t>(offset + i)]);
    offset = static_cast<uint16_t>(offset + ScreenWidth);
  }
}
}   // namespace

void Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
  const uint8_t c = static_cast<uint8_t>(colour);
  WalkBar(x1, y1, x2, y2, [c](uint8_t& p) { p = static_cast<uint8_t>((p & OverlayBits) | c); });
}

// Sets the colour bits to 0 whatever colour is passed.
void ClearBar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t /*colour*/) {
  WalkBar(x1, y1, x2, y2, [](uint8_t& p) { p &= OverlayBits; });
}

void WaitRetrace() { CurrentPlatform->WaitRetrace(); }

void SetDacColour(uint16_t index, uint16_t red, uint16_t green, uint16_t blue) {
  CurrentPlatform->WriteDac(static_cast<uint8_t>(index), static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                            static_cast<uint8_t>(blue));
}
