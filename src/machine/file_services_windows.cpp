// The DOS file services on Windows, through the wide-character calls so that any
// UTF-8 name works. A file handle is a C library descriptor over the system handle.
// Files are opened sharing reading, writing and deleting, so that this program never
// stands in the way of its own renames or of anybody else's; renames and deletions
// that another program's open file refuses are tried again for a moment. Windows
// keeps no folder entries to flush: the renames are written through instead.

// The system header names its calls CreateFile, DeleteFile and ReplaceFile too (as
// macros): ours are declared first, and the macros undone after it.
#include "machine/file_services.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#undef CreateFile
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "machine/file_service_hooks.h"
#include "machine/windows_paths.h"

namespace {

// DOS "general failure": what an error without a closer DOS meaning becomes.
constexpr int ErrorGeneralFailure = 31;

// How long a rename or deletion waits for another program to let go of a file.
constexpr int BusyRetries = 10;
constexpr DWORD BusyPauseMilliseconds = 50;


int DosErrorFrom(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return FileOk;
    case ERROR_FILE_NOT_FOUND: return ErrorFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: return ErrorPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return ErrorTooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_DIR_NOT_EMPTY: return ErrorAccessDenied;
    case ERROR_INVALID_HANDLE: return ErrorInvalidHandle;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return ErrorDiskFull;
    default: return ErrorGeneralFailure;
  }
}

int LastDosError() { return DosErrorFrom(GetLastError()); }


// Runs `step` (a system call that returns nonzero on success) again for a moment
// while another program holds the file; the last error stays for the caller.
template <typename Step>
bool WhenFree(Step step) {
  for (int attempt = 0;; attempt++) {
    if (step()) return true;
    const DWORD error = GetLastError();
    const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
    if (!busy || attempt >= BusyRetries) {
      SetLastError(error);
      return false;
    }
    Sleep(BusyPauseMilliseconds);
  }
}

HANDLE SystemHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(_get_osfhandle(handle)); }

// True when both names stand for one file (two links of it).
bool SameFile(const std::wstring& a, const std::wstring& b) {
  auto identify = [](const std::wstring& name, BY_HANDLE_FILE_INFORMATION* info) {
    HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first, second;
  return identify(a, &first) && identify(b, &second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Opens `name` as an ordinary file, never a device (CON, NUL, COM1, a pipe) or a
// folder; devices are refused by name before anything is opened.
int OpenOrdinary(const std::string& name, DWORD access, DWORD disposition, FileHandle* handle) {
  *handle = NoFile;
  std::wstring wide;
  if (!WideNameFrom(name, &wide) || name.empty()) return ErrorFileNotFound;
  if (IsDeviceName(name)) return ErrorAccessDenied;
  HANDLE file = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder refuses being opened as a file with "access denied" already; a name
    // taken by something else is no file of ours either.
    if (disposition == CREATE_NEW && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS))
      return ErrorFileExists;
    if (disposition == CREATE_NEW && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
      return ErrorFileExists;
    return DosErrorFrom(error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return ErrorAccessDenied;
  }
  const int mode = access == GENERIC_READ ? (_O_RDONLY | _O_BINARY) : _O_BINARY;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), mode);
  if (fd < 0) {
    CloseHandle(file);
    return ErrorTooManyFiles;
  }
  *handle = fd;
  return FileOk;
}

}   // namespace

int OpenFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Open)) return code;
  return OpenOrdinary(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, handle);
}

int OpenFileToRead(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Open)) return code;
  return OpenOrdinary(name, GENERIC_READ, OPEN_EXISTING, handle);
}

int CreateFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Create)) return code;
  // Cut to 0 bytes only once the name is known to be an ordinary file.
  int result = OpenOrdinary(name, GENERIC_WRITE, OPEN_ALWAYS, handle);
  if (result != FileOk) return result;
  if (!SetEndOfFile(SystemHandle(*handle))) {
    result = LastDosError();
    _close(*handle);
    *handle = NoFile;
  }
  return result;
}

