// grficon: draws the program's icon from a text source, each pixel repeated SCALE x
// SCALE times, as an RGBA PNG. The icon is kept as text for the same reason as the
// samples: it can be read, changed and reviewed as text.
//
//   # a comment
//   colour INDEX R G B        colour 0..15, components 0..63 as in the colour registers
//   picture                   followed by the rows, all of one length:
//   ..11..                    '.' a transparent pixel, 0..9 and A..F a colour

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/platform.h"

namespace {

constexpr int LargestScale = 64;

int Fail(const std::string& path, int line, const std::string& reason) {
  std::fprintf(stderr, "grficon: %s:%d: %s\n", path.c_str(), line, reason.c_str());
  return 1;
}

int ColourOf(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}   // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: grficon SOURCE.txt SCALE OUT.png\n");
    return 2;
  }
  const std::string source = argv[1];
  const int scale = std::atoi(argv[2]);
  if (scale < 1 || scale > LargestScale) return Fail(source, 0, "SCALE is 1..64");
  std::ifstream in(source);
  if (!in) return Fail(source, 0, "cannot be read");

  int colours[16][3] = {};
  bool defined[16] = {};
  std::vector<std::string> rows;
  bool inPicture = false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    if (line.empty() || line[0] == '#') continue;
    if (inPicture) {
      if (!rows.empty() && line.size() != rows[0].size()) return Fail(source, number, "rows differ in length");
      for (const char ch : line) {
        if (ch != '.' && (ColourOf(ch) < 0 || !defined[ColourOf(ch)])) {
          return Fail(source, number, std::string("no colour '") + ch + "' defined");
        }
      }
      rows.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "picture") {
      inPicture = true;
    } else if (word == "colour") {
      int index = -1;
      int rgb[3] = {-1, -1, -1};
      words >> index >> rgb[0] >> rgb[1] >> rgb[2];
      if (words.fail() || index < 0 || index > 15 || rgb[0] < 0 || rgb[0] > 63 || rgb[1] < 0 || rgb[1] > 63 ||
          rgb[2] < 0 || rgb[2] > 63) {
        return Fail(source, number, "expected: colour INDEX(0..15) R G B (0..63)");
      }
      for (int c = 0; c < 3; c++) colours[index][c] = rgb[c];
      defined[index] = true;
    } else {
      return Fail(source, number, "expected a comment, \"colour\" or \"picture\"");
    }
  }
  if (rows.empty() || rows[0].empty()) return Fail(source, number, "no picture");

  const int width = static_cast<int>(rows[0].size()) * scale;
  const int height = static_cast<int>(rows.size()) * scale;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const int colour = ColourOf(rows[static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)]);
      if (colour < 0) continue;   // transparent
      uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      for (int c = 0; c < 3; c++) pixel[c] = DacToEightBits(static_cast<uint8_t>(colours[colour][c]));
      pixel[3] = 255;
    }
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[3], 0, rgba.data(), 0, nullptr)) {
    std::remove(argv[3]);
    return Fail(argv[3], 0, image.message);
  }
  return 0;
}
