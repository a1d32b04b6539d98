// Decoding and encoding the sprite file layout: "VASKSPR", 256 palette entries of
// three little-endian words, then 42 image blocks of 464 bytes in bank order.

#include "sprites/sprite_file_bytes.h"

#include <cstring>

namespace {

// This is the top of the 0..63 range that CheckPalette reports against; decoding still keeps a
// larger word as it is.
constexpr int LargestComponent = 63;   // the colour registers hold 6 bits

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Low byte first, the inverse of ReadWord: 0x0113 is stored as 0x13, 0x01 and reads back as 0x13 |
// 0x01 << 8.
void WriteWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The signature as found, with anything unprintable written as \xNN.
std::string ShowBytes(const uint8_t* bytes, size_t count) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < count; i++) {
    const uint8_t ch = bytes[i];
    // The quote and the backslash are escaped as well, because the result is set between quotes
    // and a plain backslash would look like the start of an escape. A line feed comes out as \x0A.
    if (ch >= ' ' && ch <= '~' && ch != '"' && ch != '\\') {
      shown += static_cast<char>(ch);
    } else {
      shown += "\\x";
      shown += Hex[ch >> 4];
      shown += Hex[ch & 0xF];
    }
  }
  return shown;
}

// Exactly 21031 bytes adds no problem. The subtraction is done in the branch where it cannot go
// below zero: 21030 bytes is reported as 1 short, 21033 as 2 too many.
void CheckSize(size_t size, std::vector<std::string>* problems) {
  const std::string sizeText = std::to_string(size) + " byte" + (size == 1 ? "" : "s");
  if (size < SpriteFileSize) {
    problems->push_back("the file is " + sizeText + " long, " + std::to_string(SpriteFileSize - size) +
                        " short of the " + std::to_string(SpriteFileSize) + " bytes of a sprite file");
  } else if (size > SpriteFileSize) {
    problems->push_back("the file is " + sizeText + " long; the " + std::to_string(size - SpriteFileSize) +
                        " bytes after the first " + std::to_string(SpriteFileSize) + " are no part of a sprite file");
  }
}

void CheckSignature(const uint8_t* bytes, size_t size, std::vector<std::string>* problems) {
  // Clamping to the bytes that are there keeps both the comparison and ShowBytes inside a short
  // file. With 3 bytes the memcmp is skipped and those 3 are shown; with none the message ends in
  // empty quotes.
  const size_t present = size < SignatureBytes ? size : SignatureBytes;
  if (present == SignatureBytes && std::memcmp(bytes, SpriteSignature, SignatureBytes) == 0) return;
  problems->push_back(std::string("the file does not begin with the signature \"") + SpriteSignature +
                      "\" but with \"" + ShowBytes(bytes, present) + "\"");
}

void CheckPalette(const PaletteEntry* colours, std::vector<std::string>* problems) {
  for (int i = 0; i <= 255; i++) {
    const struct {
      char Name;
      uint16_t Value;
    } components[3] = {{'R', colours[i].R}, {'G', colours[i].G}, {'B', colours[i].B}};
    for (const auto& component : components) {
      if (component.Value <= LargestComponent) continue;
      problems->push_back("palette entry " + std::to_string(i) + " has " + component.Name + " = " +
                          std::to_string(component.Value) + ", beyond 0..63");
    }
  }
}

void CheckHeaders(const SpriteFileContents& contents, std::vector<std::string>* problems) {
  for (int k = 0; k < SpriteCount; k++) {
    const uint16_t widthMinus1 = ReadWord(contents.Sprites[k]);
    const uint16_t heightMinus1 = ReadWord(contents.Sprites[k] + 2);
    if (widthMinus1 == SpriteWidth - 1 && heightMinus1 == SpriteHeight - 1) continue;
    int row = 0;
    int column = 0;
    BankSlotOf(k, &row, &column);
    // The byte named is where the sprite's header starts in the file, so sprite k = 1 is given as
    // 1543 + 464 = 2007.
    problems->push_back("sprite " + std::to_string(row) + "," + std::to_string(column) + " (at byte " +
                        std::to_string(SpriteDataOffset + SpriteImageBytes * k) + ") has the header " +
                        std::to_string(widthMinus1) + ", " + std::to_string(heightMinus1) +
                        " where width - 1, height - 1 must be 19, 22");
  }
}

}   // namespace

// Takes whole rows off k until the rest falls inside a row, so k = 0 gives row 1, column 1 and k =
// RowCount[1] gives row 2, column 1. The test r < 7 ends the walk at the last row; a k past the
// bank would come out as row 7 with a column beyond its end.
void BankSlotOf(int k, int* row, int* column) {
  int r = 1;
  while (r < 7 && k >= RowCount[r]) {
    k -= RowCount[r];
    r++;
  }
  *row = r;
  *column = k + 1;
}

bool DecodeSpriteFile(const uint8_t* bytes, size_t size, DecodedSpriteFile* decoded) {
  // Everything is reset first, so a DecodedSpriteFile used a second time carries nothing over from
  // the earlier file.
  decoded->Complete = false;
  decoded->Contents = SpriteFileContents{};
  decoded->Problems.clear();
  CheckSize(size, &decoded->Problems);
  CheckSignature(bytes, size, &decoded->Problems);
  // The reads below assume the full layout, so a short file leaves here with its size and
  // signature problems already listed. A file that is too long goes on, and its extra bytes are
  // not read.
  if (size < SpriteFileSize) return false;

  const uint8_t* p = bytes + PaletteOffset;
  for (int i = 0; i <= 255; i++) {
    // An entry takes 6 bytes, so entry 255 starts at 1530 and its blue word ends at 1535, the last
    // of the 1536 palette bytes.
    decoded->Contents.Colours[i].R = ReadWord(p + 6 * i);
    decoded->Contents.Colours[i].G = ReadWord(p + 6 * i + 2);
    decoded->Contents.Colours[i].B = ReadWord(p + 6 * i + 4);
  }
  std::memcpy(decoded->Contents.Sprites, bytes + SpriteDataOffset, SpriteDataBytes);
  CheckPalette(decoded->Contents.Colours, &decoded->Problems);
  CheckHeaders(decoded->Contents, &decoded->Problems);
  // Complete speaks of length alone: it is true even when Problems lists a wrong signature, colour
  // or header, so a caller that cares about those must look at Problems too.
  decoded->Complete = true;
  return true;
}

// The caller's buffer must hold 7 + 1536 + 19488 = 21031 bytes. Nothing is checked here: words
// beyond 63 and odd sprite headers are written as they stand, which lets a decoded file be written
// back with the same palette and sprite bytes.
void EncodeSpriteFile(const SpriteFileContents& contents, uint8_t* bytes) {
  std::memcpy(bytes, SpriteSignature, SignatureBytes);
  uint8_t* p = bytes + PaletteOffset;
  for (int i = 0; i <= 255; i++) {
    WriteWord(p + 6 * i, contents.Colours[i].R);
    WriteWord(p + 6 * i + 2, contents.Colours[i].G);
    WriteWord(p + 6 * i + 4, contents.Colours[i].B);
  }
  std::memcpy(bytes + SpriteDataOffset, contents.Sprites, SpriteDataBytes);
}
