#pragma once
// The list of sprite files in the current folder that the file menu offers.

#include <cstdint>
#include <string>

constexpr int MaxSpriteFiles = 12;
extern std::string SpriteFileList[MaxSpriteFiles + 1];   // 1..12
extern uint16_t SpriteFileCount;

void ScanSpriteFiles();
// True when the menu lists a file of this name (without a folder): BASE.GRF with
// the extension in any letter case and BASE of 1 to 8 printable characters, neither
// blank nor "."; *base is then BASE.
bool IsSpriteFileName(const std::string& name, std::string* base);
