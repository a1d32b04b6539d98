// The user's sprite folder and the installed samples on Windows: %APPDATA%\grfedit,
// and the samples folder beside the installed programs.

#include <windows.h>

#include <string>

#include "program/user_folder.h"

namespace fs = std::filesystem;

fs::path UserFolderPath() {
  wchar_t data[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", data, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  const fs::path folder(std::wstring(data, length));
  if (!folder.is_absolute()) return {};
  return folder / L"grfedit";
}

fs::path InstalledSamplesFolder() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return {};
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  return fs::path(program).parent_path() / L"samples";
}
