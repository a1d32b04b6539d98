#pragma once
// Running build/grftool in a folder, and the PNG files the tests hand it or read
// back from it, written and read with libpng directly rather than with the tool's
// own code.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs grftool with `arguments` (already quoted where needed) in `folder`; `shell`
// is run first in the same shell (to set limits, say).
ToolRun RunTool(const std::filesystem::path& folder, const std::string& arguments, const std::string& shell = "");

struct Rgb {
  uint8_t R, G, B;
};

struct IndexedPng {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Indices;
  std::vector<Rgb> Colours;
  std::vector<uint8_t> Alpha;   // tRNS entries; empty for none
  uint8_t At(int x, int y) const { return Indices[static_cast<size_t>(y) * Width + x]; }
};

void WriteIndexed(const std::filesystem::path& file, const IndexedPng& png);
// Reads an 8-bit indexed PNG; fails the test otherwise.
IndexedPng ReadIndexed(const std::filesystem::path& file);
// RGB (channels 3) or RGBA (channels 4), 8 bits a channel.
void WriteTrueColour(const std::filesystem::path& file, int width, int height, int channels,
                     const std::vector<uint8_t>& pixels);

// The names in a folder, sorted, with each file's bytes: to see that nothing changed.
std::vector<std::pair<std::string, std::vector<uint8_t>>> FolderState(const std::filesystem::path& folder);

}   // namespace tools
