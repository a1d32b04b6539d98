#include "backends/script/platform_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backends/common/key_table.h"
#include "machine/host_files.h"
#include "machine/png_writer.h"

namespace {

// A run with nothing left to play ends after this many frames even when the program
// keeps itself busy (for example while a held button repeats a command).
constexpr int64_t IdleFrameLimit = 100000;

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

}   // namespace

bool ParseScript(const std::string& text, std::vector<ScriptLine>* lines, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  int64_t due = 0;
  int64_t extraWait = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  auto add = [&](ScriptLine line) {
    due += 2 + extraWait;
    extraWait = 0;
    line.Number = number;
    line.Due = due;
    lines->push_back(std::move(line));
  };
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::istringstream words(raw.substr(start));
    std::string command;
    words >> command;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    std::vector<int> n(args.size());
    auto numbers = [&](size_t from, size_t to) {
      for (size_t i = from; i < to && i < args.size(); ++i)
        if (!ParseInt(args[i], &n[i])) return false;
      return true;
    };

    ScriptLine line;
    if (command == "mouse" || command == "raw" || command == "click") {
      if (args.size() < 2 || args.size() > 3 || !numbers(0, args.size())) return fail(command + " takes X Y [B]");
      if (n[0] < 0 || n[1] < 0) return fail("negative position");
      if (args.size() == 3 && !IsButtonWord(n[2])) return fail("buttons must be 0..65535");
      line.What = ScriptLine::Kind::Mouse;
      line.A = command == "raw" ? n[0] : 4 * n[0];
      line.B = n[1];
      if (command == "click") {
        const int buttons = args.size() == 3 ? n[2] : 1;
        add(line);
        ScriptLine press;
        press.What = ScriptLine::Kind::Buttons;
        press.A = buttons;
        add(press);
        ScriptLine release;
        release.What = ScriptLine::Kind::Buttons;
        add(release);
        continue;
      }
      line.HasButtons = args.size() == 3;
      line.C = line.HasButtons ? n[2] : 0;
    } else if (command == "motion") {
      if (args.size() != 2 || !numbers(0, 2)) return fail("motion takes DX DY");
      line.What = ScriptLine::Kind::Motion;
      line.A = n[0];
      line.B = n[1];
    } else if (command == "press" || command == "release") {
      if (command == "release" ? !args.empty() : (args.size() > 1 || !numbers(0, args.size())))
        return fail(command == "press" ? "press takes [B]" : "release takes nothing");
      line.What = ScriptLine::Kind::Buttons;
      line.A = command == "press" ? (args.empty() ? 1 : n[0]) : 0;
      if (!IsButtonWord(line.A)) return fail("buttons must be 0..65535");
    } else if (command == "key" && args.size() == 1 && args[0].rfind("ctrl+", 0) == 0) {
      // ctrl+LETTER or ctrl+shift+LETTER, in any case: Ctrl+Z, Ctrl+Y and
      // Ctrl+Shift+Z are the editor's undo and redo.
      std::string rest = args[0].substr(5);
      line.B = rest.rfind("shift+", 0) == 0;
      if (line.B) rest = rest.substr(6);
      if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) return fail("unknown key");
      line.What = ScriptLine::Kind::CtrlKey;
      line.A = std::toupper(static_cast<unsigned char>(rest[0]));
    } else if (command == "key") {
      if (args.size() != 1 || !ParseKey(args[0], &line.Keys)) return fail("unknown key");
      line.What = ScriptLine::Kind::Keys;
    } else if (command == "type") {
      const size_t at = raw.find("type", start) + 4;
      const std::string rest = at < raw.size() ? raw.substr(at + 1) : std::string();
      if (rest.empty()) return fail("type takes text");
      line.What = ScriptLine::Kind::Keys;
      line.Keys.assign(rest.begin(), rest.end());
    } else if (command == "wait") {
      if (args.size() != 1 || !numbers(0, 1) || n[0] < 0) return fail("wait takes N >= 0");
      extraWait += n[0];
      continue;
    } else if (command == "shot" || command == "dump") {
      if (args.size() != 1) return fail(command + " takes FILE");
      line.What = command == "shot" ? ScriptLine::Kind::Shot : ScriptLine::Kind::Dump;
      line.File = args[0];
    } else if (command == "close") {
      // The answer to the question asked when edits are unsaved; discard by default.
      const std::string answer = args.empty() ? "discard" : args[0];
      if (args.size() > 1 || (answer != "save" && answer != "discard" && answer != "cancel"))
        return fail("close takes [save | discard | cancel]");
      line.What = ScriptLine::Kind::Close;
      line.A = answer == "save" ? 0 : answer == "discard" ? 1 : 2;
    } else if (command == "title") {
      if (!args.empty()) return fail("title takes nothing");
      line.What = ScriptLine::Kind::Title;
    } else if (command == "fail") {
      if (args.size() < 2 || args.size() > 4 || !numbers(1, args.size()) || !ParseFileService(args[0], &line.Service))
        return fail("fail takes SERVICE CODE [SKIP [TIMES]]");
      // The code becomes the exit status of the fatal error, which holds 1..255
      // only; 0 would mean no failure at all.
      if (n[1] < 1 || n[1] > 255) return fail("fail CODE must be 1..255");
      line.What = ScriptLine::Kind::Fail;
      line.A = n[1];
      line.B = args.size() > 2 ? n[2] : 0;
      line.C = args.size() > 3 ? n[3] : 1;
    } else {
      return fail("unknown command '" + PrintableText(command) + "'");
    }
    add(line);
  }
  return true;
}

