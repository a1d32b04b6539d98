#pragma once
// The command line of one grftool command: file names in order, and options, some
// of them followed by a value.

#include <string>
#include <vector>

struct Arguments {
  std::vector<std::string> Files;
  std::vector<std::string> Flags;                            // "--nearest", ...
  std::vector<std::pair<std::string, std::string>> Values;   // "--scale", "4", ...
  bool Help = false;
};

// `flags` and `valued` list the options the command knows. False with the reason
// for an unknown option or a missing value.
bool ParseArguments(const std::vector<std::string>& words, const std::vector<std::string>& flags,
                    const std::vector<std::string>& valued, Arguments* arguments, std::string* error);
bool HasFlag(const Arguments& arguments, const std::string& flag);
// The option's value, or nullptr when it was not given.
const std::string* OptionValue(const Arguments& arguments, const std::string& option);

// The word of `candidates` a slip of the keyboard would most likely have made into
// `word` (a letter left out, added, changed, or two swapped, at most two slips);
// empty when none is that near.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);
