#pragma once
// Reading and writing the PNG files grftool exchanges with paint programs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RgbColour {
  uint8_t R, G, B;
};

// A PNG as grftool needs it. An indexed PNG keeps its indices, its palette and the
// alpha of each palette entry; any other PNG becomes 8-bit RGBA.
struct PngImage {
  int Width = 0;
  int Height = 0;
  bool Indexed = false;
  std::vector<uint8_t> Indices;       // Width x Height, indexed PNGs only
  std::vector<RgbColour> Colours;     // the PLTE entries, indexed PNGs only
  std::vector<uint8_t> ColourAlpha;   // alpha per PLTE entry (255 where tRNS says nothing)
  std::vector<uint8_t> Rgba;          // Width x Height x 4, other PNGs only
  bool SizeRefused = false;           // the caller's size check said no: Width, Height as read
};

// Says whether a PNG of that size is one the caller can use.
using PngSizeCheck = std::function<bool(int width, int height)>;

// Reads a PNG (an ordinary file only); on failure returns false with the reason in
// *error. `sizeFits`, when given, sees the header's size before any pixel buffer
// is made, so that a small file claiming a huge picture costs nothing; when it
// says no, ReadPngImage returns false with image->SizeRefused set.
bool ReadPngImage(const std::string& path, PngImage* image, std::string* error, const PngSizeCheck& sizeFits = nullptr);

// Writes an 8-bit indexed PNG of `width` x `height` indices with the given palette.
bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<RgbColour>& colours, std::string* error);
