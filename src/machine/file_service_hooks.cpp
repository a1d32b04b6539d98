/*
 * Keeps the hooks around the file services: failures to inject, a watcher told of each service
 * call, and two actions that store or refresh the current folder. Callers ask TakeInjectedFailure
 * before a service, and its answer depends on the counters InjectFileFailure set. With nothing
 * installed, each hook reports success or does nothing. All of this is global state without
 * locking.
 */
#include "machine/file_service_hooks.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Skip calls pass first, then Times calls fail with Code. With Skip 2 and Times 1, the third call
// fails and the fourth passes again.
struct InjectedFailure {
  int Code = FileOk;
  int Skip = 0;
  int Times = 0;
};

// FolderFlush must stay the last enumerator, since service values index the array below.
constexpr int FileServiceCount = static_cast<int>(FileService::FolderFlush) + 1;
InjectedFailure InjectedFailures[FileServiceCount];

void (*Watcher)(FileService) = nullptr;

int (*FolderStoreAction)() = nullptr;
void (*FolderLookAction)() = nullptr;

}   // namespace

int TakeInjectedFailure(FileService service) {
  // The watcher runs before the lookup, so it also sees calls that are about to fail.
  if (Watcher) Watcher(service);
  InjectedFailure& failure = InjectedFailures[static_cast<int>(service)];
  if (failure.Times <= 0) return FileOk;
  if (failure.Skip > 0) {
    failure.Skip--;
    return FileOk;
  }
  failure.Times--;
  return failure.Code;
}

int StoreFolder() {
  if (!FolderStoreAction) return FileOk;
  const int code = FolderStoreAction();
  if (code == 0) return FileOk;
  // Any nonzero code except ErrorAccessDenied is reported as a full disk.
  return code == ErrorAccessDenied ? ErrorAccessDenied : ErrorDiskFull;
}

void SetFolderStoreAction(int (*store)()) { FolderStoreAction = store; }

void SetFolderLookAction(void (*look)()) { FolderLookAction = look; }

void LookAtFolder() {
  if (FolderLookAction) FolderLookAction();
}

// Replaces the service's earlier setting rather than adding to it; times of 0 or less disarms it.
void InjectFileFailure(FileService service, int code, int skip, int times) {
  InjectedFailure& failure = InjectedFailures[static_cast<int>(service)];
  failure.Code = code;
  failure.Skip = std::max(skip, 0);
  failure.Times = std::max(times, 0);
}

void WatchFileServices(void (*watcher)(FileService service)) { Watcher = watcher; }

// The watcher and the folder actions stay installed.
void ClearFileFailures() {
  for (InjectedFailure& failure : InjectedFailures) failure = InjectedFailure{};
}

bool ParseFileService(const std::string& word, FileService* service) {
  static const struct {
    const char* Word;
    FileService Service;
  } ServiceWords[] = {
      {"open", FileService::Open},
      {"create", FileService::Create},
      {"read", FileService::Read},
      {"write", FileService::Write},
      {"flush", FileService::Flush},
      {"close", FileService::Close},
      {"delete", FileService::Delete},
      {"rename", FileService::Rename},
      {"search", FileService::Search},
      {"link", FileService::Link},
      {"flushfolder", FileService::FolderFlush},
  };
  for (const auto& entry : ServiceWords) {
    if (word == entry.Word) {
      *service = entry.Service;
      return true;
    }
  }
  // No exact, lowercase match: *service is left as it was.
  return false;
}

// Process id 42 and chance 0xBEEF give prefix + "42.0000beef". The generator is seeded once and
// shared by later calls; whether the name is already taken is not checked.
std::string TemporaryNameOf(const std::string& prefix, unsigned long processId) {
  static std::mt19937_64 random{std::random_device{}()};
  // The process id in decimal, a dot and 8 lowercase hex digits of chance, written
  // by hand: printf would be the only user of its formatting in the browser edition.
  std::string digits;
  for (unsigned long id = processId;; id /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + id % 10));
    if (id < 10) break;
  }
  std::string name = prefix + digits + '.';
  const auto chance = static_cast<uint32_t>(random() & 0xFFFFFFFFu);
  for (int shift = 28; shift >= 0; shift -= 4) name += "0123456789abcdef"[(chance >> shift) & 0xF];
  return name;
}
