#pragma once
// The scripted machine: plays an input script on a virtual clock of frames, and
// writes screenshots and dumps on the way. It runs the real program headless, for
// the end-to-end tests and for looking at the screens without a window.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "machine/platform.h"

struct ScriptLine {
  enum class Kind { Mouse, Motion, Buttons, Keys, CtrlKey, Shot, Dump, Close, Title, Fail };
  Kind What = Kind::Mouse;
  int Number = 0;    // line number in the script, for messages
  int64_t Due = 0;   // frame at which it takes effect
  int A = 0, B = 0, C = 0, D = 0;
  bool HasButtons = false;
  std::vector<uint8_t> Keys;
  std::string File;
  FileService Service = FileService::Open;
};

// Parses a whole script. On a malformed line returns false and sets `error` to
// "line N: reason".
bool ParseScript(const std::string& text, std::vector<ScriptLine>* lines, std::string* error);

class ScriptPlatform : public Platform {
 public:
  explicit ScriptPlatform(std::vector<ScriptLine> lines);

  void WaitRetrace() override;
  uint8_t ReadKey() override;
  void WaitForInput() override;
  [[noreturn]] void ExitProgram(int status) override;
  // The answer of the `close` line that is closing the window.
  CloseChoice AskBeforeClose(const std::string& fileName) override;

 private:
  // Applies every line due at the current frame.
  void ApplyDueLines();
  void Apply(const ScriptLine& line);
  // Moves the clock to the next line and applies it; ends the run if none is left.
  void JumpToNextLine();
  [[noreturn]] void EndScript();

  std::deque<ScriptLine> Pending;
  std::deque<uint8_t> KeyQueue;
  int64_t Frame = 0;
  int64_t LastDue = 0;
  bool ReadingKeys = false;
  CloseChoice CloseAnswer = CloseChoice::Discard;
};
