// Host files for grftool, grfedit-script's script and its shots and dumps.

#include "machine/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Why a name that exists cannot be used as a file.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "is a socket, not a file";
#endif
  return "is not an ordinary file";
}

int OpenOrdinary(const std::string& path, int flags, std::string* error) {
  unsigned mode = 0;
  const int fd = OpenOrdinaryDescriptor(path, flags, &mode);
  if (fd >= 0) return fd;
  if (mode != 0) {
    *error = KindOf(mode);
  } else if (errno == ENXIO) {
    *error = KindOf(S_IFIFO);   // a pipe with no reader refuses a writer this way
  } else if (errno == EISDIR) {
    *error = KindOf(S_IFDIR);   // a folder refuses writing
  } else {
    *error = std::strerror(errno);
  }
  return -1;
}

}   // namespace

#ifndef _WIN32   // Windows has its own opener (host_files_windows.cpp)
// Opens with O_NONBLOCK, so that a pipe or device cannot hang the program, checks
// the kind of file, then makes the descriptor blocking again.
int OpenOrdinaryDescriptor(const std::string& path, int flags, unsigned* foundMode) {
  *foundMode = 0;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *foundMode = info.st_mode != 0 ? info.st_mode : S_IFMT;
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}
#endif

FILE* OpenOrdinaryFileToRead(const std::string& path, std::string* error) {
  const int fd = OpenOrdinary(path, O_RDONLY, error);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    *error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

FILE* OpenOrdinaryFileToWrite(const std::string& path, std::string* error) {
  // Cut to 0 bytes only once the name is known to be an ordinary file.
  const int fd = OpenOrdinary(path, O_WRONLY | O_CREAT, error);
  if (fd < 0) return nullptr;
  if (::ftruncate(fd, 0) != 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    *error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

bool ReadOrdinaryFile(const std::string& path, size_t limit, std::string* bytes, std::string* error) {
  bytes->clear();
  const int fd = OpenOrdinary(path, O_RDONLY, error);
  if (fd < 0) return false;
  // One byte more than the limit tells a file that is too long, whatever its
  // size said when it was opened.
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
    if (bytes->size() > limit) {
      *error = "is longer than " + std::to_string(limit) + " bytes, too long to read";
      bytes->clear();
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  auto escape = [&out](unsigned char byte) {
    static const char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
  };
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      i++;
      continue;
    }
    // A well-formed UTF-8 sequence of a character beyond the C1 controls stays.
    size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                    : byte >= 0xE0 && byte <= 0xEF ? 3
                    : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                   : 0;
    uint32_t code = length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
    bool wellFormed = length > 0 && i + length <= text.size();
    for (size_t k = 1; wellFormed && k < length; k++) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      wellFormed = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    const uint32_t smallest = length == 2 ? 0xA0 : length == 3 ? 0x800 : 0x10000;
    if (wellFormed && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    escape(byte);
    i++;
  }
  return out;
}
