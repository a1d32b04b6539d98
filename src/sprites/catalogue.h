#pragma once
// The list of sprite files in the current folder that the file menu offers.

#include <cstdint>
#include <string>

constexpr int MaxSpriteFiles = 12;
extern std::string SpriteFileList[MaxSpriteFiles + 1];   // 1..12
extern uint16_t SpriteFileCount;

void ScanSpriteFiles();
// True when the current folder holds a file named base + ".GRF" in any letter case,
// listed or not.
bool SpriteFileExists(const std::string& base);
