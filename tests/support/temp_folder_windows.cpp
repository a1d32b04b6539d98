// The test folders on Windows: each a fresh folder under the system's temporary
// folder, reached through names that are not ASCII (Spiele\Mods\Ä\日本, the way a
// game's folder may be named), so that every test working in it also shows that such
// folders work.

#include <gtest/gtest.h>
#include <process.h>

#include <string>
#include <system_error>

#include "support/temp_folder.h"

namespace {

int Made = 0;

// The four folders below a test folder's own: Spiele\Mods\Ä\日本.
std::filesystem::path Below(const std::filesystem::path& root) {
  return root / L"Spiele" / L"Mods" / L"\u00C4" / L"\u65E5\u672C";
}

std::filesystem::path RootOf(const std::filesystem::path& folder) {
  return folder.parent_path().parent_path().parent_path().parent_path();
}

}   // namespace

TempFolder::TempFolder() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    ADD_FAILURE() << "no temporary folder";
    return;
  }
  const std::filesystem::path root =
      temp / (L"grfedit-test-" + std::to_wstring(_getpid()) + L"-" + std::to_wstring(Made++));
  const std::filesystem::path folder = Below(root);
  std::filesystem::remove_all(root, error);
  if (!std::filesystem::create_directories(folder, error)) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  Dir = folder;
}

TempFolder::~TempFolder() {
  if (Dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(RootOf(Dir), ignored);
}