ScriptPlatform::ScriptPlatform(std::vector<ScriptLine> lines) : Pending(lines.begin(), lines.end()) {}

void ScriptPlatform::ApplyDueLines() {
  while (!Pending.empty() && Pending.front().Due <= Frame) {
    const ScriptLine line = Pending.front();
    Pending.pop_front();
    LastDue = line.Due;
    Apply(line);
  }
}

void ScriptPlatform::Apply(const ScriptLine& line) {
  switch (line.What) {
    case ScriptLine::Kind::Mouse:
      Driver.SetPosition(line.A, line.B);
      if (line.HasButtons) Driver.Buttons = static_cast<uint16_t>(line.C);
      break;
    case ScriptLine::Kind::Motion: Driver.Move(line.A, line.B); break;
    case ScriptLine::Kind::Buttons: Driver.Buttons = static_cast<uint16_t>(line.A); break;
    case ScriptLine::Kind::Keys:
      // Keys that arrive while the program is not reading the keyboard are lost.
      if (ReadingKeys) KeyQueue.insert(KeyQueue.end(), line.Keys.begin(), line.Keys.end());
      break;
    case ScriptLine::Kind::Shot:
      if (!WriteScreenPng(line.File, VideoMemory(), DacRegisters()))
        std::fprintf(stderr, "script line %d: cannot write %s\n", line.Number, PrintableText(line.File).c_str());
      break;
    case ScriptLine::Kind::Dump: {
      // Only an ordinary file: a pipe or device under the name would hang the run.
      std::string error;
      FILE* out = OpenOrdinaryFileToWrite(line.File, &error);
      bool written = out != nullptr;
      if (out) {
        written = std::fwrite(VideoMemory(), 1, ScreenBytes, out) == ScreenBytes;
        for (int i = 0; i < 256; ++i) {
          const DacRegister& r = DacRegisters()[i];
          const uint8_t rgb[3] = {r.R, r.G, r.B};
          written = written && std::fwrite(rgb, 1, 3, out) == 3;
        }
        written = std::fclose(out) == 0 && written;
      }
      if (!written)
        std::fprintf(stderr, "script line %d: cannot write %s\n", line.Number, PrintableText(line.File).c_str());
      break;
    }
    case ScriptLine::Kind::CtrlKey:
      // Not an edit command: the keyboard BIOS gives Ctrl+A..Z as 1..26.
      if (!TakeCtrlKey(static_cast<char>(line.A), line.B != 0) && ReadingKeys)
        KeyQueue.push_back(static_cast<uint8_t>(line.A - 'A' + 1));
      break;
    case ScriptLine::Kind::Close:
      CloseAnswer = line.A == 0 ? CloseChoice::Save : line.A == 1 ? CloseChoice::Discard : CloseChoice::Cancel;
      RequestClose();
      break;
    case ScriptLine::Kind::Title: std::printf("title: %s\n", Title(false).c_str()); break;
    case ScriptLine::Kind::Fail: InjectFileFailure(line.Service, line.A, line.B, line.C); break;
  }
}

CloseChoice ScriptPlatform::AskBeforeClose(const std::string& fileName) {
  std::printf("asked before closing %s\n", fileName.empty() ? "the new file" : fileName.c_str());
  return CloseAnswer;
}

void ScriptPlatform::WaitRetrace() {
  ++Frame;
  ApplyDueLines();
  if (Pending.empty() && Frame - LastDue >= IdleFrameLimit) EndScript();
}

void ScriptPlatform::JumpToNextLine() {
  if (Pending.empty()) EndScript();
  if (Pending.front().Due > Frame) Frame = Pending.front().Due;
  ApplyDueLines();
}

void ScriptPlatform::WaitForInput() { JumpToNextLine(); }

uint8_t ScriptPlatform::ReadKey() {
  ReadingKeys = true;
  while (KeyQueue.empty()) JumpToNextLine();
  ReadingKeys = false;
  const uint8_t key = KeyQueue.front();
  KeyQueue.pop_front();
  return key;
}

void ScriptPlatform::EndScript() {
  std::printf("script ended\n");
  ExitProgram(0);
  std::abort();   // ExitProgram does not come back
}

void ScriptPlatform::ExitProgram(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}
