// The sprite file: loading it whole into the bank and palette, the blank bank for a
// file that cannot be read, and saving with one backup.

#include "sprites/sprite_file.h"

#include <cctype>
#include <cstring>
#include <map>

#include "display/image_block.h"
#include "display/surface.h"
#include "machine/file_services.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file_bytes.h"

const char SpriteSignature[8] = "VASKSPR";

namespace {
// The extension of each sprite file as found on disk, in its own letter case.
std::map<std::string, std::string>& FoundExtensions() {
  static std::map<std::string, std::string> extensions;
  return extensions;
}
}   // namespace

void SetSpriteFileExtension(const std::string& base, const std::string& extension) {
  FoundExtensions()[base] = extension;
}

std::string GrfFileName(const std::string& base) {
  const auto found = FoundExtensions().find(base);
  return base + (found != FoundExtensions().end() ? found->second : ".GRF");
}

std::string BakFileName(const std::string& base) {
  // ".BAK" in the letter case of the sprite file's own extension: "base.grf" keeps
  // its backup as "base.bak".
  std::string extension = GrfFileName(base).substr(base.size());
  const char bak[] = ".BAK";
  for (size_t i = 1; i < extension.size() && i < 4; i++) {
    const bool lower = std::islower(static_cast<unsigned char>(extension[i])) != 0;
    extension[i] = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(bak[i]))) : bak[i];
  }
  return base + extension;
}

namespace {

// A save is written under this name first; it can never be listed as a sprite file.
std::string TempFileName(const std::string& base) { return base + ".$$$"; }

void WriteWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The whole file is read before anything in memory changes, so that a short or
// unreadable file never leaves half a bank behind.
uint8_t FileImage[SpriteFileSize];
DecodedSpriteFile Decoded;

bool ReadWholeSpriteFile(const std::string& name) {
  FileHandle handle;
  if (OpenFile(name, &handle) != FileOk) return false;
  size_t got = 0;
  int result = ReadFile(handle, FileImage, SpriteFileSize, &got);
  // The bytes are in memory by now; a failed close of a file only read costs nothing.
  CloseFile(handle);
  return result == FileOk && got == SpriteFileSize;
}

SaveResult SaveResultFrom(int code) {
  SaveResult result;
  if (code == FileOk) return result;
  if (code == ErrorDiskFull) {
    result.Failure = SaveFailure::DiskFull;
  } else if (code == ErrorAccessDenied) {
    result.Failure = SaveFailure::AccessDenied;
  } else {
    result.Failure = SaveFailure::Other;
  }
  result.Code = code;
  return result;
}

// Writes the bank and palette under `name`, in the layout of a sprite file, and
// makes it durable before anyone relies on it.
int WriteSpriteFile(const std::string& name) {
  FileHandle handle;
  int result = CreateFile(name, &handle);
  if (result != FileOk) return result;
  uint8_t paletteBytes[PaletteBytes];
  for (int i = 0; i <= 255; i++) {
    WriteWord(paletteBytes + 6 * i, Palette[i].R);
    WriteWord(paletteBytes + 6 * i + 2, Palette[i].G);
    WriteWord(paletteBytes + 6 * i + 4, Palette[i].B);
  }
  result = WriteFile(handle, SpriteSignature, SignatureBytes);
  if (result == FileOk) result = WriteFile(handle, paletteBytes, PaletteBytes);
  // Each sprite is taken from wherever its slot refers, in bank order.
  for (int r = 1; r <= 7 && result == FileOk; r++) {
    for (int c = 1; c <= RowCount[r] && result == FileOk; c++) {
      result = WriteFile(handle, SpriteBank[r][c], SpriteImageBytes);
    }
  }
  if (result == FileOk) result = FlushFile(handle);
  int closed = CloseFile(handle);
  return result != FileOk ? result : closed;
}

// Copies a file byte for byte; the backup's way where hard links are refused.
int CopyWholeFile(const std::string& from, const std::string& to) {
  FileHandle source;
  int result = OpenFile(from, &source);
  if (result != FileOk) return result;
  FileHandle target;
  result = CreateFile(to, &target);
  if (result != FileOk) {
    CloseFile(source);
    return result;
  }
  static uint8_t chunk[8192];
  for (;;) {
    size_t got = 0;
    result = ReadFile(source, chunk, sizeof chunk, &got);
    if (result != FileOk || got == 0) break;
    result = WriteFile(target, chunk, got);
    if (result != FileOk) break;
  }
  if (result == FileOk) result = FlushFile(target);
  CloseFile(source);
  int closed = CloseFile(target);
  if (result == FileOk) result = closed;
  if (result != FileOk) DeleteFile(to);
  return result;
}

// What the open probe found under a name.
enum class Presence { Present, Absent, Refused };

Presence ProbeFile(const std::string& name, int* code) {
  FileHandle handle;
  *code = OpenFile(name, &handle);
  if (*code == FileOk) {
    CloseFile(handle);
    return Presence::Present;
  }
  return *code == ErrorFileNotFound ? Presence::Absent : Presence::Refused;
}

// The old backup goes, the current file becomes the backup, and the new file takes
// the name. The current name never stands empty: the backup is made as a second
// name of the current file before the new file replaces it.
int RotateInNewFile(const std::string& base) {
  const std::string grf = GrfFileName(base);
  const std::string bak = BakFileName(base);
  int grfCode = FileOk;
  Presence grfPresence = ProbeFile(grf, &grfCode);
  // A sprite file that cannot be opened for writing (read-only, say) is not
  // overwritten.
  if (grfPresence == Presence::Refused) return grfCode;

  int bakCode = FileOk;
  Presence bakPresence = ProbeFile(bak, &bakCode);
  if (grfPresence == Presence::Absent) {
    int result = ReplaceFile(TempFileName(base), grf);
    // With no current file there is nothing to back up, and an older backup goes.
    // It goes only once the new file is in place, and if it will not go it is left:
    // the save itself has succeeded.
    if (result == FileOk && bakPresence == Presence::Present) DeleteFile(bak);
    return result;
  }

  if (bakPresence == Presence::Present) {
    int result = DeleteFile(bak);
    if (result != FileOk) return result;
  } else if (bakPresence == Presence::Refused) {
    // The backup cannot be removed, so the current file cannot take its place.
    return bakCode;
  }
  // Where hard links are refused, a copy does the same job a little slower.
  if (LinkFile(grf, bak) != FileOk) {
    int result = CopyWholeFile(grf, bak);
    if (result != FileOk) return result;
  }
  return ReplaceFile(TempFileName(base), grf);
}

}   // namespace

