// Reading sprite files from any path and saving them through the editor's own save.

#include "tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/host_files.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"

namespace {

constexpr size_t LargestReadableFile = size_t{64} << 20;
std::string Capitals(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The bank the editor's save writes from: grftool has no screen, so the block
// lives here rather than being obtained at start.
uint8_t ToolSpriteBlock[SpriteBlockBytes];

}   // namespace

int ReportFailure(const std::string& name, const std::string& reason, int status) {
  std::fprintf(stderr, "grftool: %s: %s\n", PrintableText(name).c_str(), PrintableText(reason).c_str());
  return status;
}

void ReportWarning(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "grftool: warning: %s: %s\n", PrintableText(name).c_str(), PrintableText(reason).c_str());
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  bytes->clear();
  std::string text;
  if (!ReadOrdinaryFile(path, LargestReadableFile, &text, error)) return false;
  bytes->assign(text.begin(), text.end());
  return true;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool LoadWholeSpriteFile(const std::string& path, DecodedSpriteFile* decoded, int* status) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, &bytes, &error)) {
    *status = ReportFailure(path, "cannot be read: " + error, ExitCannotRead);
    return false;
  }
  // An empty vector has no data() to promise; a zero-length file is short all the same.
  static const uint8_t NoBytes[1] = {0};
  if (!DecodeSpriteFile(bytes.empty() ? NoBytes : bytes.data(), bytes.size(), decoded)) {
    *status = ReportFailure(path, "not a whole sprite file: " + decoded->Problems.front(), ExitProblems);
    return false;
  }
  return true;
}

bool CheckSpriteFileName(const std::string& path, std::string* error) {
  std::string base;
  if (IsSpriteFileName(std::filesystem::path(path).filename().string(), &base)) return true;
  *error =
      "not a sprite file name: the editor lists and saves only BASE.GRF (the extension in any "
      "letter case), with BASE of 1 to 8 characters (no blanks or dots), so that it can keep "
      "the previous version as BASE.BAK";
  return false;
}

std::string SpriteFileOnDisk(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) return path;
  // The editor takes names that differ only in letter case for one file: so does
  // grftool, rather than make a second that the menu would not list.
  const std::filesystem::path given(path);
  const std::filesystem::path folder = given.has_parent_path() ? given.parent_path() : std::filesystem::path(".");
  const std::string wanted = Capitals(given.filename().string());
  std::error_code error;
  std::string found;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (Capitals(name) == wanted && (found.empty() || name < found)) found = name;
  }
  if (found.empty()) return path;
  return given.has_parent_path() ? (folder / found).string() : found;
}

bool SaveSpriteFileAt(const std::string& path, const SpriteFileContents& contents) {
  std::string error;
  if (!CheckSpriteFileName(path, &error)) return ReportFailure(path, error, ExitCannotRead) == ExitOk;
  const std::filesystem::path target(path);
  std::string base;
  IsSpriteFileName(target.filename().string(), &base);
  // The save writes BASE and its backup under the extension's own letter case:
  // heroes.grf keeps heroes.bak, as the editor does.
  SetSpriteFileExtension(base, target.filename().string().substr(base.size()));
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

  // The editor's save works on base names in the current folder: grftool goes to
  // the target's folder for the save and comes back.
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here < 0 || ::chdir(folder.c_str()) != 0) {
    std::string reason = "cannot enter its folder: ";
    reason += std::strerror(errno);
    if (here >= 0) ::close(here);
    return ReportFailure(path, reason, ExitCannotRead) == ExitOk;
  }
  SpriteBlock = ToolSpriteBlock;
  BindBankSlots();
  std::memcpy(SpriteBlock, contents.Sprites, SpriteDataBytes);
  std::memcpy(Palette, contents.Colours, sizeof Palette);
  const SaveResult result = SaveSpriteFile(base);
  const bool back = ::fchdir(here) == 0;
  ::close(here);

  if (result.Failure == SaveFailure::NotFlushed)
    return ReportFailure(path, "saved, but the folder could not be flushed: it may not survive a power cut",
                         ExitCannotRead) == ExitOk;
  if (!result.Ok()) {
    std::string reason = "cannot be saved: ";
    switch (result.Failure) {
      case SaveFailure::DiskFull: reason += "the disk is full"; break;
      case SaveFailure::AccessDenied:
        reason += "access denied (is the file, its backup or the folder read-only?)";
        break;
      case SaveFailure::NoFileName: reason += "no file name"; break;
      case SaveFailure::FolderGone: reason += "its folder has been deleted"; break;
      default: reason += "error code " + std::to_string(result.Code); break;
    }
    return ReportFailure(path, reason + "; the previous file is untouched", ExitCannotRead) == ExitOk;
  }
  if (!back) ReportWarning(path, "saved, but could not return to the folder grftool started in");
  return true;
}

void MakeNewFileContents(SpriteFileContents* contents) {
  *contents = SpriteFileContents{};
  for (int i = 0; i <= 255; i++) contents->Colours[i] = i <= 15 ? DefaultPalette[i] : StartingPalette[i];
  for (int k = 0; k < SpriteCount; k++) {
    contents->Sprites[k][0] = SpriteWidth - 1;
    contents->Sprites[k][2] = SpriteHeight - 1;
  }
}

uint8_t ExpandComponent(uint16_t value) {
  const unsigned v = value & 0x3Fu;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

uint16_t ReduceComponent(uint8_t value) {
  uint16_t best = 0;
  int bestDistance = 256;
  for (uint16_t v = 0; v <= 63; v++) {
    const int distance = std::abs(static_cast<int>(ExpandComponent(v)) - value);
    if (distance < bestDistance) {
      best = v;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {
// A label as typed: capitals, no blanks ("t28", "T 28", "G 1/1" -> "T28", "G1/1").
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}
}   // namespace

bool ParseSlot(const std::string& text, int* row, int* column, std::string* error) {
  int r = 0;
  int c = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d,%d%c", &r, &c, &end) == 2 && r >= 1 && r <= 7 && c >= 1 && c <= RowCount[r]) {
    *row = r;
    *column = c;
    return true;
  }
  // The editor's labels, with or without the blank, in any letter case.
  const std::string wanted = Squeezed(text);
  for (r = 1; r <= 7 && !wanted.empty(); r++) {
    for (c = 1; c <= RowCount[r]; c++) {
      if (Squeezed(SpriteSlotLabel(r, c)) == wanted) {
        *row = r;
        *column = c;
        return true;
      }
    }
  }
  *error = "\"" + text + "\" is no sprite: give the editor's label (T01..T34, G1/1..G2/4) or ROW,COLUMN " +
           "with row 1..7 and a column up to 9, 9, 9, 4, 4, 4, 3 for rows 1..7";
  return false;
}

std::string SpriteName(int k) {
  int row = 0;
  int column = 0;
  BankSlotOf(k, &row, &column);
  std::string label = SpriteSlotLabel(row, column);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label + " (" + std::to_string(row) + "," + std::to_string(column) + ")";
}
