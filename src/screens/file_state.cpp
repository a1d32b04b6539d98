#include "screens/file_state.h"

#include <cctype>
#include <string>

#include "machine/platform.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

bool HasUnsavedEdits() { return Files.Editing && BankDiffersFromDisk(); }

void ShowFileState() {
  std::string name;
  if (!Files.CurrentFileName.empty()) {
    name = GrfFileName(Files.CurrentFileName);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  CurrentPlatform->SetFileState(name, HasUnsavedEdits());
}
