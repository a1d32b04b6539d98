// PNG sheets and GIMP palettes written beside their name and renamed into place.

#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "machine/host_files.h"
#include "sprites/sprite_file.h"

namespace {

// Puts an output file in place in one step, so that its name shows either the old content or the
// whole new one. BeginOutputFile vets the name and opens a temporary file in the same folder, the
// caller writes to its Stream, and then either FinishOutputFile renames it over the name or
// AbandonOutputFile deletes it. The OutputFile carries the state between these calls, and
// FinishOutputFile needs the Stream that a successful BeginOutputFile left in it.
std::string Capitals(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// Judged by the leading bytes, not the name. A file that cannot be opened or is shorter than the
// signature counts as no sprite file.
bool HoldsSpriteFile(const std::string& path) {
  std::string error;
  FILE* file = OpenOrdinaryFileToRead(path, &error);
  if (!file) return false;
  char start[SignatureBytes] = {};
  const bool sprite = std::fread(start, 1, SignatureBytes, file) == SignatureBytes &&
                      std::memcmp(start, SpriteSignature, SignatureBytes) == 0;
  std::fclose(file);
  return sprite;
}

// A bare "sheet.png" has no parent path and gives "."; "out/sheet.png" gives "out".
std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}   // namespace

bool CheckOutputName(const std::string& path, std::string* error) {
  const std::string name = Capitals(std::filesystem::path(path).filename().string());
  // The last dot decides: "bank.Grf" gives ".GRF" and is refused, "bank.grf.png" gives ".PNG" and
  // passes.
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (extension == ".GRF" || extension == ".BAK") {
    *error = "is the name of a sprite file or its backup; grftool writes no picture or palette under it";
    return false;
  }
  struct stat info;
  // lstat looks at a link itself; stat would follow it, and the link test below could never
  // succeed.
  if (::lstat(path.c_str(), &info) != 0) return true;   // nothing there yet (or a folder that will fail to take it)
  if (S_ISLNK(info.st_mode)) return true;               // the link itself is replaced
  if (!S_ISREG(info.st_mode)) {
    std::string reason;
    // Opened only to learn the reason for the message.
    if (FILE* file = OpenOrdinaryFileToRead(path, &reason)) std::fclose(file);
    *error = "cannot be written: " + (reason.empty() ? std::string("is not an ordinary file") : reason);
    return false;
  }
  if (HoldsSpriteFile(path)) {
    *error = "holds a sprite file; grftool writes no picture or palette over one";
    return false;
  }
  return true;
}

bool BeginOutputFile(const std::string& path, OutputFile* output, std::string* error) {
  *output = OutputFile{};
  if (!CheckOutputName(path, error)) return false;
  output->Path = path;
  // A previous file keeps its permissions in the new one: a private sheet stays private.
  struct stat old;
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::random_device random;
  const std::string name = std::filesystem::path(path).filename().string();
  for (int attempt = 0; attempt < 100; attempt++) {
    // For example "out/.sheet.png.4321.87.part". It must share the folder because rename cannot
    // cross file systems.
    const std::string temporary = FolderOf(path) + "/." + name + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(random() % 1000000) + ".part";
    // O_EXCL makes a taken name fail with EEXIST, which only leads to another random number; any
    // other error ends the attempt.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = std::string("cannot be written: ") + std::strerror(errno);
      return false;
    }
    // Set on the open file because the umask has already trimmed the mode given to open.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    output->Stream = ::fdopen(fd, "wb");
    if (!output->Stream) {
      *error = std::string("cannot be written: ") + std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    output->TemporaryPath = temporary;
    return true;
  }
  *error = "cannot be written: no free temporary name beside it";
  return false;
}

bool FinishOutputFile(OutputFile* output, std::string* error) {
  FILE* stream = output->Stream;
  output->Stream = nullptr;
  // fflush hands the buffered bytes to the system before fsync forces them to disk, and both come
  // before the rename, so the name never points at unwritten data.
  bool done = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  int code = errno;
  // fclose runs even after a failure, to release the stream, but its error is kept only if nothing
  // failed earlier.
  if (std::fclose(stream) != 0 && done) {
    done = false;
    code = errno;
  }
  if (done && ::rename(output->TemporaryPath.c_str(), output->Path.c_str()) != 0) {
    done = false;
    code = errno;
  }
  if (!done) {
    ::unlink(output->TemporaryPath.c_str());
    *error = std::string("cannot be written: ") + std::strerror(code) + "; any previous file is untouched";
    return false;
  }
  // The new name made durable; where the folder cannot be flushed the file is in
  // place all the same.
  const int folder = ::open(FolderOf(output->Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
  return true;
}

// Copes with a half-filled OutputFile: a null Stream or an empty TemporaryPath is skipped.
void AbandonOutputFile(OutputFile* output) {
  if (output->Stream) std::fclose(output->Stream);
  output->Stream = nullptr;
  if (!output->TemporaryPath.empty()) ::unlink(output->TemporaryPath.c_str());
}
