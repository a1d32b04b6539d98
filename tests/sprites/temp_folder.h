#pragma once
// A fresh temporary folder that a test works in: the process changes into it for
// the test's lifetime and back out afterwards, and the folder is removed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/file_services.h"

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/grf-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    Path = made;
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
  ~TempFolder() {
    ClearFileFailures();
    if (Path.empty()) return;
    std::filesystem::current_path(Previous);
    std::error_code ignored;
    // Make everything removable again, whatever a test did to the permissions.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path, ignored)) {
      ::chmod(entry.path().c_str(), 0777);
    }
    std::filesystem::remove_all(Path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path Path;

 private:
  std::filesystem::path Previous;
};

inline void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0;
}

// The names in the current folder, sorted: to see that a failed save left nothing behind.
inline std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
