// The DOS file services on POSIX. Each call maps the system's errno to the DOS
// error code the rest of the program understands, and each can be made to fail on
// purpose so that tests can see a full disk or a refused file without a real one.

#include "machine/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine/file_service_hooks.h"
#include "machine/host_files.h"

namespace {

// DOS "general failure": what an error without a closer DOS meaning becomes.
constexpr int ErrorGeneralFailure = 31;


int DosErrorFrom(int error) {
  switch (error) {
    case 0: return FileOk;
    case ENOENT: return ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY: return ErrorAccessDenied;
    case EBADF: return ErrorInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorDiskFull;
    default: return ErrorGeneralFailure;
  }
}

int LastDosError() { return DosErrorFrom(errno); }


// The system calls below are the ones a platform may lack; each has a plainer
// stand-in where it is missing.

// rename() that fails with EEXIST instead of replacing newName.
int RenameNoReplace(const char* oldName, const char* newName) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, oldName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the no-replace rename: look first, then rename.
  struct stat info;
  if (::lstat(newName, &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(oldName, newName);
}

// link() to the file a symbolic link oldName leads to, not to the link itself.
int LinkFollowing(const char* oldName, const char* newName) {
  return ::linkat(AT_FDCWD, oldName, AT_FDCWD, newName, AT_SYMLINK_FOLLOW);
}

// A pipe or device under a file's name is never waited on, and anything that is
// not an ordinary file is refused as no access.
int OpenOrdinary(const std::string& name, int flags, FileHandle* handle) {
  *handle = NoFile;
  unsigned mode = 0;
  const int fd = OpenOrdinaryDescriptor(name, flags, &mode);
  if (fd >= 0) {
    *handle = fd;
    return FileOk;
  }
  // A pipe without a reader refuses a writer with ENXIO.
  if (mode != 0 || errno == ENXIO) return ErrorAccessDenied;
  return LastDosError();
}

}   // namespace

int OpenFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Open)) return code;
  return OpenOrdinary(name, O_RDWR, handle);
}

int OpenFileToRead(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Open)) return code;
  return OpenOrdinary(name, O_RDONLY, handle);
}

int CreateFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Create)) return code;
  return OpenOrdinary(name, O_WRONLY | O_CREAT | O_TRUNC, handle);
}

int CreateNewFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Create)) return code;
  // O_EXCL also refuses a symbolic link under the name, dangling or not.
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EEXIST ? ErrorFileExists : LastDosError();
  *handle = fd;
  return FileOk;
}

int ReadFile(FileHandle handle, void* destination, size_t count, size_t* got) {
  *got = 0;
  if (int code = TakeInjectedFailure(FileService::Read)) return code;
  auto* bytes = static_cast<uint8_t*>(destination);
  while (*got < count) {
    ssize_t n = ::read(handle, bytes + *got, count - *got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastDosError();
    }
    if (n == 0) break;   // end of file: the caller decides whether that is enough
    *got += static_cast<size_t>(n);
  }
  return FileOk;
}

int WriteFile(FileHandle handle, const void* source, size_t count) {
  if (int code = TakeInjectedFailure(FileService::Write)) return code;
  const auto* bytes = static_cast<const uint8_t*>(source);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastDosError();
    }
    if (n == 0) return ErrorDiskFull;
    done += static_cast<size_t>(n);
  }
  return FileOk;
}

int FlushFile(FileHandle handle) {
  if (int code = TakeInjectedFailure(FileService::Flush)) return code;
  if (::fsync(handle) != 0) {
    // Some file systems cannot sync at all; nothing more can be done there.
    if (errno == EINVAL || errno == ENOTSUP) return FileOk;
    return LastDosError();
  }
  return FileOk;
}

int CloseFile(FileHandle handle) {
  if (int code = TakeInjectedFailure(FileService::Close)) {
    // The handle is released all the same, so that a failed close leaks nothing.
    ::close(handle);
    return code;
  }
  // A close interrupted by a signal has released the handle on Linux: no retry.
  if (::close(handle) != 0 && errno != EINTR) return LastDosError();
  return FileOk;
}

int DeleteFile(const std::string& name) {
  if (int code = TakeInjectedFailure(FileService::Delete)) return code;
  if (::unlink(name.c_str()) != 0) return LastDosError();
  return FileOk;
}

int RenameFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  if (RenameNoReplace(oldName.c_str(), newName.c_str()) != 0) return LastDosError();
  return StoreFolder();
}

// Linking and replacing are renames in the DOS sense: they count as Rename calls
// for the failure injection. A link is first a Link call, so that a test can
// refuse links alone, as a file system without hard links does.
int LinkFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Link)) return code;
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  if (LinkFollowing(oldName.c_str(), newName.c_str()) != 0) return LastDosError();
  return FileOk;
}

int ReplaceFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  if (::rename(oldName.c_str(), newName.c_str()) != 0) return LastDosError();
  // rename does nothing where both names already stand for one file (a link that
  // another save made meanwhile): the old name goes all the same, as after any
  // other replace.
  struct stat from, to;
  if (::lstat(oldName.c_str(), &from) == 0 && ::lstat(newName.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
      from.st_ino == to.st_ino)
    ::unlink(oldName.c_str());
  return StoreFolder();
}

