// grfsheet: draws a bank sheet PNG from a text source, for grftool import. The
// sample sprite files in examples/ are kept as such text so that they can be read,
// changed and reviewed as text.
//
//   # a comment
//   colour INDEX R G B        palette entry 0..15, components 0..63
//   sprite ROW,COLUMN         followed by 23 lines of 20 characters:
//   ..11..                    '.' or 0..9, A..F: the colour index 0..15 of each pixel
//
// Entries 16..255 are the editor's starting palette, so that the pointer shows
// white, black and grey over every colour. Sprites not drawn stay colour 0.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_image.h"
#include "sheet_layout.h"
#include "tool_files.h"

namespace {

int PixelValue(char ch) {
  if (ch == '.') return 0;
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

int Fail(const std::string& path, int line, const std::string& reason) {
  std::fprintf(stderr, "grfsheet: %s:%d: %s\n", path.c_str(), line, reason.c_str());
  return 1;
}

}   // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: grfsheet SOURCE.txt OUT.png\n");
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source);
  if (!in) return Fail(source, 0, "cannot be read");

  static SpriteFileContents contents;
  MakeNewFileContents(&contents);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "colour") {
      int index = -1;
      int rgb[3] = {-1, -1, -1};
      words >> index >> rgb[0] >> rgb[1] >> rgb[2];
      if (words.fail() || index < 0 || index > 15 || rgb[0] < 0 || rgb[0] > 63 || rgb[1] < 0 || rgb[1] > 63 ||
          rgb[2] < 0 || rgb[2] > 63) {
        return Fail(source, number, "expected: colour INDEX(0..15) R G B (0..63)");
      }
      contents.Colours[index] = {static_cast<uint16_t>(rgb[0]), static_cast<uint16_t>(rgb[1]),
                                 static_cast<uint16_t>(rgb[2])};
    } else if (word == "sprite") {
      std::string slot;
      std::string error;
      int row = 0;
      int column = 0;
      words >> slot;
      if (!ParseSlot(slot, &row, &column, &error)) return Fail(source, number, error);
      uint8_t* sprite = contents.Sprites[BankIndex(row, column)];
      for (int y = 0; y < SpriteHeight; y++) {
        if (!std::getline(in, line)) return Fail(source, number, "the file ends inside sprite " + slot);
        number++;
        if (static_cast<int>(line.size()) != SpriteWidth) {
          return Fail(source, number, "a sprite line holds exactly 20 characters");
        }
        for (int x = 0; x < SpriteWidth; x++) {
          const int value = PixelValue(line[x]);
          if (value < 0) return Fail(source, number, "pixels are '.', 0..9 or A..F");
          SetSpritePixel(sprite, x, y, static_cast<uint8_t>(value));
        }
      }
    } else {
      return Fail(source, number, "expected a comment, \"colour\" or \"sprite\"");
    }
  }

  int width = 0;
  int height = 0;
  bool unused = false;
  const std::vector<uint8_t> pixels = DrawSheet(contents, -1, SheetGapIndex(contents, &unused), &width, &height);
  std::vector<RgbColour> colours(256);
  for (int i = 0; i <= 255; i++) {
    colours[i] = {ExpandComponent(contents.Colours[i].R), ExpandComponent(contents.Colours[i].G),
                  ExpandComponent(contents.Colours[i].B)};
  }
  std::string error;
  if (!WriteIndexedPng(argv[2], width, height, pixels, colours, &error)) return Fail(argv[2], 0, error);
  return 0;
}
