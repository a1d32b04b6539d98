#pragma once
// Sprite files as grftool reads and writes them: any path in, and out through the
// editor's own save, with its temporary file and .BAK rotation.

#include <cstdint>
#include <string>
#include <vector>

#include "sprites/sprite_file_bytes.h"

// Exit statuses of every command.
constexpr int ExitOk = 0;
constexpr int ExitProblems = 1;     // the input does not fit; nothing was written
constexpr int ExitCannotRead = 2;   // a file cannot be read or written, or a bad command line

// "grftool: NAME: reason" on stderr, unprintable bytes escaped; returns `status`
// for the caller to pass on.
int ReportFailure(const std::string& name, const std::string& reason, int status);
void ReportWarning(const std::string& name, const std::string& reason);

// Reads a whole ordinary file of at most 64 MB; false with the reason when it
// cannot (a pipe, device or folder is refused at once).
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

bool FileExists(const std::string& path);

// Reads and decodes a sprite file that must be complete (all 21031 bytes). On
// failure reports it and sets *status (ExitCannotRead or ExitProblems).
bool LoadWholeSpriteFile(const std::string& path, DecodedSpriteFile* decoded, int* status);

// The editor lists and saves only names BASE.GRF (the extension in any letter case),
// BASE 1..8 printable characters with no blank or dot; grftool writes no other, by
// the editor's own rule. False with the reason otherwise.
bool CheckSpriteFileName(const std::string& path, std::string* error);
// `path`, or where it does not exist the file in its folder whose name differs from
// it only in letter case (the first in byte order, as the menu lists it).
std::string SpriteFileOnDisk(const std::string& path);

// Saves the contents under `path` exactly as the editor's "SAVE" would: written to
// a temporary name, the previous file kept as BASE.BAK (base.bak for base.grf).
// Reports a failure.
bool SaveSpriteFileAt(const std::string& path, const SpriteFileContents& contents);

// A sprite file as "NEW FILE" saves it: every sprite 20x23 of colour 0, the 16
// default colours and the starting palette in 16..255.
void MakeNewFileContents(SpriteFileContents* contents);

// 6-bit colour register values and the 8 bits a PNG or GIMP palette holds. Values
// beyond 63 are shown as the display would show them, by their low 6 bits.
uint8_t ExpandComponent(uint16_t value);
// The 6-bit value whose expansion lies nearest; exact for every expanded value.
uint16_t ReduceComponent(uint8_t value);

// A used slot given as the editor labels it ("T28", "T 28", "g1/1") or as
// "ROW,COLUMN"; false with the reason otherwise.
bool ParseSlot(const std::string& text, int* row, int* column, std::string* error);
// How messages name sprite k (bank order): "T 28 (4,1)".
std::string SpriteName(int k);
