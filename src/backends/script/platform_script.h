#pragma once
// The scripted machine: plays an input script on a virtual clock of frames, and
// writes screenshots and dumps on the way. It runs the real program headless, for
// the end-to-end tests and for looking at the screens without a window.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "backends/script/script_parser.h"
#include "machine/platform.h"

// Reads the next line of `script` (without its end of line) into *line, at most
// LongestLine + 1 bytes of it, so that a line too long is seen as such; false at
// the end of the file.
bool ReadScriptLine(std::FILE* script, std::string* line);

class ScriptPlatform : public Platform {
 public:
  // Plays `script` from where it stands, reading it as the clock reaches its lines.
  explicit ScriptPlatform(std::FILE* script);

  void WaitRetrace() override;
  uint8_t ReadKey() override;
  void WaitForInput() override;
  [[noreturn]] void ExitProgram(int status) override;
  // The answer of the `close` line that is closing the window.
  // Prints the question; a close is answered by the `close` line that asked for it,
  // any other question by the oldest `answer` line not yet used.
  Answer Ask(const Question& question) override;

 private:
  // Applies every line due at the current frame.
  void ApplyDueLines();
  void Apply(const ScriptLine& line);
  // Moves the clock to the next line and applies it; ends the run if none is left.
  void JumpToNextLine();
  [[noreturn]] void EndScript();
  // True when a line is left to play, reading the next script lines when none is
  // waiting.
  bool LineLeft();
  // Moves the clock on to just before the next line when the program's retrace
  // waits have changed nothing, twice in a row, with nothing applied between.
  void SkipIdleFrames();

  std::FILE* Script;
  ScriptParser Parser;
  std::deque<ScriptLine> Pending;   // the lines of one script line at most
  std::deque<uint8_t> KeyQueue;
  int64_t Frame = 0;
  int64_t LastDue = 0;
  int64_t LastApplied = -1;   // the frame at which the last line took effect
  // The screen and colour registers at the last retrace wait, and how many waits
  // since have left them as they were.
  uint8_t IdleVideo[ScreenBytes] = {};
  DacRegister IdleDac[256] = {};
  int IdleWaits = 0;
  bool ReadingKeys = false;
  Answer CloseAnswer = Answer::Discard;
  // Answers of `answer` lines and the line that gave each.
  std::deque<std::pair<Answer, int>> Answers;
};
