/*
 * Runs grftool through the shell and collects its status and output, writes and reads the PNG
 * pictures tests feed it or get from it, and takes snapshots of a folder to compare before and
 * after a run. Both PNG writers go through one libpng routine, and PNG failures are recorded as
 * test failures rather than thrown. Captured output lies beside the test folder, not in it, so it
 * does not disturb a snapshot.
 */
#include "tools/tool_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/e2e_support.h"

namespace tools {

namespace {

// Pixels must hold width * height * channels bytes, row after row without padding. A null
// `indexed` means true colour, with no palette written.
void WritePng(const std::filesystem::path& file, int width, int height, int colourType, int channels,
              const std::vector<uint8_t>& pixels, const IndexedPng* indexed) {
  FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr) << file;
  // Filled before setjmp, so that a jump back from libpng cannot skip the construction or
  // destruction of this vector.
  std::vector<png_color> plte;
  if (indexed) {
    for (const Rgb& c : indexed->Colours) plte.push_back({c.R, c.G, c.B});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Tests write indices beyond the palette on purpose.
  png_set_check_for_invalid_index(png, 0);
  // libpng reports an error by jumping back here, so this must be set before the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng failed writing " << file;
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    // Alpha runs parallel to the palette; entries past its end count as opaque.
    if (!indexed->Alpha.empty()) {
      png_set_tRNS(png, info, indexed->Alpha.data(), static_cast<int>(indexed->Alpha.size()), nullptr);
    }
  }
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width * channels));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

}   // namespace

// `shell` is put in front of the cd, so it must end in a way that lets another command follow.
// `arguments` is not quoted as a whole: the shell splits it, and names with spaces need their own
// quotes.
ToolRun RunTool(const std::filesystem::path& folder, const std::string& arguments, const std::string& shell) {
  static std::atomic<int> counter{0};
  const std::string name = "tool" + std::to_string(counter++);
  // Appending to the folder's path gives a sibling: /tmp/a yields /tmp/a.tool0.out. The counter
  // keeps runs within one process apart.
  const std::filesystem::path outFile = folder.string() + "." + name + ".out";
  const std::filesystem::path errFile = folder.string() + "." + name + ".err";
  const std::string command = shell + "cd '" + folder.string() + "' && '" GRFTOOL "' " + arguments + " >'" +
                              outFile.string() + "' 2>'" + errFile.string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = e2e::ReadText(outFile);
  run.Err = e2e::ReadText(errFile);
  std::error_code ignored;
  std::filesystem::remove(outFile, ignored);
  std::filesystem::remove(errFile, ignored);
  return run;
}

void WriteIndexed(const std::filesystem::path& file, const IndexedPng& png) {
  WritePng(file, png.Width, png.Height, PNG_COLOR_TYPE_PALETTE, 1, png.Indices, &png);
}

// Any count but 4 is written as RGB, so it must then be 3 for the rows to line up.
void WriteTrueColour(const std::filesystem::path& file, int width, int height, int channels,
                     const std::vector<uint8_t>& pixels) {
  WritePng(file, width, height, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, channels, pixels, nullptr);
}

IndexedPng ReadIndexed(const std::filesystem::path& file) {
  IndexedPng result;
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    ADD_FAILURE() << "cannot open " << file;
    return result;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng failed reading " << file;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return IndexedPng{};
  }
  png_init_io(png, in);
  png_read_info(png, info);
  // No conversion is requested from libpng, so only this format gives the one byte per pixel that
  // the row buffer below expects.
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (!indexed) {
    ADD_FAILURE() << file << " is not an 8-bit indexed PNG";
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return IndexedPng{};
  }
  IndexedPng image;
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  // The palette belongs to libpng's info structure, so it is copied before that is destroyed.
  for (int i = 0; i < count; i++) image.Colours.push_back({colours[i].red, colours[i].green, colours[i].blue});
  image.Indices.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; y++)
    png_read_row(png, image.Indices.data() + static_cast<size_t>(y) * image.Width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return image;
}

// Only the top level is listed. Pipes and folders appear by name with no bytes, since opening a
// pipe could block.
std::vector<std::pair<std::string, std::vector<uint8_t>>> FolderState(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> state;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::vector<uint8_t> bytes;
    if (entry.is_regular_file()) bytes = e2e::ReadBytes(entry.path());
    state.emplace_back(entry.path().filename().string(), bytes);
  }
  // Directory order is unspecified; sorting makes two snapshots comparable with ==.
  std::sort(state.begin(), state.end());
  return state;
}

}   // namespace tools
