// Splitting a command's words into file names and options.

#include "arguments.h"

#include <algorithm>

namespace {
bool Listed(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}
}   // namespace

bool ParseArguments(const std::vector<std::string>& words, const std::vector<std::string>& flags,
                    const std::vector<std::string>& valued, Arguments* arguments, std::string* error) {
  *arguments = Arguments{};
  for (size_t i = 0; i < words.size(); i++) {
    const std::string& word = words[i];
    if (word == "--help" || word == "-h") {
      arguments->Help = true;
    } else if (Listed(flags, word)) {
      arguments->Flags.push_back(word);
    } else if (Listed(valued, word)) {
      if (i + 1 >= words.size()) {
        *error = word + " needs a value";
        return false;
      }
      if (OptionValue(*arguments, word)) {
        *error = word + " is given twice";
        return false;
      }
      arguments->Values.emplace_back(word, words[++i]);
    } else if (word.size() > 1 && word[0] == '-') {
      *error = "unknown option " + word;
      return false;
    } else {
      arguments->Files.push_back(word);
    }
  }
  return true;
}

bool HasFlag(const Arguments& arguments, const std::string& flag) { return Listed(arguments.Flags, flag); }

const std::string* OptionValue(const Arguments& arguments, const std::string& option) {
  for (const auto& [name, value] : arguments.Values) {
    if (name == option) return &value;
  }
  return nullptr;
}
