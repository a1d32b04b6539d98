#pragma once
// The grftool commands. Each takes the words after its name and returns the exit
// status (tool_files.h).

#include <string>
#include <vector>

int RunInfo(const std::vector<std::string>& words);
int RunExport(const std::vector<std::string>& words);
int RunImport(const std::vector<std::string>& words);
int RunPalette(const std::vector<std::string>& words);
int RunNew(const std::vector<std::string>& words);

// Prints a command's help on stdout and returns ExitOk, or on stderr after a bad
// command line and returns ExitCannotRead.
int ShowHelp(const char* help, const std::string& problem);
