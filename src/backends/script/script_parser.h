#pragma once
// The input script of the scripted runner: one command a line (see the README's
// table), read one line at a time so that a script of any length takes the same
// memory. Each command becomes one or more ScriptLines, each due on a frame of the
// virtual clock.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/file_services.h"
#include "machine/platform.h"

// The longest `wait`: about two minutes and a half of the virtual clock. It bounds
// what one line can cost, whatever the program does on every frame meanwhile (a
// held HELL+ repeats its command).
constexpr int LongestWait = 10000;
// The longest line taken; a longer one is a mistake (or not a script at all).
constexpr size_t LongestLine = 4096;

struct ScriptLine {
  enum class Kind { Mouse, Motion, Buttons, Keys, CtrlKey, CommandKey, Shot, Dump, Close, Answer, Title, Fail };
  Kind What = Kind::Mouse;
  int Number = 0;    // line number in the script, for messages
  int64_t Due = 0;   // frame at which it takes effect
  // Mouse: the position in driver units; Motion: the mickeys moved.
  int X = 0, Y = 0;
  // Buttons, and Mouse when SetsButtons: the button word.
  uint16_t Buttons = 0;
  bool SetsButtons = false;
  std::vector<uint8_t> Keys;   // Keys: the bytes the keyboard read gives
  char Letter = 0;             // CtrlKey: 'A'..'Z', with or without Shift
  bool Shift = false;
  std::string File;   // Shot, Dump
  // CommandKey: Page Up, Page Down, or Ctrl+F1..F12 (KeyNumber 1..12)
  CommandKeyName KeyName = CommandKeyName::None;
  int KeyNumber = 0;
  Answer Reply = Answer::Discard;            // Close: the answer to closing's question; Answer
  FileService Service = FileService::Open;   // Fail: the service, its code, the good
  int Code = 0, Skip = 0, Times = 1;         // calls before and how many fail
};

// Turns the lines of one script into ScriptLines, one line at a time, keeping the
// line numbers and the clock.
class ScriptParser {
 public:
  // Parses the next line of the script (without its end of line) and appends
  // what it means to `lines`. On a malformed line returns false and sets `error`
  // to "line N: reason".
  bool ParseLine(const std::string& raw, std::vector<ScriptLine>* lines, std::string* error);

 private:
  void Add(ScriptLine line, std::vector<ScriptLine>* lines);

  int Number = 0;
  int64_t Due = 0;
  int64_t ExtraWait = 0;
};

// Parses a whole script held in memory (the fuzz target's way). On a malformed
// line returns false and sets `error` to "line N: reason".
bool ParseScript(const std::string& text, std::vector<ScriptLine>* lines, std::string* error);
