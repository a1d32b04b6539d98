#pragma once
// The sprite file: "VASKSPR", the palette as 256 x 3 little-endian words, then the
// 42 sprite image blocks in bank order: 21031 bytes in all.

#include <cstdint>
#include <string>

constexpr int SpriteFileSize = 21031;
constexpr int SignatureBytes = 7;
constexpr int PaletteBytes = 1536;
constexpr int SpriteDataBytes = 19488;
constexpr int PaletteOffset = 7;
constexpr int SpriteDataOffset = 1543;
extern const char SpriteSignature[8];   // "VASKSPR"

// The file names of a base name: BASE.GRF, or the extension as the catalogue found
// it on disk ("tiles.grf"), and the backup beside it in the same letter case.
std::string GrfFileName(const std::string& base);
std::string BakFileName(const std::string& base);
// Records the extension, in its own letter case, under which base's file lies on disk.
void SetSpriteFileExtension(const std::string& base, const std::string& extension);

void LoadSpriteFile(const std::string& base);
void FillBankBlank();

// NotFlushed: the new file is in place, but the folder could not be made durable,
// so the save may not survive a power cut.
enum class SaveFailure { None, DiskFull, AccessDenied, NoFileName, FolderGone, NotFlushed, Other };
struct SaveResult {
  SaveFailure Failure = SaveFailure::None;
  int Code = 0;   // the error code, for SaveFailure::Other (and FolderGone)
  bool Ok() const { return Failure == SaveFailure::None; }
};
// Writes the bank and palette to BASE.GRF, keeping the file it replaces as BASE.BAK.
// At every moment, and after a crash at any moment, BASE.GRF is the whole old or
// the whole new file and BASE.BAK a whole earlier version (absent only when there
// never was one). A failed save leaves both names as they were; a successful one
// has put the whole new file in place (see README, "Saves").
SaveResult SaveSpriteFile(const std::string& base);
