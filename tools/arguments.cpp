// Splitting a command's words into file names and options.

#include "arguments.h"

#include <algorithm>

namespace {
bool Listed(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Edits from a to b: letters left out, added, changed, and two neighbours swapped.
size_t Slips(const std::string& a, const std::string& b) {
  // d[i][j] holds the fewest edits that turn the first i letters of a into the first j of b. Row 0
  // and column 0 are the cases against an empty word, which cost one edit per letter.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // A swap costs one slip where two changes would cost two: "--scael" is one slip from
      // "--scale".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}
}   // namespace

bool ParseArguments(const std::vector<std::string>& words, const std::vector<std::string>& flags,
                    const std::vector<std::string>& valued, Arguments* arguments, std::string* error) {
  *arguments = Arguments{};
  for (size_t i = 0; i < words.size(); i++) {
    const std::string& word = words[i];
    // Help does not end the loop, so a wrong word after it still makes the parse fail.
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
      // The value is taken as it stands, even with a leading dash, and ++i keeps the loop from
      // reading it again as a word.
      arguments->Values.emplace_back(word, words[++i]);
    } else if (word.size() > 1 && word[0] == '-') {
      std::vector<std::string> known = flags;
      known.insert(known.end(), valued.begin(), valued.end());
      const std::string nearest = NearestWord(word, known);
      *error = "unknown option " + word + (nearest.empty() ? "" : "; did you mean " + nearest + "?");
      return false;
    } else {
      arguments->Files.push_back(word);
    }
  }
  return true;
}

bool HasFlag(const Arguments& arguments, const std::string& flag) { return Listed(arguments.Flags, flag); }

// The pointer leads into arguments.Values, so it holds only while that list lives and is not
// changed.
const std::string* OptionValue(const Arguments& arguments, const std::string& option) {
  for (const auto& [name, value] : arguments.Values) {
    if (name == option) return &value;
  }
  return nullptr;
}

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  std::string best;
  // Starting at 3 admits two slips at most. The test below also wants three letters of the
  // candidate per slip, so two slips need a candidate of six letters or more. Among equals the
  // first listed wins.
  size_t bestSlips = 3;
  for (const std::string& candidate : candidates) {
    const size_t slips = Slips(word, candidate);
    // A short word is near only by one slip: "new" is not "info".
    if (slips < bestSlips && slips * 3 <= candidate.size()) {
      best = candidate;
      bestSlips = slips;
    }
  }
  return best;
}
