#pragma once
// Runs build/grfedit-script on a script in a temporary folder and reads back what it
// wrote: screen dumps (64000 screen bytes, then 256 colour registers as R, G, B).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

using ::TempFolder;

struct ScriptRun {
  int Status = -1;   // exit status of grfedit-script
  std::string Out;   // its stdout
  std::string Err;   // its stderr
};

// Writes `script` to a file in `folder` and runs grfedit-script on it, with the
// folder as the current folder; `arguments` (already quoted for the shell) follow
// the script's name on the command line. `launcher`, when given, is a command (quoted
// for the shell) that runs the runner, such as one that drops privileges.
ScriptRun RunScript(const std::filesystem::path& folder, const std::string& script, const std::string& arguments = "",
                    const std::string& launcher = "");

struct ScreenDump {
  std::vector<uint8_t> Pixels;   // 64000 whole bytes
  std::array<std::array<uint8_t, 3>, 256> Dac{};
  uint8_t At(int x, int y) const { return Pixels[x + 320 * y]; }
  uint8_t Colour(int x, int y) const { return At(x, y) & 0x3F; }
  uint8_t Overlay(int x, int y) const { return At(x, y) >> 6; }
};
// Reads a dump; fails the current test (and returns an empty dump) when the file
// is missing or has the wrong size.
ScreenDump LoadDump(const std::filesystem::path& file);

std::string ReadText(const std::filesystem::path& file);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// A sprite file built byte by byte, independently of the program's own code:
// "VASKSPR", palette words, 42 blocks with headers 19, 22. Pixel (x, y) of sprite k
// (bank order) is at 1543 + 464k + 4 + 20y + x.
struct SpriteFileBytes {
  std::vector<uint8_t> Bytes;
  SpriteFileBytes();   // all palette entries 0, all pixels 0
  void SetPalette(int index, int r, int g, int b);
  void SetPixel(int sprite, int x, int y, uint8_t value);
  void FillSprite(int sprite, uint8_t value);
  void Save(const std::filesystem::path& file) const;
};

}   // namespace e2e
