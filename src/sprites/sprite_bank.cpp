// The bank of 42 sprites, its slot table, the palette and the colours a new file
// starts with.

#include "sprites/sprite_bank.h"

#include <cstring>

#include "display/surface.h"
#include "machine/platform.h"

const uint16_t RowCount[8] = {0, 9, 9, 9, 4, 4, 4, 3};

ImageBlock* SpriteBank[8][10] = {};
ImageBlock* SpriteBlock = nullptr;
ImageBlock* Clipboard = nullptr;

// 2x2 pixels of colour 0: width - 1 = 1, height - 1 = 1.
const ImageBlock PlaceholderImage[8] = {1, 0, 1, 0, 0, 0, 0, 0};

const PaletteEntry DefaultPalette[16] = {
    {0, 32, 0},  {63, 63, 63}, {0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {63, 0, 63},
    {0, 63, 63}, {0, 0, 0},    {0, 0, 0}, {0, 0, 0},  {0, 0, 0},  {0, 0, 0},  {0, 0, 0},   {0, 0, 0},
};

namespace {

struct PaletteTable {
  PaletteEntry Entries[256];
};

// Before any file has loaded, the palette must still show the pointer over every
// colour, or a first file that cannot be opened would leave the pointer black on
// black. The sprite colours are those of a new file, 16..63 what the mode switch
// puts in the colour registers, and the three pointer colours are fixed.
PaletteTable MakeStartingPalette() {
  PaletteTable table{};
  for (int i = 0; i <= 15; i++) table.Entries[i] = DefaultPalette[i];
  // Mode13DefaultPalette is a constant table, ready before any code runs.
  for (int i = 16; i <= 63; i++) {
    const DacRegister& bios = Mode13DefaultPalette[i];
    table.Entries[i] = {bios.R, bios.G, bios.B};
  }
  for (int i = 64; i <= 127; i++) table.Entries[i] = {63, 63, 63};    // overlay 1: fill
  for (int i = 128; i <= 191; i++) table.Entries[i] = {0, 0, 0};      // overlay 2: outline
  for (int i = 192; i <= 255; i++) table.Entries[i] = {32, 32, 32};   // overlay 3: mark
  return table;
}

const PaletteTable StartingTable = MakeStartingPalette();

}   // namespace

const PaletteEntry (&StartingPalette)[256] = StartingTable.Entries;

PaletteEntry Palette[256];

namespace {
// Runs after StartingTable, which is defined above it in this file.
const bool PaletteStarted = (std::memcpy(Palette, StartingTable.Entries, sizeof Palette), true);
}   // namespace

int BankIndex(int row, int column) {
  if (row < 1 || row > 7 || column < 1 || column > RowCount[row]) return -1;
  int index = 0;
  for (int r = 1; r < row; r++) index += RowCount[r];
  return index + column - 1;
}

std::string SpriteSlotLabel(int row, int column) {
  if (row == 5 || row == 6) {
    return std::string("G ") + static_cast<char>('0' + (row - 4)) + "/" + static_cast<char>('0' + column);
  }
  const int n = row == 7 ? column + 31 : 9 * (row - 1) + column;
  return std::string("T ") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + " ";
}

void BindBankSlots() {
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= 9; c++) SpriteBank[r][c] = const_cast<ImageBlock*>(PlaceholderImage);
  }
  // The used slots in bank order, back to back, so that a file's sprite data can be
  // read into the block in one piece.
  ImageBlock* p = SpriteBlock;
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= RowCount[r]; c++) {
      SpriteBank[r][c] = p;
      p += SpriteImageBytes;
    }
  }
}

void RefreshDac() {
  // Registers 32..63 keep what the mode switch put there.
  for (int i = 0; i <= 31; i++) SetDacColour(i, Palette[i].R, Palette[i].G, Palette[i].B);
  for (int i = 64; i <= 255; i++) SetDacColour(i, Palette[i].R, Palette[i].G, Palette[i].B);
}
