#include "program/user_folder.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

const char* const SamplesCopiedMarker = ".grfedit-samples-copied";

namespace {

std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

#ifndef _WIN32
fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return {};
}
#endif

// The names in `folder` in capitals, to compare names as the editor lists them.
std::vector<std::string> UpperNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(Upper(entry.path().filename().string()));
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& each : names) {
    if (each == name) return true;
  }
  return false;
}

// Copies one sample under a temporary name first, so that a copy cut short never
// stands under a sprite file's name; false when it could not be copied whole.
bool CopySample(const fs::path& source, const fs::path& folder) {
  const std::string name = source.filename().string();
  const fs::path part = folder / ("." + name + ".part");
  const fs::path target = folder / name;
  std::error_code failure;
  fs::copy_file(source, part, fs::copy_options::overwrite_existing, failure);
  if (!failure && !fs::exists(target, failure) && !failure) fs::rename(part, target, failure);
  std::error_code ignored;
  fs::remove(part, ignored);
  return !failure;
}

void CopySamples(const fs::path& folder, const fs::path& samples) {
  std::error_code failure;
  if (samples.empty() || !fs::is_directory(samples, failure)) return;   // nothing installed to copy
  const fs::path marker = folder / SamplesCopiedMarker;
  if (fs::exists(marker, failure) || failure) return;

  bool copiedAll = true;
  std::vector<std::string> present = UpperNames(folder);
  for (const auto& entry : fs::directory_iterator(samples, failure)) {
    const std::string name = entry.path().filename().string();
    const std::string upper = Upper(name);
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".GRF") != 0) continue;
    if (!entry.is_regular_file(failure) || Contains(present, upper)) continue;
    if (CopySample(entry.path(), folder)) {
      present.push_back(upper);
    } else {
      copiedAll = false;
    }
  }
  if (failure || !copiedAll) return;
  std::ofstream out(marker);
  out << "grfedit copied its sample files into this folder once. Delete this file to have\n"
         "the samples copied again; files of yours with the same names are never replaced.\n";
}

}   // namespace

#ifndef _WIN32   // Windows: user_folder_windows.cpp
fs::path UserFolderPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "grfedit";
  const fs::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / "grfedit";
}

fs::path InstalledSamplesFolder() {
  std::error_code failure;
  const fs::path program = fs::read_symlink("/proc/self/exe", failure);
  if (!failure) {
    fs::path beside = (program.parent_path() / GRF_SAMPLES_FROM_BINDIR).lexically_normal();
    if (fs::is_directory(beside, failure)) return beside;
  }
  return GRF_SAMPLES_DIR;
}
#endif

bool EnterUserFolder(const fs::path& folder, const fs::path& samples, std::string* error) {
  if (folder.empty()) {
    *error = "no home folder is known for the user's sprite folder";
    return false;
  }
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure || !fs::is_directory(folder, failure)) {
    *error = "cannot make the folder " + folder.string() + (failure ? ": " + failure.message() : "");
    return false;
  }
  CopySamples(folder, samples);
  fs::current_path(folder, failure);
  if (failure) {
    *error = "cannot enter the folder " + folder.string() + ": " + failure.message();
    return false;
  }
  return true;
}
