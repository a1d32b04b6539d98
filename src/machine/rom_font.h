#pragma once
// The 8x8 character glyphs that the PC keeps in its ROM, for codes 0..127. The
// editor draws its captions, file names and button labels with them; the shapes
// are our own drawing, laid out exactly as the ROM table is.

#include <cstdint>

// 8 bytes a code: byte i is pixel row i from the top, bit 7 the leftmost pixel,
// a set bit is ink. Code k starts at RomFontGlyphs[8 * k].
extern const uint8_t RomFontGlyphs[128 * 8];
