// The colours the video BIOS loads when it switches to mode 0x13: the 16 EGA
// colours, 16 greys, then 9 rings of 24 hues (three intensities, each at three
// saturations), and 8 black registers at the end. The program never loads
// registers 32..63, so pixels of those colours show these values all run long.

#include <array>

#include "machine/platform.h"

namespace {

constexpr DacRegister Ega[16] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
                                 {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
                                 {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
                                 {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};

constexpr uint8_t Greys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                               0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Each ring walks the hue circle blue, magenta, red, yellow, green, cyan in 24
// steps, using five levels from its lowest (l[0]) to its highest (l[4]) value.
constexpr uint8_t RingLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};

// Level index (0..4) of R, G and B at each of the 24 hue steps.
constexpr int RingSteps[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                  {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                  {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                  {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

constexpr std::array<DacRegister, 256> BuildDefaultPalette() {
  std::array<DacRegister, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = Ega[i];
  for (int i = 0; i < 16; ++i) p[16 + i] = {Greys[i], Greys[i], Greys[i]};
  for (int ring = 0; ring < 9; ++ring)
    for (int step = 0; step < 24; ++step) {
      const uint8_t* l = RingLevels[ring];
      p[32 + 24 * ring + step] = {l[RingSteps[step][0]], l[RingSteps[step][1]], l[RingSteps[step][2]]};
    }
  return p;   // 248..255 stay black
}

}   // namespace

const std::array<DacRegister, 256> Mode13DefaultPalette = BuildDefaultPalette();
