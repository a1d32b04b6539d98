#pragma once
// The list of sprite files in the current folder that the file menu offers.

#include <cstdint>
#include <string>

#include <vector>

// The menu lists 12 files at a time: SpriteFileList holds the shown page of them.
constexpr int MaxSpriteFiles = 12;
extern std::string SpriteFileList[MaxSpriteFiles + 1];   // 1..12
extern uint16_t SpriteFileCount;
// Every listed sprite file of the folder, in name order; pages of 12 from page 0.
extern std::vector<std::string> AllSpriteFiles;
extern uint16_t SpriteFilePage;
// The files of the last scan that look like sprite files but are not listed, each
// as "NAME: why" (a name the menu cannot show, unreadable, not a sprite file).
extern std::vector<std::string> UnlistedFiles;

// Lists the folder's sprite files and fills SpriteFileList with the current page
// (the last page when the folder shrank below it).
void ScanSpriteFiles();
uint16_t SpriteFilePageCount();
// Shows page `page` (clamped to the pages there are) in SpriteFileList.
void ShowSpriteFilePage(uint16_t page);
// Shows the page that holds `base` and returns its place there (1..12), or 0 when
// no listed file has that name (the page is then left as it is).
uint16_t ShowPageOfSpriteFile(const std::string& base);
// True when the current folder holds a file named base + ".GRF" in any letter case,
// listed or not.
bool SpriteFileExists(const std::string& base);
// True when the menu lists a file of this name (without a folder): BASE.GRF with
// the extension in any letter case and BASE of 1 to 8 printable characters, neither
// blank nor "."; *base is then BASE.
bool IsSpriteFileName(const std::string& name, std::string* base);
