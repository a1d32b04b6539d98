// The list of sprite files in the current folder that the file menu offers.

#include "sprites/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

#include "machine/file_services.h"
#include "sprites/sprite_file.h"

std::string SpriteFileList[MaxSpriteFiles + 1];
uint16_t SpriteFileCount = 0;
std::vector<std::string> AllSpriteFiles;
std::vector<std::string> UnlistedFiles;
uint16_t SpriteFilePage = 0;

namespace {

constexpr size_t MaxBaseLength = 8;

std::string Capitals(std::string name) {
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return name;
}

// A candidate is named BASE.GRF, the extension in any letter case (unpack tools
// write DOS names as "tiles.grf" or "Ramp.Grf"), with a base of 1 to 8 characters
// that are printable and neither blank nor ".". Any other name is passed over like
// a name with another extension.
bool IsCandidateName(const std::string& name, std::string* base) {
  size_t dot = name.find('.');
  if (dot == std::string::npos || Capitals(name.substr(dot)) != ".GRF") return false;
  if (dot < 1 || dot > MaxBaseLength) return false;
  for (size_t i = 0; i < dot; i++) {
    unsigned char ch = static_cast<unsigned char>(name[i]);
    if (ch <= ' ' || ch > '~') return false;
  }
  *base = name.substr(0, dot);
  return true;
}

// A name that ends in .GRF (any case) but is no candidate: the menu cannot show it.
bool LooksLikeSpriteFileName(const std::string& name) {
  return name.size() > 4 && Capitals(name.substr(name.size() - 4)) == ".GRF";
}

uint8_t FileStart[SpriteFileSize];

// A listed file must load whole: it opens for reading and writing, holds at least
// the 21031 bytes of the layout, and begins with the signature. Returns why a file
// fails ("" when it passes); none of them ends the program.
std::string SpriteTestFailure(const std::string& base, const std::string& extension) {
  SetSpriteFileExtension(base, extension);
  FileHandle handle;
  if (OpenFile(GrfFileName(base), &handle) != FileOk)
    return "cannot be opened for reading and writing (read-only, or not yours)";
  size_t got = 0;
  int result = ReadFile(handle, FileStart, SpriteFileSize, &got);
  CloseFile(handle);   // only read from: a failed close changes nothing
  const char* const notSprite = "not a sprite file (21031 bytes starting with VASKSPR)";
  if (result != FileOk) return "cannot be read";
  if (got != SpriteFileSize) return notSprite;
  for (int i = 0; i < SignatureBytes; i++) {
    if (FileStart[i] != static_cast<uint8_t>(SpriteSignature[i])) return notSprite;
  }
  return "";
}

}   // namespace

bool IsSpriteFileName(const std::string& name, std::string* base) { return IsCandidateName(name, base); }

void ScanSpriteFiles() {
  AllSpriteFiles.clear();
  UnlistedFiles.clear();
  // A failed search ends the search; the names found until then stand.
  std::vector<std::string> names;
  SearchFiles(&names);
  // The list shows names in capitals, as DOS did: of two names that differ only in
  // letter case, the first in name order is listed and the other is said on stderr.
  std::set<std::string> shown;
  for (const std::string& name : names) {
    std::string base;
    if (!IsCandidateName(name, &base)) {
      if (LooksLikeSpriteFileName(name))
        UnlistedFiles.push_back(
            name +
            ": the name before .GRF is longer than 8 characters or holds blanks or characters the menu cannot show");
      continue;
    }
    if (!shown.insert(Capitals(name)).second) {
      UnlistedFiles.push_back(name + ": its name differs from another sprite file's only in letter case");
      continue;
    }
    const std::string failure = SpriteTestFailure(base, name.substr(base.size()));
    if (!failure.empty()) {
      UnlistedFiles.push_back(name + ": " + failure);
      continue;
    }
    AllSpriteFiles.push_back(base);
  }
  ShowSpriteFilePage(SpriteFilePage);
}

uint16_t SpriteFilePageCount() {
  return static_cast<uint16_t>((AllSpriteFiles.size() + MaxSpriteFiles - 1) / MaxSpriteFiles);
}

void ShowSpriteFilePage(uint16_t page) {
  const uint16_t pages = SpriteFilePageCount();
  SpriteFilePage = pages == 0 ? 0 : std::min<uint16_t>(page, static_cast<uint16_t>(pages - 1));
  // Entries above the count keep what they held, as they always did.
  const size_t first = static_cast<size_t>(SpriteFilePage) * MaxSpriteFiles;
  SpriteFileCount = static_cast<uint16_t>(std::min<size_t>(MaxSpriteFiles, AllSpriteFiles.size() - first));
  for (uint16_t i = 1; i <= SpriteFileCount; ++i) SpriteFileList[i] = AllSpriteFiles[first + i - 1];
}

uint16_t ShowPageOfSpriteFile(const std::string& base) {
  // The last match counts, as the menu's search of its list always did.
  size_t found = AllSpriteFiles.size();
  for (size_t i = 0; i < AllSpriteFiles.size(); ++i)
    if (AllSpriteFiles[i] == base) found = i;
  if (found == AllSpriteFiles.size()) return 0;
  ShowSpriteFilePage(static_cast<uint16_t>(found / MaxSpriteFiles));
  return static_cast<uint16_t>(found % MaxSpriteFiles + 1);
}

bool SpriteFileExists(const std::string& base) {
  std::vector<std::string> names;
  SearchFiles(&names);
  const std::string wanted = Capitals(base + ".GRF");
  for (const std::string& name : names)
    if (Capitals(name) == wanted) return true;
  return false;
}
