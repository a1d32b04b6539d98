#include "screens/file_state.h"

#include <cctype>
#include <string>

#include "machine/platform.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

bool HasUnsavedEdits() { return Files.Editing && BankDiffersFromDisk(); }

std::string ShownFileName() {
  std::string name;
  if (!Files.CurrentFileName.empty()) {
    name = GrfFileName(Files.CurrentFileName);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return name;
}

std::string WindowTitle(const std::string& fileName, bool unsaved) {
  std::string title;
  if (unsaved) title += "*";
  if (!fileName.empty()) title += fileName + " \u2014 ";
  return title + "grfedit";
}

void ShowFileState() {
  const bool unsaved = HasUnsavedEdits();
  CurrentPlatform->SetTitle(WindowTitle(ShownFileName(), unsaved), unsaved);
}
