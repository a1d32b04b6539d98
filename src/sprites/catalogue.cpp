// The list of sprite files in the current folder that the file menu offers.

#include "sprites/catalogue.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

#include "machine/file_services.h"
#include "sprites/sprite_file.h"

std::string SpriteFileList[MaxSpriteFiles + 1];
uint16_t SpriteFileCount = 0;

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

// What the last scan left out, said once on stderr while it stays the same.
std::string LastNotice;

void SayWhatWasLeftOut(const std::vector<std::string>& sameName, const std::vector<std::string>& beyond) {
  std::string notice;
  for (const std::string& line : sameName) notice += line;
  if (!beyond.empty()) {
    notice += "grfedit: the menu lists " + std::to_string(MaxSpriteFiles) + " sprite files; not listed:";
    for (const std::string& name : beyond) notice += " " + name;
    notice += "\n";
  }
  if (notice == LastNotice) return;
  LastNotice = notice;
  std::fputs(notice.c_str(), stderr);
}

uint8_t FileStart[SpriteFileSize];

// A listed file must load whole: it opens for reading and writing, holds at least
// the 21031 bytes of the layout, and begins with the signature. A file that fails
// any of these is left out quietly; none of them ends the program.
bool PassesSpriteTest(const std::string& base) {
  FileHandle handle;
  if (OpenFile(GrfFileName(base), &handle) != FileOk) return false;
  size_t got = 0;
  int result = ReadFile(handle, FileStart, SpriteFileSize, &got);
  CloseFile(handle);   // only read from: a failed close changes nothing
  if (result != FileOk || got != SpriteFileSize) return false;
  for (int i = 0; i < SignatureBytes; i++) {
    if (FileStart[i] != static_cast<uint8_t>(SpriteSignature[i])) return false;
  }
  return true;
}

}   // namespace

bool IsSpriteFileName(const std::string& name, std::string* base) { return IsCandidateName(name, base); }

void ScanSpriteFiles() {
  SpriteFileCount = 0;
  // A failed search ends the search; the names found until then stand.
  std::vector<std::string> names;
  SearchFiles(&names);
  // The list shows names in capitals, as DOS did: of two names that differ only in
  // letter case, the first in name order is listed and the other is said on stderr.
  std::set<std::string> shown;
  std::vector<std::string> sameName, beyond;
  for (const std::string& name : names) {
    std::string base;
    if (!IsCandidateName(name, &base)) continue;
    if (!shown.insert(Capitals(name)).second) {
      sameName.push_back("grfedit: " + name +
                         " is not listed: its name differs from another sprite file's only in letter case\n");
      continue;
    }
    // Candidates after the twelfth are not recorded (stderr names them), and one
    // does not move up when an earlier candidate fails its test below.
    if (SpriteFileCount < MaxSpriteFiles) {
      SpriteFileCount++;
      SpriteFileList[SpriteFileCount] = base;
      SetSpriteFileExtension(base, name.substr(base.size()));
    } else {
      beyond.push_back(name);
    }
  }
  SayWhatWasLeftOut(sameName, beyond);
  if (SpriteFileCount == 0) return;

  // A failed entry is marked with a first character 0, which no file name holds.
  for (int i = 1; i <= SpriteFileCount; i++) {
    if (!PassesSpriteTest(SpriteFileList[i])) SpriteFileList[i][0] = '\0';
  }
  // Marked entries are removed and the rest keep their order; the places freed at
  // the top keep what they held.
  int i = 1;
  while (i <= SpriteFileCount) {
    if (SpriteFileList[i][0] != '\0') {
      i++;
      continue;
    }
    for (int j = i; j < SpriteFileCount; j++) SpriteFileList[j] = SpriteFileList[j + 1];
    SpriteFileCount--;
  }
}
