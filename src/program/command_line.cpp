/*
 * Turns the words of a command line into flags, operands and an exit decision, and takes the
 * process to the folder that a start path names. ParseCommandLine leaves the help text and option
 * table in file-level variables, because a handler is passed only the result and the usage line.
 * EnterStartPath changes the current folder before it scans for sprite files, so its later checks
 * work on the bare file name.
 */
#include "program/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "machine/host_files.h"
#include "program/program.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_file.h"
#ifdef _WIN32
#include "machine/windows_paths.h"
#endif

#ifndef GRF_VERSION
#define GRF_VERSION "1.0"
#endif

namespace {

// A name kept in UTF-8 as std::filesystem takes it. On Windows that is through
// UTF-16: its narrow names go through the C library's code page, in which most
// letters beyond ASCII have no place.
std::filesystem::path PathOf(const std::string& name) {
#ifdef _WIN32
  std::wstring wide;
  if (WideNameFrom(name, &wide)) return std::filesystem::path(wide);
#endif
  // On Windows this is reached only when the name is not well-formed UTF-8.
  return std::filesystem::path(name);
}

std::string NameOf(const std::filesystem::path& path) {
#ifdef _WIN32
  return Utf8NameFrom(path.wstring());
#else
  return path.string();
#endif
}

// The text printed by --help under the usage line, above the options, and the options.
std::string HelpAbout;
std::vector<ProgramOption> HelpOptions;

void PrintHelp(CommandLine* line, const char* usage) {
  std::printf("%s\n\n%s\nOptions:\n", usage, HelpAbout.c_str());
  for (const ProgramOption& option : HelpOptions) std::printf("  %-14s %s\n", option.Name, option.Help);
  line->What = CommandLine::Action::Exit;
  line->ExitStatus = 0;
}

void PrintVersion(CommandLine* line, const char*) {
  std::printf("grfedit %s\n", GRF_VERSION);
  line->What = CommandLine::Action::Exit;
  line->ExitStatus = 0;
}

std::string Capitals(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast for bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}   // namespace

// Options of every program; a program's own come to ParseCommandLine.
const ProgramOption CommonOptions[] = {
    {"--help", "show this help and exit", PrintHelp},
    {"--version", "show the version and exit", PrintVersion},
};
const int CommonOptionCount = static_cast<int>(sizeof CommonOptions / sizeof CommonOptions[0]);

bool CommandLine::Has(const std::string& flag) const {
  for (const std::string& given : Flags)
    if (given == flag) return true;
  return false;
}

bool ParseCommandLine(const std::string& program, const std::vector<std::string>& words, const std::string& usage,
                      const std::string& about, size_t maxOperands, const std::vector<ProgramOption>& own,
                      CommandLine* line) {
  HelpAbout = about;
  HelpOptions = own;
  // Own options go in first, so help prints them above the common ones.
  HelpOptions.insert(HelpOptions.end(), CommonOptions, CommonOptions + CommonOptionCount);
  *line = CommandLine{};
  auto mistake = [&](const std::string& what) {
    std::fprintf(stderr, "%s: %s (see '%s --help')\n", program.c_str(), what.c_str(), program.c_str());
    line->What = CommandLine::Action::Exit;
    line->ExitStatus = 2;
    return false;
  };
  bool optionsEnd = false;
  for (const std::string& word : words) {
    if (!optionsEnd && word == "--") {
      optionsEnd = true;
      continue;
    }
    // A lone "-" is an operand, and so is every word after "--": "-- -x" yields the operand "-x".
    if (!optionsEnd && word.size() > 1 && word[0] == '-') {
      const ProgramOption* option = nullptr;
      // The search runs to the end, so the last match wins: a common option prevails over an own
      // one of the same name.
      for (const ProgramOption& candidate : HelpOptions)
        if (word == candidate.Name || (word == "-h" && std::strcmp(candidate.Name, "--help") == 0)) option = &candidate;
      if (!option) return mistake("unknown option " + PrintableText(word));
      if (option->Handle) {
        option->Handle(line, usage.c_str());
      } else if (!line->Has(word)) {
        line->Flags.push_back(word);
      }
      // Later words are not looked at: "--help --bad" exits with 0 if "--bad" is unknown, but
      // "--bad --help" exits with 2.
      if (line->What == CommandLine::Action::Exit) return false;
      continue;
    }
    line->Operands.push_back(word);
  }
  // Checked after the loop so that --help still works among too many operands.
  if (line->Operands.size() > maxOperands) return mistake("too many arguments");
  return true;
}

bool EnterStartPath(const std::string& program, const std::string& path, std::string* refusal) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) {
    const std::string line = program + ": " + PrintableText(path) + ": " + why;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (refusal) *refusal = line;
    return false;
  };
  std::error_code error;
  const fs::path given = PathOf(path);
  const fs::file_status status = fs::status(given, error);
  if (error || !fs::exists(status)) {
    return refuse(error && error != std::errc::no_such_file_or_directory ? error.message() : "no such file or folder");
  }
  std::string file;
  fs::path folder = given;
  if (!fs::is_directory(status)) {
    file = NameOf(given.filename());
    // A bare "HERO.GRF" has no parent path, and an empty path cannot be entered, so "." stands in.
    folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  }
  // The process stays in this folder even when a later check refuses the file.
  fs::current_path(folder, error);
  if (error) return refuse("cannot enter the folder: " + error.message());
  if (file.empty()) return true;

  // The extension runs from the first dot: "A.B.GRF" gives ".B.GRF" and is refused, while
  // "hero.grf" passes this check.
  const size_t dot = file.find('.');
  if (dot == std::string::npos || Capitals(file.substr(dot)) != ".GRF")
    return refuse("not a sprite file name (the editor opens BASE.GRF files, BASE up to 8 characters)");
  {
    // Unreadable: say why in the system's words. Only an ordinary file is opened,
    // so that a pipe under the name is refused at once rather than waited on.
    std::string why;
    std::FILE* probe = OpenOrdinaryFileToRead(file, &why);
    if (!probe) return refuse("cannot be read: " + why);
    std::fclose(probe);
  }
  const std::string base = file.substr(0, dot);
  ScanSpriteFiles();
  // The name built from the base must also equal the given spelling exactly; otherwise the reasons
  // below are searched.
  if (ShowPageOfSpriteFile(base) != 0 && GrfFileName(base) == file) {
    StartFileName = base;
    return true;
  }
  // The catalogue says why it passed the file over; a name is mended by renaming.
  for (const std::string& unlisted : UnlistedFiles) {
    // Entries read "name: reason". For "HERO.GRF" 8 + 2 characters are compared, and the reason
    // starts at index 10.
    if (unlisted.compare(0, file.size() + 2, file + ": ") != 0) continue;
    std::string why = unlisted.substr(file.size() + 2);
    std::string listedBase;
    if (!IsSpriteFileName(file, &listedBase)) {
      why += "; to open it, rename it to at most 8 letters or digits and .GRF (for example HEROES2.GRF)";
    } else if (why.find("letter case") != std::string::npos) {
      // This hint hangs on the words "letter case" in the catalogue's reason, so rewording that
      // text would lose it.
      why += "; to open it, rename one of the two";
    }
    return refuse(why);
  }
  // Reached when the file was not selected and no unlisted entry names it.
  return refuse(
      "not a sprite file the menu can list (21031 bytes starting with VASKSPR, a base name of 1 to 8 "
      "characters)");
}
