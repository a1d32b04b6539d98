// The opener of ordinary files on Windows: wide-character names, devices (CON, NUL,
// COM1, a pipe) and folders refused, C library descriptors in binary mode.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "machine/host_files.h"
#include "machine/windows_paths.h"

namespace {

// Opens a path through CreateFileW and hands back a C library descriptor only for a disk file that
// is not a folder. Device names are refused before the open, folders and pipes after it, through
// *foundMode; other failures leave *foundMode at 0 and set errno, with Win32 codes translated
// here. Cutting the file waits until its kind is known.
int ErrnoFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    // Codes not listed, such as a sharing violation, are reported as a refusal of access.
    default: return EACCES;
  }
}

}   // namespace

int OpenOrdinaryDescriptor(const std::string& path, int flags, unsigned* foundMode) {
  *foundMode = 0;
  std::wstring wide;
  if (path.empty() || !WideNameFrom(path, &wide)) {
    errno = ENOENT;
    return -1;
  }
  if (IsDeviceName(path)) {
    *foundMode = S_IFCHR;
    return -1;
  }
  // O_RDONLY is 0, so it cannot be tested as a bit: the access bits are masked out and compared
  // whole.
  const int accessMode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
  const DWORD access = accessMode == O_RDWR     ? GENERIC_READ | GENERIC_WRITE
                       : accessMode == O_WRONLY ? GENERIC_WRITE
                                                : GENERIC_READ;
  // No choice here empties an existing file: O_WRONLY | O_CREAT gives OPEN_ALWAYS, which creates a
  // missing file and opens an existing one with its bytes intact.
  const DWORD disposition = (flags & O_CREAT) && (flags & O_EXCL) ? CREATE_NEW
                            : (flags & O_CREAT)                   ? OPEN_ALWAYS
                                                                  : OPEN_EXISTING;
  HANDLE file = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Saved first, because the attribute query below can overwrite the last error.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      *foundMode = S_IFDIR;
      return -1;
    }
    errno = ErrnoFrom(error);
    return -1;
  }
  const DWORD type = GetFileType(file);
  BY_HANDLE_FILE_INFORMATION info;
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *foundMode = type == FILE_TYPE_PIPE ? S_IFIFO : type == FILE_TYPE_CHAR ? S_IFCHR : S_IFDIR;
    CloseHandle(file);
    return -1;
  }
  // A newly opened handle stands at offset 0, so setting the end there cuts the file to 0 bytes.
  if ((flags & O_TRUNC) && !SetEndOfFile(file)) {
    errno = ErrnoFrom(GetLastError());
    CloseHandle(file);
    return -1;
  }
  // On success the descriptor owns the handle, and closing it closes both; on failure the handle
  // is still ours to close.
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (accessMode == O_RDONLY ? _O_RDONLY : 0));
  if (fd < 0) {
    CloseHandle(file);
    errno = EMFILE;
  }
  return fd;
}
