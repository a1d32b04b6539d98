#pragma once
// Files named on a command line or in a script, outside the program's own file
// services: only ordinary files are opened (a pipe, device or folder is refused at
// once, never waited on), reads are bounded, and what a message echoes of a name or
// a line is shown printable.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// open(2) of `path` with `flags` that never waits on a pipe or device and keeps only
// an ordinary file: the blocking descriptor, or -1. On -1, *foundMode is the kind of
// file found when the name opened as something else (the file services and the
// messages below each say why in their own terms); otherwise 0, with errno from open.
int OpenOrdinaryDescriptor(const std::string& path, int flags, unsigned* foundMode);

// Opens an ordinary file for reading; nullptr with the reason otherwise.
FILE* OpenOrdinaryFileToRead(const std::string& path, std::string* error);
// Creates an ordinary file, or cuts an existing one to 0 bytes, for writing. An
// existing name that is not an ordinary file is refused and left as it is.
FILE* OpenOrdinaryFileToWrite(const std::string& path, std::string* error);
// Reads a whole ordinary file of at most `limit` bytes.
bool ReadOrdinaryFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);

// `text` with every byte that is not printable (control characters, DEL, bytes
// that are not part of well-formed UTF-8) written as \xNN, so that a message never
// carries raw binary to the terminal.
std::string PrintableText(std::string_view text);
