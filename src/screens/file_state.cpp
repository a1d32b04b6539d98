/*
 * Derives the unsaved flag, the displayed name and the window title from the shared file, page and
 * disk state, and passes them to the platform, as it does the encoded bank on request.
 */
#include "screens/file_state.h"

#include <cctype>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "sprites/catalogue.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

bool HasUnsavedEdits() { return Files.Editing && BankDiffersFromDisk(); }

void HandBankWhenAsked() {
  if (!CurrentPlatform->TakeBankRequest()) return;
  const std::string name = ShownFileName();
  std::vector<uint8_t> bytes;
  // Without a name the vector stays empty, so the request is still answered, with no bytes and an
  // empty name.
  if (!name.empty()) {
    bytes.resize(SpriteFileSize);
    EncodeCurrentBank(bytes.data());
  }
  CurrentPlatform->HandBank(bytes, name);
}

std::string ShownFileName() {
  std::string name;
  if (!Files.CurrentFileName.empty()) {
    name = GrfFileName(Files.CurrentFileName);
    // toupper is undefined for negative values other than EOF, which a plain char beyond ASCII can
    // give, hence the inner cast.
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
  std::string title = WindowTitle(ShownFileName(), unsaved);
  // On the menu of a folder of more than one page: which files the list shows.
  if (!Files.Editing && AllSpriteFiles.size() > MaxSpriteFiles) {
    // Pages count from 0: at 12 files a page, page 1 holding 5 gives first = 12 and "files 13–17
    // of 17".
    const size_t first = static_cast<size_t>(SpriteFilePage) * MaxSpriteFiles;
    title += " \u2014 files " + std::to_string(first + 1) + "\u2013" + std::to_string(first + SpriteFileCount) +
             " of " + std::to_string(AllSpriteFiles.size());
  }
  CurrentPlatform->SetTitle(title, unsaved);
}
