#pragma once
// Whether the bank and palette in memory are what the sprite file on disk holds:
// the editor's title shows it, closing the window asks while it is not so, and a
// save that would write the bytes already on disk leaves the files alone.

#include <cstdint>
#include <string>

// Lays out the bank and palette as the 21031 bytes a save writes.
void EncodeCurrentBank(uint8_t* bytes);
// True when `name` is a file of exactly the bytes a save would write now.
bool FileHoldsCurrentBank(const std::string& name);

// The bank as it is now is what the disk holds (after a load or a save).
void RememberBankOnDisk();
// The bank has no file behind it (NEW FILE, or a file that could not be read).
void ForgetBankOnDisk();
// True when the bank or the palette differs from what was last loaded or saved,
// or there is no file behind it.
bool BankDiffersFromDisk();