int CreateNewFile(const std::string& name, FileHandle* handle) {
  *handle = NoFile;
  if (int code = TakeInjectedFailure(FileService::Create)) return code;
  return OpenOrdinary(name, GENERIC_WRITE, CREATE_NEW, handle);
}

int ReadFile(FileHandle handle, void* destination, size_t count, size_t* got) {
  *got = 0;
  if (int code = TakeInjectedFailure(FileService::Read)) return code;
  HANDLE file = SystemHandle(handle);
  if (file == INVALID_HANDLE_VALUE) return ErrorInvalidHandle;
  auto* bytes = static_cast<uint8_t*>(destination);
  while (*got < count) {
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(count - *got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(file, bytes + *got, asked, &n, nullptr)) return LastDosError();
    if (n == 0) break;   // end of file: the caller decides whether that is enough
    *got += n;
  }
  return FileOk;
}

int WriteFile(FileHandle handle, const void* source, size_t count) {
  if (int code = TakeInjectedFailure(FileService::Write)) return code;
  HANDLE file = SystemHandle(handle);
  if (file == INVALID_HANDLE_VALUE) return ErrorInvalidHandle;
  const auto* bytes = static_cast<const uint8_t*>(source);
  size_t done = 0;
  while (done < count) {
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(file, bytes + done, asked, &n, nullptr)) return LastDosError();
    if (n == 0) return ErrorDiskFull;
    done += n;
  }
  return FileOk;
}

int FlushFile(FileHandle handle) {
  if (int code = TakeInjectedFailure(FileService::Flush)) return code;
  HANDLE file = SystemHandle(handle);
  if (file == INVALID_HANDLE_VALUE) return ErrorInvalidHandle;
  if (!FlushFileBuffers(file)) return LastDosError();
  return FileOk;
}

int CloseFile(FileHandle handle) {
  if (int code = TakeInjectedFailure(FileService::Close)) {
    // The handle is released all the same, so that a failed close leaks nothing.
    _close(handle);
    return code;
  }
  if (_close(handle) != 0) return ErrorInvalidHandle;
  return FileOk;
}

int DeleteFile(const std::string& name) {
  if (int code = TakeInjectedFailure(FileService::Delete)) return code;
  std::wstring wide;
  if (!WideNameFrom(name, &wide)) return ErrorFileNotFound;
  if (IsDeviceName(name)) return ErrorAccessDenied;
  if (!WhenFree([&] { return DeleteFileW(wide.c_str()); })) return LastDosError();
  return FileOk;
}

int RenameFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  std::wstring from, to;
  if (!WideNameFrom(oldName, &from)) return ErrorFileNotFound;
  if (!WideNameFrom(newName, &to) || IsDeviceName(newName)) return ErrorAccessDenied;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the new name exists.
  if (!WhenFree([&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); })) return LastDosError();
  return StoreFolder();
}

int LinkFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Link)) return code;
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  std::wstring from, to;
  if (!WideNameFrom(oldName, &from)) return ErrorFileNotFound;
  if (!WideNameFrom(newName, &to) || IsDeviceName(newName)) return ErrorAccessDenied;
  // A file another program holds without letting it be deleted gets no second name:
  // that name could not be removed again until the program lets go.
  HANDLE held = CreateFileW(from.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) return LastDosError();
  CloseHandle(held);
  if (!CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return LastDosError();
  return FileOk;
}

int ReplaceFile(const std::string& oldName, const std::string& newName) {
  if (int code = TakeInjectedFailure(FileService::Rename)) return code;
  std::wstring from, to;
  if (!WideNameFrom(oldName, &from)) return ErrorFileNotFound;
  if (!WideNameFrom(newName, &to) || IsDeviceName(newName)) return ErrorAccessDenied;
  const DWORD how = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!WhenFree([&] { return MoveFileExW(from.c_str(), to.c_str(), how); })) return LastDosError();
  // A move between two links of one file (one that another save made meanwhile)
  // may leave the old name standing: it goes all the same, as after any other replace.
  if (SameFile(from, to)) WhenFree([&] { return DeleteFileW(from.c_str()); });
  return StoreFolder();
}

