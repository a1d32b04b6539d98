// The sprite file: loading it whole into the bank and palette, the blank bank for a
// file that cannot be read, and saving with one backup that no crash can lose.

#include "sprites/sprite_file.h"

#include <cctype>
#include <cstring>
#include <map>
#include <vector>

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

// A save's temporary files are named BASE.$$$.PID.RANDOM: each save has its own,
// so two saves at once never write into one file, and none of them ends in .GRF,
// so the menu never lists one.
std::string TemporaryPrefix(const std::string& base) { return base + ".$$$."; }
// BASE.$$$ alone belongs to no save (none is named without its process), so a save
// takes it for a leftover too.
std::string BareTemporaryName(const std::string& base) { return base + ".$$$"; }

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
  } else if ((code == ErrorFileNotFound || code == ErrorPathNotFound) && CurrentFolderIsGone()) {
    result.Failure = SaveFailure::FolderGone;
  } else {
    result.Failure = SaveFailure::Other;
  }
  result.Code = code;
  return result;
}

// Removes the temporary files of this base that no save can still be using:
// those nobody holds that have not changed for minutes, left by a save that was
// killed in the middle, say. Another program's save in progress holds its files,
// whatever container or host it runs in, and keeps them.
void RemoveLeftovers(const std::string& base) {
  const std::string bare = BareTemporaryName(base);
  if (LookUpName(bare) != NameKind::Missing) DeleteFile(bare);
  std::vector<std::string> names;
  SearchFiles(&names);   // a failed search leaves them for a later save
  for (const std::string& name : names) {
    if (TemporaryNameIsLeftOver(TemporaryPrefix(base), name)) DeleteFile(name);
  }
}

// Creates a temporary file of `base` under a name nobody else uses. On failure
// *name is empty: there is nothing of ours to remove.
int CreateTemporaryFile(const std::string& base, std::string* name, FileHandle* handle) {
  for (int attempt = 0; attempt < 16; attempt++) {
    *name = TemporaryName(TemporaryPrefix(base));
    int result = CreateNewFile(*name, handle);
    // Held at once, so that no other saver's clean-up takes it for a left-over.
    if (result == FileOk && HoldTemporaryFile(*name) != FileOk) {
      CloseFile(*handle);
      result = ErrorFileExists;   // taken away already: another name
    }
    if (result == FileOk) return result;
    name->clear();
    if (result != ErrorFileExists) return result;
  }
  return ErrorAccessDenied;
}

// Writes the bank and palette to a new temporary file, in the layout of a sprite
// file, and makes it durable before anyone relies on it. On failure nothing of
// it is left.
int WriteSpriteFile(const std::string& base, std::string* name) {
  FileHandle handle;
  int result = CreateTemporaryFile(base, name, &handle);
  if (result != FileOk) return result;
  // Before any byte is in it: a private file stays private.
  TakePermissions(handle, GrfFileName(base));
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
  const int closed = CloseFile(handle);
  if (result == FileOk) result = closed;
  if (result != FileOk) {
    DeleteFile(*name);
    name->clear();
  }
  return result;
}

// Copies a file byte for byte to a new temporary file, flushed; the backup's way
// where hard links are refused. On failure nothing of the copy is left.
int CopyToTemporaryFile(const std::string& from, const std::string& base, std::string* name) {
  FileHandle source;
  int result = OpenFile(from, &source);
  if (result != FileOk) return result;
  FileHandle target;
  result = CreateTemporaryFile(base, name, &target);
  if (result != FileOk) {
    CloseFile(source);
    return result;
  }
  TakePermissions(target, from);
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
  const int closed = CloseFile(target);
  if (result == FileOk) result = closed;
  if (result != FileOk) {
    DeleteFile(*name);
    name->clear();
  }
  return result;
}

