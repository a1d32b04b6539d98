#include "sprites/disk_state.h"

#include <cstdio>
#include <cstring>

#include "machine/file_services.h"
#include "machine/host_files.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_bytes.h"

namespace {
// The bytes of the bank as last loaded or saved; OnDisk false when there are none.
uint8_t DiskImage[SpriteFileSize];
bool OnDisk = false;

uint8_t Scratch[SpriteFileSize + 1];
SpriteFileContents Contents;
}   // namespace

void EncodeCurrentBank(uint8_t* bytes) {
  std::memcpy(Contents.Colours, Palette, sizeof Contents.Colours);
  for (int k = 0; k < SpriteCount; k++) {
    int row = 0, column = 0;
    BankSlotOf(k, &row, &column);
    std::memcpy(Contents.Sprites[k], SpriteBank[row][column], SpriteImageBytes);
  }
  EncodeSpriteFile(Contents, bytes);
}

bool FileHoldsCurrentBank(const std::string& name) {
  // Only a look: it reads through the standard library rather than the file
  // services, so that it never fails a save and never counts as one of the save's
  // own calls. Anything it cannot read is simply not the same.
  // (C stdio, not iostreams: the browser edition stays small without them.) Where
  // the folder is a copy of storage kept elsewhere, the copy is brought up to date
  // first, so that the look is at the file as it is now. Only an ordinary file is
  // read: a pipe put under the name is never waited on.
  LookAtFolder();
  std::string error;
  std::FILE* in = OpenOrdinaryFileToRead(name, &error);
  if (!in) return false;
  // One byte more than the layout, to see a longer file.
  const size_t got = std::fread(Scratch, 1, sizeof Scratch, in);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed || got != SpriteFileSize) return false;
  static uint8_t current[SpriteFileSize];
  EncodeCurrentBank(current);
  return std::memcmp(current, Scratch, SpriteFileSize) == 0;
}

void RememberBankOnDisk() {
  EncodeCurrentBank(DiskImage);
  OnDisk = true;
}

void ForgetBankOnDisk() { OnDisk = false; }

bool BankDiffersFromDisk() {
  if (!OnDisk) return true;
  static uint8_t current[SpriteFileSize];
  EncodeCurrentBank(current);
  return std::memcmp(current, DiskImage, SpriteFileSize) != 0;
}
