// The script's commands, one table entry each: its word and the procedure that
// reads its arguments.

#include "backends/script/script_parser.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "backends/common/key_table.h"
#include "machine/host_files.h"

namespace {

struct NamedKey {
  const char* Name;
  int Key;   // HostKey
};
// The keys a script names; the shared key table gives their codes.
constexpr NamedKey NamedKeys[] = {{"enter", HostKeyEnter}, {"esc", HostKeyEscape},  {"backspace", HostKeyBackspace},
                                  {"tab", HostKeyTab},     {"up", HostKeyUp},       {"down", HostKeyDown},
                                  {"left", HostKeyLeft},   {"right", HostKeyRight}, {"home", HostKeyHome},
                                  {"end", HostKeyEnd},     {"f1", HostKeyF1},       {"f2", HostKeyF1 + 1},
                                  {"f3", HostKeyF1 + 2},   {"f4", HostKeyF1 + 3},   {"f5", HostKeyF1 + 4},
                                  {"f6", HostKeyF1 + 5},   {"f7", HostKeyF1 + 6},   {"f8", HostKeyF1 + 7},
                                  {"f9", HostKeyF1 + 8},   {"f10", HostKeyF1 + 9},  {"f11", HostKeyF1 + 10},
                                  {"f12", HostKeyF12}};

bool ParseInt(const std::string& word, int* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int>(v);
  return true;
}

// A button word is 16 bits wide: a larger or negative one is a mistake in the
// script, not a button.
bool IsButtonWord(int value) { return value >= 0 && value <= 0xFFFF; }

bool ParseKey(const std::string& word, std::vector<uint8_t>* keys) {
  if (word.size() == 1) {
    keys->push_back(static_cast<uint8_t>(word[0]));
    return true;
  }
  for (const NamedKey& k : NamedKeys)
    if (word == k.Name) {
      const KeyCode code = TranslateHostKey(k.Key, 0);
      keys->insert(keys->end(), code.Bytes, code.Bytes + code.Count);
      return true;
    }
  int code = 0;
  if (ParseInt(word, &code) && code >= 0 && code <= 255) {
    keys->push_back(static_cast<uint8_t>(code));
    return true;
  }
  return false;
}

// One line taken apart: the command word, the words after it, and the text after
// the command (for `type`).
struct Words {
  std::string Command;
  std::vector<std::string> Args;
  std::string Rest;
  // The arguments from..to-1 as numbers, into N.
  bool Numbers(size_t from, size_t to) {
    N.assign(Args.size(), 0);
    for (size_t i = from; i < to && i < Args.size(); ++i)
      if (!ParseInt(Args[i], &N[i])) return false;
    return true;
  }
  std::vector<int> N;
};

// What a command's procedure gives back: the lines it makes, in order, the frames
// to wait before the next, or why the line is wrong.
struct Meaning {
  std::vector<ScriptLine> Lines;
  int64_t Wait = 0;
  std::string Error;
};

void Line(Meaning* m, ScriptLine line) { m->Lines.push_back(std::move(line)); }

// mouse X Y [B], raw X Y [B], click X Y [B].
void ParsePosition(Words& w, Meaning* m) {
  if (w.Args.size() < 2 || w.Args.size() > 3 || !w.Numbers(0, w.Args.size())) {
    m->Error = w.Command + " takes X Y [B]";
  } else if (w.N[0] < 0 || w.N[1] < 0) {
    m->Error = "negative position";
  } else if (w.Args.size() == 3 && !IsButtonWord(w.N[2])) {
    m->Error = "buttons must be 0..65535";
  }
  if (!m->Error.empty()) return;
  ScriptLine move;
  move.What = ScriptLine::Kind::Mouse;
  move.X = w.Command == "raw" ? w.N[0] : 4 * w.N[0];
  move.Y = w.N[1];
  if (w.Command != "click") {
    move.SetsButtons = w.Args.size() == 3;
    move.Buttons = static_cast<uint16_t>(move.SetsButtons ? w.N[2] : 0);
    Line(m, move);
    return;
  }
  Line(m, move);
  ScriptLine press;
  press.What = ScriptLine::Kind::Buttons;
  press.Buttons = static_cast<uint16_t>(w.Args.size() == 3 ? w.N[2] : 1);
  Line(m, press);
  ScriptLine release;
  release.What = ScriptLine::Kind::Buttons;
  Line(m, release);
}

void ParseMotion(Words& w, Meaning* m) {
  if (w.Args.size() != 2 || !w.Numbers(0, 2)) {
    m->Error = "motion takes DX DY";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Motion;
  line.X = w.N[0];
  line.Y = w.N[1];
  Line(m, line);
}

void ParsePress(Words& w, Meaning* m) {
  if (w.Args.size() > 1 || !w.Numbers(0, w.Args.size())) {
    m->Error = "press takes [B]";
    return;
  }
  const int buttons = w.Args.empty() ? 1 : w.N[0];
  if (!IsButtonWord(buttons)) {
    m->Error = "buttons must be 0..65535";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Buttons;
  line.Buttons = static_cast<uint16_t>(buttons);
  Line(m, line);
}

void ParseRelease(Words& w, Meaning* m) {
  if (!w.Args.empty()) {
    m->Error = "release takes nothing";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Buttons;
  Line(m, line);
}

// pageup, pagedown and ctrl+f1 .. ctrl+f12: command keys (F1..F12 alone are keys
// of the keyboard read, as the BIOS gives them).
bool ParseCommandKey(const std::string& word, ScriptLine* line) {
  if (word == "pageup" || word == "pagedown") {
    line->KeyName = word == "pageup" ? CommandKeyName::PageUp : CommandKeyName::PageDown;
    return true;
  }
  int number = 0;
  if (word.rfind("ctrl+f", 0) != 0 || !ParseInt(word.substr(6), &number) || number < 1 || number > 12) return false;
  line->KeyName = CommandKeyName::Function;
  line->KeyNumber = number;
  return true;
}

void ParseKeyLine(Words& w, Meaning* m) {
  ScriptLine line;
  if (w.Args.size() == 1 && ParseCommandKey(w.Args[0], &line)) {
    line.What = ScriptLine::Kind::CommandKey;
  } else if (w.Args.size() == 1 && w.Args[0].rfind("ctrl+", 0) == 0) {
    // ctrl+LETTER or ctrl+shift+LETTER, in any case: Ctrl+Z, Ctrl+Y and
    // Ctrl+Shift+Z are the editor's undo and redo.
    std::string rest = w.Args[0].substr(5);
    line.Shift = rest.rfind("shift+", 0) == 0;
    if (line.Shift) rest = rest.substr(6);
    if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) {
      m->Error = "unknown key";
      return;
    }
    line.What = ScriptLine::Kind::CtrlKey;
    line.Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  } else {
    if (w.Args.size() != 1 || !ParseKey(w.Args[0], &line.Keys)) {
      m->Error = "unknown key";
      return;
    }
    line.What = ScriptLine::Kind::Keys;
  }
  Line(m, line);
}

void ParseType(Words& w, Meaning* m) {
  if (w.Rest.empty()) {
    m->Error = "type takes text";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Keys;
  line.Keys.assign(w.Rest.begin(), w.Rest.end());
  Line(m, line);
}

void ParseWait(Words& w, Meaning* m) {
  if (w.Args.size() != 1 || !w.Numbers(0, 1) || w.N[0] < 0 || w.N[0] > LongestWait) {
    m->Error = "wait takes N in 0.." + std::to_string(LongestWait);
    return;
  }
  m->Wait = w.N[0];
}

void ParseFileLine(Words& w, Meaning* m) {
  if (w.Args.size() != 1) {
    m->Error = w.Command + " takes FILE";
    return;
  }
  ScriptLine line;
  line.What = w.Command == "shot" ? ScriptLine::Kind::Shot : ScriptLine::Kind::Dump;
  line.File = w.Args[0];
  Line(m, line);
}

void ParseClose(Words& w, Meaning* m) {
  // The answer to the question asked when edits are unsaved; discard by default.
  const std::string answer = w.Args.empty() ? "discard" : w.Args[0];
  if (w.Args.size() > 1 || (answer != "save" && answer != "discard" && answer != "cancel")) {
    m->Error = "close takes [save | discard | cancel]";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Close;
  line.Reply = answer == "save" ? Answer::Save : answer == "discard" ? Answer::Discard : Answer::Cancel;
  Line(m, line);
}

void ParseAnswer(Words& w, Meaning* m) {
  // The answer to the next question the program asks (other than closing's).
  const std::pair<const char*, Answer> answers[] = {
      {"save", Answer::Save}, {"discard", Answer::Discard}, {"cancel", Answer::Cancel}, {"replace", Answer::Replace}};
  ScriptLine line;
  line.What = ScriptLine::Kind::Answer;
  for (const auto& [name, answer] : answers)
    if (w.Args.size() == 1 && w.Args[0] == name) {
      line.Reply = answer;
      Line(m, line);
      return;
    }
  m->Error = "answer takes save | discard | cancel | replace";
}

void ParseTitle(Words& w, Meaning* m) {
  if (!w.Args.empty()) {
    m->Error = "title takes nothing";
    return;
  }
  ScriptLine line;
  line.What = ScriptLine::Kind::Title;
  Line(m, line);
}

void ParseFail(Words& w, Meaning* m) {
  ScriptLine line;
  if (w.Args.size() < 2 || w.Args.size() > 4 || !w.Numbers(1, w.Args.size()) ||
      !ParseFileService(w.Args[0], &line.Service)) {
    m->Error = "fail takes SERVICE CODE [SKIP [TIMES]]";
    return;
  }
  // The code becomes the exit status of the fatal error, which holds 1..255
  // only; 0 would mean no failure at all.
  if (w.N[1] < 1 || w.N[1] > 255) {
    m->Error = "fail CODE must be 1..255";
    return;
  }
  line.What = ScriptLine::Kind::Fail;
  line.Code = w.N[1];
  line.Skip = w.Args.size() > 2 ? w.N[2] : 0;
  line.Times = w.Args.size() > 3 ? w.N[3] : 1;
  Line(m, line);
}

struct Command {
  const char* Word;
  void (*Parse)(Words& w, Meaning* m);
};
constexpr Command Commands[] = {
    {"mouse", ParsePosition}, {"raw", ParsePosition},    {"click", ParsePosition}, {"motion", ParseMotion},
    {"press", ParsePress},    {"release", ParseRelease}, {"key", ParseKeyLine},    {"type", ParseType},
    {"wait", ParseWait},      {"shot", ParseFileLine},   {"dump", ParseFileLine},  {"close", ParseClose},
    {"title", ParseTitle},    {"fail", ParseFail},       {"answer", ParseAnswer},
};

}   // namespace

void ScriptParser::Add(ScriptLine line, std::vector<ScriptLine>* lines) {
  Due += 2 + ExtraWait;
  ExtraWait = 0;
  line.Number = Number;
  line.Due = Due;
  lines->push_back(std::move(line));
}

bool ScriptParser::ParseLine(const std::string& raw, std::vector<ScriptLine>* lines, std::string* error) {
  ++Number;
  std::string text = raw;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(Number) + ": " + why;
    return false;
  };
  if (text.size() > LongestLine) return fail("longer than " + std::to_string(LongestLine) + " bytes");
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos || text[start] == '#') return true;
  Words w;
  std::istringstream words(text.substr(start));
  words >> w.Command;
  for (std::string word; words >> word;) w.Args.push_back(word);
  // `type` keeps its text as written, spaces included: all after one separator.
  const size_t at = start + w.Command.size();
  w.Rest = at + 1 < text.size() ? text.substr(at + 1) : std::string();

  for (const Command& command : Commands) {
    if (w.Command != command.Word) continue;
    Meaning meaning;
    command.Parse(w, &meaning);
    if (!meaning.Error.empty()) return fail(meaning.Error);
    ExtraWait += meaning.Wait;
    for (ScriptLine& line : meaning.Lines) Add(std::move(line), lines);
    return true;
  }
  return fail("unknown command '" + PrintableText(w.Command) + "'");
}

bool ParseScript(const std::string& text, std::vector<ScriptLine>* lines, std::string* error) {
  std::istringstream in(text);
  ScriptParser parser;
  for (std::string raw; std::getline(in, raw);)
    if (!parser.ParseLine(raw, lines, error)) return false;
  return true;
}
