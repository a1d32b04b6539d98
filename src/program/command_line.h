#pragma once
// The command line of the editor and of its scripted runner:
//   grfedit [FOLDER | FILE.GRF]        grfedit-script SCRIPT [FOLDER | FILE.GRF]
// plus the options in ProgramOptions (--help, --version). It is read before the
// window opens; a path that does not lead to a folder or a listed sprite file is
// one line on stderr and exit status 2.

#include <cstddef>
#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Exit };
  Action What = Action::Run;
  int ExitStatus = 0;                  // for Exit
  std::vector<std::string> Operands;   // the words that are no options, in order
  std::vector<std::string> Flags;      // the program's own options that were given
  bool Has(const std::string& flag) const;
};

// One option: its word, its line of help, and what it does to the command line.
// The handler may set What/ExitStatus (and print); with no handler the option is a
// flag that the program reads from Flags itself.
struct ProgramOption {
  const char* Name;
  const char* Help;
  void (*Handle)(CommandLine* line, const char* usage) = nullptr;
};
// The options every program takes: --help and --version.
extern const ProgramOption CommonOptions[];
extern const int CommonOptionCount;

// Splits the words after the program name. `usage` is the usage line ("usage:
// grfedit [FOLDER | FILE.GRF]"), `about` the text under it in --help. Returns false
// (with the exit status in `line`) when the program should end at once: after
// --help or --version, or on a mistake, which has been said in one line on stderr.
// `own` lists the program's own options besides the common ones; --help lists both.
bool ParseCommandLine(const std::string& program, const std::vector<std::string>& words, const std::string& usage,
                      const std::string& about, size_t maxOperands, const std::vector<ProgramOption>& own,
                      CommandLine* line);

// Goes to FOLDER, or to the folder of FILE.GRF and selects that file at start, as a
// click on its name in the menu would. Returns false when the path does not lead
// to a folder or to a sprite file the menu lists; the reason, with how to mend it
// where the user can, is one line on stderr and in *refusal when given.
bool EnterStartPath(const std::string& program, const std::string& path, std::string* refusal = nullptr);
