#pragma once
// The user's own sprite folder: where the editor works when it is started from the
// desktop, so that it never lists the home folder. It is $XDG_DATA_HOME/grfedit
// (~/.local/share/grfedit by default), made on first use and given a copy of the
// installed sample files once.

#include <filesystem>
#include <string>

// $XDG_DATA_HOME/grfedit, or $HOME/.local/share/grfedit when XDG_DATA_HOME is unset,
// empty or not absolute (as the XDG base directory rules say). Empty when no home
// folder is known.
std::filesystem::path UserFolderPath();

// Where the installed sample files are: share/grfedit/samples beside the running
// program's bin/ (so that an installed tree works wherever it was unpacked), else the
// folder the build was configured to install them in.
std::filesystem::path InstalledSamplesFolder();

// The name of the marker file that records that the samples were copied in.
extern const char* const SamplesCopiedMarker;

// Makes `folder` (and the folders above it) when it is missing, copies the sprite files of
// `samples` into it the first time, and makes it the current folder. A sample is never
// copied over a file of the same name in any letter case, and a marker file records the
// copy, so that a sample the user deleted is not brought back. Copying is best effort:
// when a sample cannot be copied, no marker is written and the next start tries again.
// Returns false with the reason in *error when the folder cannot be made or entered.
bool EnterUserFolder(const std::filesystem::path& folder, const std::filesystem::path& samples, std::string* error);
