/*
 * Saves the screen under the first free name from SCREEN00.PNG to SCREEN99.PNG in the current
 * directory, and returns that name, or an empty string if none is free or writing fails.
 */
#include "backends/common/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "machine/png_writer.h"

std::string SaveScreenshot(const uint8_t* video, const DacRegister* dac) {
  for (int n = 0; n <= 99; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", n);
    std::error_code error;
    if (std::filesystem::exists(name, error) || error) continue;
    if (WriteScreenPng(name, video, dac)) return name;
    std::fprintf(stderr, "grfedit: could not write %s\n", name);
    return "";
  }
  return "";
}
