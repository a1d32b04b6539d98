// libFuzzer target for grftool import: any bytes given as the PNG sheet, whole
// bank and one sprite, end in one of the three exit statuses without a fault; an
// import that succeeds has written a whole, valid sprite file. Its files live in a
// folder of its own under /tmp; the current folder stays, for libFuzzer's paths.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "sprites/sprite_file_bytes.h"
#include "tool_files.h"

// Usage errors are not what is fuzzed here: the words are always right.
int ShowHelp(const char*, const std::string&) { return ExitCannotRead; }

namespace {

char FolderName[] = "/tmp/sheet_import_fuzz.XXXXXX";

void RemoveOwnFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderName, ignored);
}

std::string OwnFolder() {
  if (::mkdtemp(FolderName) == nullptr) std::abort();
  std::atexit(RemoveOwnFolder);
  return std::string(FolderName) + "/";
}

void ImportAndCheck(const std::string& folder, std::vector<std::string> words) {
  const std::string target = folder + "OUT.GRF";
  std::filesystem::remove(target);
  std::filesystem::remove(folder + "OUT.BAK");
  words.insert(words.begin(), {folder + "sheet.png", target});
  const int status = RunImport(words);
  if (status != ExitOk && status != ExitProblems && status != ExitCannotRead) std::abort();
  if (status != ExitOk) return;
  std::vector<uint8_t> bytes;
  std::string error;
  static DecodedSpriteFile decoded;
  if (!ReadFileBytes(target, &bytes, &error) || bytes.size() != SpriteFileSize) std::abort();
  if (!DecodeSpriteFile(bytes.data(), bytes.size(), &decoded)) std::abort();
  // Headers are always 19, 22 and the signature right; palette words may be
  // anything an indexed PNG's palette brings, reduced to 6 bits.
  if (!decoded.Problems.empty()) std::abort();
  for (int k = 0; k < SpriteCount; k++)
    for (int y = 0; y < SpriteHeight; y++)
      for (int x = 0; x < SpriteWidth; x++)
        if (SpritePixel(decoded.Contents.Sprites[k], x, y) > 15) std::abort();
  static SpriteFileContents fresh;
  MakeNewFileContents(&fresh);
  if (std::memcmp(decoded.Contents.Colours + 16, fresh.Colours + 16, sizeof(PaletteEntry) * 240) != 0) std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = OwnFolder();
  FILE* sheet = std::fopen((folder + "sheet.png").c_str(), "wb");
  if (!sheet) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, sheet) != size) std::abort();
  std::fclose(sheet);
  ImportAndCheck(folder, {});
  ImportAndCheck(folder, {"--sprite", "7,3", "--nearest"});
  ImportAndCheck(folder, {"--transparent", "0"});
  return 0;
}