// The next backup, complete under a temporary name before it takes the backup's
// name: a second name of the current file, or a copy of it.
int PrepareBackup(const std::string& grf, const std::string& base, std::string* name) {
  *name = TemporaryName(TemporaryPrefix(base));
  const int linked = LinkFile(grf, *name);
  if (linked == FileOk && HoldTemporaryFile(*name) == FileOk) return FileOk;
  // A link taken away before it was held is made again on the next look.
  if (linked == FileOk) {
    name->clear();
    return ErrorFileNotFound;
  }
  name->clear();
  // The file has gone since it was found: the caller looks again.
  if (linked == ErrorFileNotFound) return linked;
  return CopyToTemporaryFile(grf, base, name);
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

// Puts the complete new file `temp` in place under BASE.GRF, keeping the previous
// one as BASE.BAK. Only renames change the two names, each in one step, so each
// name holds a complete version at every moment: first the new file replaces the
// current one (whose backup copy is already complete under its temporary name),
// then that copy replaces the old backup. A failure leaves both names as they were.
int PutInPlace(const std::string& base, const std::string& temp) {
  const std::string grf = GrfFileName(base);
  const std::string bak = BakFileName(base);
  // Another save may change the names between a look and a rename; each such
  // surprise is met by looking again.
  for (int attempt = 0; attempt < 3; attempt++) {
    int grfCode = FileOk;
    const Presence grfPresence = ProbeFile(grf, &grfCode);
    // A sprite file that cannot be opened for writing (read-only, say) is not
    // overwritten.
    if (grfPresence == Presence::Refused) return grfCode;

    if (grfPresence == Presence::Absent) {
      // Nothing to back up. An older backup stays: it may be the only earlier copy
      // there is. The rename never replaces a file that appeared meanwhile.
      const int result = RenameFile(temp, grf);
      if (result == FileOk) return result;
      const NameKind kind = LookUpName(grf);
      if (kind == NameKind::Missing) return result;
      // A link to nothing is replaced by the file, never written through.
      if (kind == NameKind::DanglingLink) return ReplaceFile(temp, grf);
      continue;   // a file stands there after all: it is backed up first
    }

    // A backup that cannot be opened for writing is not replaced either.
    int bakCode = FileOk;
    if (ProbeFile(bak, &bakCode) == Presence::Refused) return bakCode;
    std::string backup;
    int result = PrepareBackup(grf, base, &backup);
    if (result == ErrorFileNotFound) continue;
    if (result != FileOk) return result;

    result = ReplaceFile(temp, grf);
    if (result != FileOk) {
      DeleteFile(backup);
      return result;
    }
    result = ReplaceFile(backup, bak);
    if (result != FileOk) {
      // The previous file cannot become the backup: it goes back under its own
      // name, so that the save fails with both names as they were.
      if (ReplaceFile(backup, grf) == FileOk) return result;
      // Not even that: the new file stands whole, so the save has happened; the
      // old backup stays, and the copy is a left-over for the next save to remove.
    }
    return FileOk;
  }
  return ErrorAccessDenied;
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
  // No file can have a name with a 0 byte in it: such a base comes from a list
  // entry that was struck out, and means no file at all.
  if (base.empty() || base.find('\0') != std::string::npos) {
    result.Failure = SaveFailure::NoFileName;
    return result;
  }
  // A save of the very bytes the file already holds changes nothing: no write and
  // no backup rotation, so the backup keeps the version before the last change
  // however often SAVE is pressed. It counts as a success.
  if (FileHoldsCurrentBank(GrfFileName(base))) return result;
  RemoveLeftovers(base);
  std::string temp;
  int code = WriteSpriteFile(base, &temp);
  const bool wrote = code == FileOk;
  if (wrote) {
    code = PutInPlace(base, temp);
    if (code != FileOk) DeleteFile(temp);
  }
  ReleaseTemporaryFiles();
  // The renames are durable only once the folder is. Whatever happened has
  // happened and cannot be taken back, but a folder that cannot be flushed after a
  // save is said: the saved file may not survive a power cut.
  if (wrote && FlushFolder() != FileOk && code == FileOk) {
    result.Failure = SaveFailure::NotFlushed;
    return result;
  }
  return SaveResultFrom(code);
}
