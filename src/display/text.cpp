/*
 * Draws captions as 8x8 cells through PutPixel, so they land on the current draw surface, and
 * sends BIOS text to the platform's cursor instead. DrawChar needs the FontBase that InitDisplay
 * sets.
 */
#include "display/text.h"

#include "display/surface.h"
#include "machine/platform.h"

uint16_t TextForeground = 0;
uint16_t TextBackground = 0;

void SetTextColours(uint16_t foreground, uint16_t background) {
  TextForeground = foreground;
  TextBackground = background;
}

void DrawChar(uint16_t x, uint16_t y, uint8_t character) {
  // The font holds codes 0..127 only.
  const uint8_t* glyph = FontBase + 8 * (character & 0x7F);
  // Bit 7 is the leftmost pixel: a glyph row of 0xC0 lights columns 0 and 1. The other six are
  // painted in the background colour.
  for (uint16_t i = 0; i < 8; ++i)
    for (uint16_t j = 0; j < 8; ++j)
      PutPixel(static_cast<uint16_t>(x + j), static_cast<uint16_t>(y + i),
               (glyph[i] & (0x80 >> j)) ? TextForeground : TextBackground);
}

void DrawText(uint16_t x, uint16_t y, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) DrawChar(static_cast<uint16_t>(x + 8 * i), y, static_cast<uint8_t>(text[i]));
}

void SetTextCursor(uint16_t column, uint16_t row) {
  CurrentPlatform->SetCursorPosition(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void WriteBiosText(std::string_view text) {
  for (char c : text) CurrentPlatform->TeletypeOutput(static_cast<uint8_t>(c), BiosTextColour);
}
