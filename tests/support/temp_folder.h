#pragma once
// A fresh folder under the system's temporary folder for one test, removed at the
// end whatever the test did to its permissions. On Windows it lies below folders
// named in other scripts than Latin (temp_folder_windows.cpp).

#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return Dir; }
  std::filesystem::path operator/(const std::string& name) const { return Dir / name; }

 private:
  std::filesystem::path Dir;
};

// A TempFolder that is the process's current folder while it lives, for code that
// works in the current folder as the program does. Injected file failures are
// cleared at the end.
class WorkFolder : public TempFolder {
 public:
  WorkFolder();
  ~WorkFolder();

 private:
  std::filesystem::path Previous;
};
