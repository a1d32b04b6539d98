// The test folder that is the current folder while it lives, on every system.

#include <filesystem>

#include "machine/file_services.h"
#include "support/temp_folder.h"

WorkFolder::WorkFolder() {
  if (Path().empty()) return;
  Previous = std::filesystem::current_path();
  std::filesystem::current_path(Path());
}

WorkFolder::~WorkFolder() {
  ClearFileFailures();
  if (!Previous.empty()) std::filesystem::current_path(Previous);
}
