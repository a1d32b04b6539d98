// The screen as an indexed PNG for the scripted runner under node (see node_library.js).
#include "machine/png_writer.h"

extern "C" int grf_node_write_png(const char* path, const uint8_t* pixels, const uint8_t* palette);

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const DacRegister* dac) {
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = DacToEightBits(dac[i].R);
    palette[3 * i + 1] = DacToEightBits(dac[i].G);
    palette[3 * i + 2] = DacToEightBits(dac[i].B);
  }
  return grf_node_write_png(path.c_str(), pixels, palette) != 0;
}
