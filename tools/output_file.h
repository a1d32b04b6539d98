#pragma once
// The files grftool writes that are not sprite files: PNG sheets and GIMP palettes.
// Each is written whole under a temporary name beside its own, flushed to disk and
// then renamed over it, so that a failure at any moment (a full disk, a kill) leaves
// the previous file as it was. A symbolic link at the name is replaced, never
// written through. A sprite file, or a name the editor would take for one or for its
// backup, is never written over.

#include <cstdio>
#include <string>

struct OutputFile {
  std::string Path;            // the name asked for
  std::string TemporaryPath;   // where the bytes go until they are whole
  FILE* Stream = nullptr;
};

// False with the reason when `path` may not receive a PNG or palette: a name ending
// in .GRF or .BAK in any letter case, an existing file that holds a sprite file, or
// something other than an ordinary file or a symbolic link (a pipe, device, folder).
bool CheckOutputName(const std::string& path, std::string* error);

// Checks the name and opens the temporary file beside it; false with the reason.
bool BeginOutputFile(const std::string& path, OutputFile* output, std::string* error);
// Flushes, closes and renames the temporary file over the name. On failure the
// temporary file is removed, the name keeps what it held, and *error says why.
bool FinishOutputFile(OutputFile* output, std::string* error);
// Closes and removes the temporary file; the name keeps what it held.
void AbandonOutputFile(OutputFile* output);
