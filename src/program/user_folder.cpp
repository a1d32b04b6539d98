#include "program/user_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "machine/file_services.h"
#include "machine/host_files.h"

namespace fs = std::filesystem;

const char* const SamplesCopiedMarker = ".grfedit-samples-copied";

namespace {

std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return {};
}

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

// The longest sample file taken: far beyond a sprite file's 21031 bytes.
constexpr size_t LargestSample = size_t{1} << 20;

// Puts `bytes` under `name` in the current folder as a save puts a sprite file:
// written under a fresh temporary name (created anew, so never through a link
// planted there), flushed, then renamed to `name` only if nothing is there yet. On
// failure nothing of it is left and whatever stands under `name` is untouched.
bool PutNewFile(const std::string& name, const std::string& bytes) {
  std::string temp;
  FileHandle handle = NoFile;
  int result = ErrorFileExists;
  for (int attempt = 0; attempt < 16 && result == ErrorFileExists; attempt++) {
    temp = TemporaryName("." + name + ".");
    result = CreateNewFile(temp, &handle);
  }
  if (result != FileOk) return false;
  result = WriteFile(handle, bytes.data(), bytes.size());
  if (result == FileOk) result = FlushFile(handle);
  const int closed = CloseFile(handle);
  if (result == FileOk) result = closed;
  if (result == FileOk) result = RenameFile(temp, name);
  if (result != FileOk) DeleteFile(temp);
  return result == FileOk;
}

// Copies the sprite files of `samples` into the current folder, each unless a name
// the same in capitals is taken, and then writes the marker.
void CopySamples(const fs::path& samples) {
  std::error_code failure;
  if (samples.empty() || !fs::is_directory(samples, failure)) return;   // nothing installed to copy
  // Anything under the marker's name counts, a link (even a dangling one) too:
  // nothing is ever written through it.
  if (LookUpName(SamplesCopiedMarker) != NameKind::Missing) return;

  bool copiedAll = true;
  std::vector<std::string> present = UpperNames(".");
  for (const auto& entry : fs::directory_iterator(samples, failure)) {
    const std::string name = entry.path().filename().string();
    const std::string upper = Upper(name);
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".GRF") != 0) continue;
    if (!entry.is_regular_file(failure) || Contains(present, upper)) continue;
    std::string bytes;
    std::string error;
    if (ReadOrdinaryFile(entry.path().string(), LargestSample, &bytes, &error) && PutNewFile(name, bytes)) {
      present.push_back(upper);
    } else {
      copiedAll = false;
    }
  }
  // The copies' names are durable before the marker says they were made.
  if (failure || !copiedAll || FlushFolder() != FileOk) return;
  if (PutNewFile(SamplesCopiedMarker,
                 "grfedit copied its sample files into this folder once. Delete this file to have\n"
                 "the samples copied again; files of yours with the same names are never replaced.\n"))
    FlushFolder();
}

}   // namespace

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

bool EnterUserFolder(const fs::path& folder, const fs::path& samples, std::string* error) {
  if (folder.empty()) {
    *error = "no home folder is known for the user's sprite folder";
    return false;
  }
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure || !fs::is_directory(folder, failure)) {
    *error = "cannot make the folder " + PrintableText(folder.string()) + (failure ? ": " + failure.message() : "");
    return false;
  }
  // The samples are copied in from within the folder, through the file services.
  const fs::path installed = samples.empty() ? samples : fs::absolute(samples, failure);
  fs::current_path(folder, failure);
  if (failure) {
    *error = "cannot enter the folder " + PrintableText(folder.string()) + ": " + failure.message();
    return false;
  }
  CopySamples(installed);
  return true;
}
