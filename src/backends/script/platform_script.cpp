#include "backends/script/platform_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/common/screenshot.h"
#include "machine/host_files.h"
#include "machine/png_writer.h"

namespace {

// A run with nothing left to play ends after this many frames even when the program
// keeps itself busy (for example while a held button repeats a command).
constexpr int64_t IdleFrameLimit = 100000;

}   // namespace

bool ReadScriptLine(std::FILE* script, std::string* line) {
  line->clear();
  int ch = std::getc(script);
  if (ch == EOF) return false;
  for (; ch != EOF && ch != '\n'; ch = std::getc(script))
    if (line->size() <= LongestLine) line->push_back(static_cast<char>(ch));
  return true;
}

ScriptPlatform::ScriptPlatform(std::FILE* script) : Script(script) {}

bool ScriptPlatform::LineLeft() {
  std::vector<ScriptLine> lines;
  std::string raw;
  std::string error;
  while (Pending.empty() && Script && ReadScriptLine(Script, &raw)) {
    if (!Parser.ParseLine(raw, &lines, &error)) {
      // The script was checked whole before the run: it has changed since.
      std::fprintf(stderr, "grfedit-script: %s\n", error.c_str());
      ExitProgram(2);
    }
    Pending.insert(Pending.end(), lines.begin(), lines.end());
    lines.clear();
  }
  return !Pending.empty();
}

void ScriptPlatform::ApplyDueLines() {
  while (LineLeft() && Pending.front().Due <= Frame) {
    const ScriptLine line = Pending.front();
    Pending.pop_front();
    LastDue = line.Due;
    LastApplied = Frame;
    Apply(line);
  }
}

void ScriptPlatform::Apply(const ScriptLine& line) {
  switch (line.What) {
    case ScriptLine::Kind::Mouse:
      Driver.SetPosition(line.X, line.Y);
      if (line.SetsButtons) Driver.Buttons = line.Buttons;
      break;
    case ScriptLine::Kind::Motion: Driver.Move(line.X, line.Y); break;
    case ScriptLine::Kind::Buttons: Driver.Buttons = line.Buttons; break;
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
    case ScriptLine::Kind::CtrlKey: {
      CommandKey key;
      key.Name = CommandKeyName::Letter;
      key.Which = static_cast<uint8_t>(line.Letter);
      key.Ctrl = true;
      key.Shift = line.Shift;
      // Not taken as a command: the keyboard BIOS gives Ctrl+A..Z as 1..26.
      if (!QueueCommandKey(key) && ReadingKeys) KeyQueue.push_back(static_cast<uint8_t>(line.Letter - 'A' + 1));
      break;
    }
    case ScriptLine::Kind::CommandKey: {
      CommandKey key;
      key.Name = line.KeyName;
      key.Which = static_cast<uint8_t>(line.KeyNumber);
      key.Ctrl = line.KeyName == CommandKeyName::Function;
      // Ctrl+F5 is the screenshot key, as in the window; it never reaches the program.
      if (key.Name == CommandKeyName::Function && key.Which == 5) {
        SaveScreenshot(VideoMemory(), DacRegisters());
        break;
      }
      QueueCommandKey(key);
      break;
    }
    case ScriptLine::Kind::Answer: Answers.emplace_back(line.Reply, line.Number); break;
    case ScriptLine::Kind::Close:
      CloseAnswer = line.Reply;
      RequestClose();
      break;
    case ScriptLine::Kind::Title: std::printf("title: %s\n", Title().c_str()); break;
    case ScriptLine::Kind::Fail: InjectFileFailure(line.Service, line.Code, line.Skip, line.Times); break;
  }
}

Answer ScriptPlatform::Ask(const Question& question) {
  if (question.Kind == QuestionKind::Close) {
    std::printf("asked before closing %s\n", question.FileName.empty() ? "the new file" : question.FileName.c_str());
    return CloseAnswer;
  }
  std::printf("asked: %s\n", question.Text.c_str());
  if (Answers.empty()) {
    // Nobody is there to answer: the run ends, changing nothing.
    std::fprintf(stderr, "grfedit-script: no answer given (an answer line before the action answers it)\n");
    ScriptPlatform::ExitProgram(3);
  }
  const auto [answer, number] = Answers.front();
  Answers.pop_front();
  for (int i = 0; i < question.AnswerCount; ++i)
    if (question.Answers[i] == answer) return answer;
  std::fprintf(stderr, "script line %d: the question has no answer '%s'\n", number, AnswerName(answer));
  ScriptPlatform::ExitProgram(3);
}

void ScriptPlatform::WaitRetrace() {
  ++Frame;
  ApplyDueLines();
  SkipIdleFrames();
  if (!LineLeft() && Frame - LastDue >= IdleFrameLimit) EndScript();
}

// The program's passes depend on nothing but its own state and its input: a pass
// that leaves the screen and the colour registers as they were, with the same
// input as the pass before, is followed by the same pass until a line changes the
// input (a held HELL+ at the brightest colour, under a long `wait`). Those frames
// cost nothing: the clock goes straight to the frame before that line, or to the
// end of the run when none is left.
void ScriptPlatform::SkipIdleFrames() {
  const int64_t next = LineLeft() ? Pending.front().Due : LastDue + IdleFrameLimit;
  if (next <= Frame + 1) return;
  const bool same = LastApplied != Frame && std::memcmp(IdleVideo, VideoMemory(), ScreenBytes) == 0 &&
                    std::memcmp(IdleDac, DacRegisters(), sizeof IdleDac) == 0;
  if (!same) {
    std::memcpy(IdleVideo, VideoMemory(), ScreenBytes);
    std::memcpy(IdleDac, DacRegisters(), sizeof IdleDac);
    IdleWaits = 0;
    return;
  }
  if (++IdleWaits >= 2) {
    Frame = next - 1;
    IdleWaits = 0;
  }
}

void ScriptPlatform::JumpToNextLine() {
  if (!LineLeft()) EndScript();
  if (Pending.front().Due > Frame) Frame = Pending.front().Due;
  ApplyDueLines();
}

void ScriptPlatform::WaitForInput() { JumpToNextLine(); }

uint8_t ScriptPlatform::ReadKey() {
  ReadingKeys = true;
  while (KeyQueue.empty() && !ClosePending()) JumpToNextLine();
  ReadingKeys = false;
  if (KeyQueue.empty()) return 0;   // a close ended the wait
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