// Windows files carry no permission bits to take over.
void TakePermissions(FileHandle, const std::string&) {}

int FlushFolder() {
  // The renames were written through; a folder has no buffers of its own to flush.
  if (int code = TakeInjectedFailure(FileService::FolderFlush)) return code;
  return FileOk;
}

NameKind LookUpName(const std::string& name) {
  std::wstring wide;
  if (!WideNameFrom(name, &wide) || name.empty()) return NameKind::Missing;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return NameKind::Present;
  // A link: followed, it may lead nowhere.
  HANDLE target = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameKind::DanglingLink : NameKind::Present;
  }
  CloseHandle(target);
  return NameKind::Present;
}

bool CurrentFolderIsGone() { return GetFileAttributesW(L".") == INVALID_FILE_ATTRIBUTES; }

std::string CurrentFolderPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return Utf8NameFrom(path);
    }
    path.resize(length);
  }
}

std::string TemporaryName(const std::string& prefix) { return TemporaryNameOf(prefix, GetCurrentProcessId()); }

namespace {

// Temporary files are held by this process alone, as on a file system without locks:
// another process's temporary file counts as a left-over once nobody has written it
// for LeftoverAge seconds.
std::vector<std::string> HeldFiles;
std::vector<std::string> ReleasedFiles;
int LeftoverSeconds = LeftoverAge;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Seconds since the file was last written; -1 when it cannot be looked at.
long long SecondsSinceWritten(const std::string& name) {
  std::wstring wide;
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!WideNameFrom(name, &wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &info)) return -1;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return -1;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const uint64_t written = ticks(info.ftLastWriteTime);
  const uint64_t current = ticks(now);
  return current >= written ? static_cast<long long>((current - written) / 10000000u) : 0;
}

}   // namespace

int HoldTemporaryFile(const std::string& name) {
  if (LookUpName(name) == NameKind::Missing) return ErrorFileNotFound;
  HeldFiles.push_back(name);
  return FileOk;
}

void ReleaseTemporaryFiles() {
  for (const std::string& name : HeldFiles) {
    if (LookUpName(name) != NameKind::Missing) ReleasedFiles.push_back(name);
  }
  HeldFiles.clear();
}

bool TemporaryNameIsLeftOver(const std::string& prefix, const std::string& name) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* digits = name.c_str() + prefix.size();
  char* end = nullptr;
  errno = 0;
  const unsigned long id = std::strtoul(digits, &end, 10);
  if (end == digits || *end != '.' || errno != 0 || id == 0 || *digits == '-' || *digits == '+') return false;
  for (const char* p = end + 1; *p; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  }
  if (end[1] == '\0') return false;
  if (Contains(HeldFiles, name)) return false;
  const long long age = SecondsSinceWritten(name);
  if (age < 0) return false;
  const auto own = std::find(ReleasedFiles.begin(), ReleasedFiles.end(), name);
  if (own != ReleasedFiles.end()) {
    ReleasedFiles.erase(own);
    return true;
  }
  return age >= LeftoverSeconds;
}

void SetLeftoverAge(int seconds) { LeftoverSeconds = seconds; }

int SearchFiles(std::vector<std::string>* names) {
  names->clear();
  if (int code = TakeInjectedFailure(FileService::Search)) return code;
  LookAtFolder();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(L"*", FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? FileOk : DosErrorFrom(error);   // an empty folder
  }
  int result = FileOk;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Utf8NameFrom(found.cFileName);
    if (IsOrdinaryFile(name)) names->push_back(name);
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) result = LastDosError();
  FindClose(search);
  // The system's order depends on the file system; byte order makes the list the
  // same on every machine.
  std::sort(names->begin(), names->end());
  return result;
}

bool IsOrdinaryFile(const std::string& name) {
  std::wstring wide;
  if (!WideNameFrom(name, &wide) || name.empty() || IsDeviceName(name)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  return LookUpName(name) == NameKind::Present;   // a link that leads to a file
}