void TakePermissions(FileHandle handle, const std::string& model) {
  struct stat found;
  if (::stat(model.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return;
  mode_t mode = found.st_mode & 0777;
  struct stat own;
  if (::fstat(handle, &own) != 0) return;
  // A group the owner is no member of cannot be given (and never the owner
  // itself, short of being the superuser): then the group's bits become the
  // others', so that the file is never readable by more people than before.
  if (own.st_gid != found.st_gid && ::fchown(handle, static_cast<uid_t>(-1), found.st_gid) != 0)
    mode = (mode & 0707) | ((mode & 07) << 3);
  ::fchmod(handle, mode);
}

int FlushFolder() {
  if (int code = TakeInjectedFailure(FileService::FolderFlush)) return code;
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastDosError();
  int result = FileOk;
  // Some file systems cannot sync a folder; their renames are as durable as they get.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) result = LastDosError();
  ::close(fd);
  return result;
}

NameKind LookUpName(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return NameKind::Missing;
  if (S_ISLNK(info.st_mode) && ::stat(name.c_str(), &info) != 0 && errno == ENOENT) return NameKind::DanglingLink;
  return NameKind::Present;
}

bool CurrentFolderIsGone() {
  // A deleted folder stays usable as the current one, with no names left in it.
  struct stat info;
  return ::stat(".", &info) != 0 || info.st_nlink == 0;
}

std::string CurrentFolderPath() {
  std::vector<char> path(256);
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return "";
    path.resize(path.size() * 2);
  }
  return path.data();
}

std::string TemporaryName(const std::string& prefix) { return TemporaryNameOf(prefix, static_cast<unsigned long>(::getpid())); }

namespace {

// The descriptors that hold this process's temporary files: each carries a shared
// advisory lock, which any process (in any namespace, on any host the file system
// passes locks between) sees as long as the descriptor stays open.
struct HeldFile {
  int Descriptor;
  std::string Name;
};
std::vector<HeldFile> HeldFiles;
// This process's own temporary files that were released still standing (a save
// that could not remove its copy): nobody else can be using them.
std::vector<std::string> ReleasedFiles;
int LeftoverSeconds = LeftoverAge;
// The left-over TemporaryNameIsLeftOver found last, locked until the next look.
int LastLook = -1;

void ForgetLastLook() {
  if (LastLook >= 0) ::close(LastLook);
  LastLook = -1;
}

}   // namespace

int HoldTemporaryFile(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  // One that cannot be read (its owner's umask, say) stays unheld: its age keeps it.
  if (fd < 0) return errno == ENOENT ? ErrorFileNotFound : FileOk;
  // A cleaner holds its lock only while it looks and removes. A file system
  // without locks holds nothing; there the age of a left-over alone counts.
  bool locked = false;
  for (int attempt = 0; attempt < 100 && !locked; attempt++) {
    locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
    if (!locked) ::usleep(1000);
  }
  // A cleaner slow to let go (descheduled while it looked, say): the file is still
  // the one just made, and nobody else's, so it goes, and the caller makes another
  // rather than leave it standing for minutes.
  if (!locked) {
    ::close(fd);
    ::unlink(name.c_str());
    return ErrorFileNotFound;
  }
  // Held, and still under its name: a cleaner that came first has removed it.
  struct stat held, named;
  if (::fstat(fd, &held) != 0 || ::lstat(name.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    return ErrorFileNotFound;
  }
  HeldFiles.push_back({fd, name});
  return FileOk;
}

void ReleaseTemporaryFiles() {
  ForgetLastLook();
  for (const HeldFile& held : HeldFiles) {
    ::close(held.Descriptor);
    struct stat info;
    if (::lstat(held.Name.c_str(), &info) == 0) ReleasedFiles.push_back(held.Name);
  }
  HeldFiles.clear();
}

bool TemporaryNameIsLeftOver(const std::string& prefix, const std::string& name) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* digits = name.c_str() + prefix.size();
  char* end = nullptr;
  errno = 0;
  const long id = std::strtol(digits, &end, 10);
  if (end == digits || *end != '.' || errno != 0 || id <= 0) return false;
  for (const char* p = end + 1; *p; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  }
  if (end[1] == '\0') return false;
  // The process id in the name says nothing here: the same number may be a live
  // process in another container or on another host. Held means in use; unheld, it
  // is a left-over when this process made it, or when nobody has written it for
  // minutes. It stays locked until the next look, so that it can be removed
  // before anybody holds it (a holder then finds it gone and makes another).
  ForgetLastLook();
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Where the file system has no locks, nobody holds anything.
  bool leftOver = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                  (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR));
  if (leftOver) {
    const auto own = std::find(ReleasedFiles.begin(), ReleasedFiles.end(), name);
    if (own != ReleasedFiles.end()) {
      ReleasedFiles.erase(own);
    } else {
      leftOver = ::time(nullptr) - info.st_mtime >= LeftoverSeconds;
    }
  }
  if (leftOver) {
    LastLook = fd;
  } else {
    ::close(fd);
  }
  return leftOver;
}

void SetLeftoverAge(int seconds) { LeftoverSeconds = seconds; }

int SearchFiles(std::vector<std::string>* names) {
  names->clear();
  if (int code = TakeInjectedFailure(FileService::Search)) return code;
  LookAtFolder();
  DIR* folder = ::opendir(".");
  if (folder == nullptr) return LastDosError();
  int result = FileOk;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      result = DosErrorFrom(errno);   // 0 at the normal end
      break;
    }
    std::string name = entry->d_name;
    if (IsOrdinaryFile(name)) names->push_back(name);
  }
  ::closedir(folder);
  // readdir's order depends on the file system; byte order makes the list the same
  // on every machine.
  std::sort(names->begin(), names->end());
  return result;
}

bool IsOrdinaryFile(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

