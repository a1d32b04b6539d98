#pragma once
// Text: captions drawn pixel by pixel from the ROM font in two colours (DrawText),
// and text written through the BIOS teletype in colour 23 at a cell cursor.

#include <cstdint>
#include <string_view>

constexpr uint8_t BiosTextColour = 23;

extern uint16_t TextForeground;
extern uint16_t TextBackground;

void SetTextColours(uint16_t foreground, uint16_t background);
void DrawChar(uint16_t x, uint16_t y, uint8_t character);
void DrawText(uint16_t x, uint16_t y, std::string_view text);
void SetTextCursor(uint16_t column, uint16_t row);   // 1-based
void WriteBiosText(std::string_view text);
