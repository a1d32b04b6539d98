#pragma once
// What the tests of the catalogue share: sprite files good or not by their first
// bytes, the names listed, and a fixture that starts from a list of stale entries
// in a fresh current folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sprites/catalogue.h"
#include "sprites/sprite_file.h"
#include "support/temp_folder.h"

constexpr size_t FileSize = 21031;

inline std::vector<uint8_t> GoodFile() {
  std::vector<uint8_t> bytes(FileSize, 0);
  std::memcpy(bytes.data(), "VASKSPR", 7);
  return bytes;
}

inline std::vector<uint8_t> FileStartingWith(const char* start, size_t size = FileSize) {
  std::vector<uint8_t> bytes(size, 0);
  std::memcpy(bytes.data(), start, std::min(std::strlen(start), size));
  return bytes;
}

// A letter and a number of two digits: "F01", "F02", ...
inline std::string Numbered(const char* letter, int i) {
  std::string name = letter;
  if (i < 10) name += '0';
  name += std::to_string(i);
  return name;
}

inline std::vector<std::string> Listed() {
  std::vector<std::string> names;
  for (int i = 1; i <= SpriteFileCount; i++) names.push_back(SpriteFileList[i]);
  return names;
}

// After a scan of tiles.grf, Ramp.Grf and BASE.grf (with others): each is listed,
// in byte order, and keeps its own name, its backup the letter case of its extension.
inline void ExpectEachFileKeepsItsName() {
  EXPECT_EQ(Listed(), (std::vector<std::string>{"BASE", "Ramp", "ZED", "tiles"}));
  EXPECT_EQ(GrfFileName("tiles"), "tiles.grf");
  EXPECT_EQ(GrfFileName("Ramp"), "Ramp.Grf");
  EXPECT_EQ(GrfFileName("BASE"), "BASE.grf");
  EXPECT_EQ(BakFileName("BASE"), "BASE.bak");
}

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    for (int i = 0; i <= MaxSpriteFiles; i++) SpriteFileList[i] = "OLD" + std::to_string(i);
    SpriteFileCount = 3;
  }
  ~CatalogueTest() override {
    for (std::string& entry : SpriteFileList) entry.clear();
    SpriteFileCount = 0;
  }
  WorkFolder Folder;
};