void LoadSpriteFile(const std::string& base) {
  BindBankSlots();
  // An empty base name is never a sprite file, whatever the folder holds.
  if (base.empty() || !ReadWholeSpriteFile(GrfFileName(base))) {
    FillBankBlank();
    ForgetBankOnDisk();
    return;
  }
  // The signature is skipped unchecked: the catalogue has tested it. The problems
  // the decoder lists are grftool's business; the editor takes the bytes as they are.
  DecodeSpriteFile(FileImage, SpriteFileSize, &Decoded);
  std::memcpy(Palette, Decoded.Contents.Colours, sizeof Palette);
  std::memcpy(SpriteBlock, Decoded.Contents.Sprites, SpriteDataBytes);
  // Every sprite is 20x23, whatever its header in the file says, so that no drawing
  // or copying can run past the sprite's 464 bytes.
  for (int k = 0; k < SpriteCount; k++) {
    SetImageHeader(SpriteBlock + SpriteImageBytes * k, SpriteWidth - 1, SpriteHeight - 1);
  }
  RememberBankOnDisk();
}

void FillBankBlank() {
  Bar(0, 0, 19, 22, 2);
  for (int r = 1; r <= 7; r++) {
    for (int c = 1; c <= RowCount[r]; c++) GetImage(0, 0, 19, 22, SpriteBank[r][c]);
  }
}

SaveResult SaveSpriteFile(const std::string& base) {
  SaveResult result;
  if (base.empty()) {
    result.Failure = SaveFailure::NoFileName;
    return result;
  }
  // A save of the very bytes the file already holds changes nothing: no write and
  // no backup rotation, so the backup keeps the version before the last change
  // however often SAVE is pressed. It counts as a success.
  if (FileHoldsCurrentBank(GrfFileName(base))) return result;
  const std::string temp = TempFileName(base);
  // A leftover of that name could be a link to some other file, which cutting it
  // to 0 bytes would damage: it is removed, not reused.
  DeleteFile(temp);
  int code = WriteSpriteFile(temp);
  if (code == FileOk) code = RotateInNewFile(base);
  if (code != FileOk) DeleteFile(temp);
  return SaveResultFrom(code);
}
