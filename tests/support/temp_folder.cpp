/*
 * Makes a uniquely named folder for a test and deletes it with its contents; Dir stays empty when
 * creation failed, and the destructor then does nothing.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "grfedit-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  Dir = pattern;
}

TempFolder::~TempFolder() {
  if (Dir.empty()) return;
  std::error_code ignored;
  // Make everything removable again, whatever a test did to the permissions.
  ::chmod(Dir.c_str(), 0777);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir, ignored)) {
    // chmod follows links, so a link is skipped to leave its target's permissions alone.
    if (!entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0777);
  }
  std::filesystem::remove_all(Dir, ignored);
}
