/*
 * Sends one screen of pixel bytes through libpng as palette indices, so only the colour registers
 * are converted on the way out.
 */
#include "machine/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "machine/host_files.h"

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const DacRegister* dac) {
  // A pipe or device under the name is refused rather than waited on.
  std::string error;
  FILE* file = OpenOrdinaryFileToWrite(path, &error);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Covers a failure of either creation, since libpng accepts a null structure here.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  // libpng reports failures by longjmp; nothing here needs unwinding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].red = DacToEightBits(dac[i].R);
    colours[i].green = DacToEightBits(dac[i].G);
    colours[i].blue = DacToEightBits(dac[i].B);
  }
  png_set_PLTE(png, info, colours, 256);
  // Writes the header and palette set above, so both must be complete before this call, and it
  // must precede the first row.
  png_write_info(png, info);
  for (int y = 0; y < ScreenHeight; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * ScreenWidth));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at this close, so its result decides success too.
  return std::fclose(file) == 0;
}
