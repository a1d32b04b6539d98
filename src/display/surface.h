#pragma once
// The 320x200 surface of byte pixels and its drawing primitives.
// Bits 0..5 of a pixel byte are its colour, bits 6..7 the pointer's overlay value.
// Every primitive that draws a colour writes colour OR (old AND 0xC0), so drawing
// never disturbs the pointer.

#include <cstdint>

constexpr uint8_t OverlayBits = 0xC0;
constexpr uint8_t ColourBits = 0x3F;

// Offset of pixel (x, y) in a surface, y * 320 + x in 16 bits: it wraps inside the
// 64 KiB segment as the PC's address arithmetic did.
inline uint16_t PixelOffset(uint16_t x, uint16_t y) { return static_cast<uint16_t>((y << 8) + (y << 6) + x); }

// The surface that the primitives and image routines read and write (null until
// InitDisplay). Surfaces are 64 KiB so that a 16-bit offset always lands inside.
extern uint8_t* DrawSegment;
extern const uint8_t* FontBase;

void InitDisplay();
void SetMode13();
void SetDrawSegment(uint8_t* surface);
uint8_t* ScreenSurface();

void ClearSurface();
void CopyScreen(const uint8_t* source);
void PutPixel(uint16_t x, uint16_t y, uint16_t colour);
void PlotPixel(uint16_t x, uint16_t y, uint16_t colour);
uint8_t GetPixel(uint16_t x, uint16_t y);
void HLine(uint16_t x1, uint16_t x2, uint16_t y, uint16_t colour);
void VLine(uint16_t x, uint16_t y1, uint16_t y2, uint16_t colour);
void FrameRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour);
void Bar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour);
void ClearBar(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour);
void WaitRetrace();
void SetDacColour(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);
