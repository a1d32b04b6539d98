#pragma once
// A machine for unit tests: waits return at once, keys come from a queue, and the
// process never ends (ExitProgram records the status and aborts the test instead).

#include <deque>
#include <stdexcept>

#include "display/surface.h"
#include "machine/platform.h"

struct ProgramExit : std::runtime_error {
  explicit ProgramExit(int status) : std::runtime_error("program exit"), Status(status) {}
  int Status;
};

class TestPlatform : public Platform {
 public:
  // Makes this the current machine, starts the display layer and switches to
  // mode 0x13, so the screen is a clear 320x200 surface.
  TestPlatform() {
    CurrentPlatform = this;
    InitDisplay();
    SetMode13();
  }
  ~TestPlatform() override {
    if (CurrentPlatform == this) CurrentPlatform = nullptr;
  }

  void WaitRetrace() override {
    ++Retraces;
    if (OnWaitRetrace) OnWaitRetrace(*this);
  }
  uint8_t ReadKey() override {
    if (Keys.empty()) throw ProgramExit(-1);
    const uint8_t k = Keys.front();
    Keys.pop_front();
    return k;
  }
  void WaitForInput() override {
    ++InputWaits;
    if (OnWaitForInput) OnWaitForInput(*this);
  }
  [[noreturn]] void ExitProgram(int status) override { throw ProgramExit(status); }

  MouseDriver& DriverState() { return Driver; }
  uint8_t* Screen() { return VideoMemory(); }

  std::deque<uint8_t> Keys;
  int Retraces = 0;
  int InputWaits = 0;
  void (*OnWaitForInput)(TestPlatform&) = nullptr;
  void (*OnWaitRetrace)(TestPlatform&) = nullptr;
};
