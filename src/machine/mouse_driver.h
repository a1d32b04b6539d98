#pragma once
// The mouse driver's own state: position in its units, ranges, speed ratio (mickeys
// per 8 units of travel) and the button word. Backends feed it motion in mickeys
// or absolute positions; the program reads and sets it through the platform.

#include <cstdint>

struct MouseDriver {
  uint16_t X = 0, Y = 0, Buttons = 0;
  uint16_t MinX = 0, MaxX = 639, MinY = 0, MaxY = 199;
  uint16_t RatioX = 8, RatioY = 16;
  // Mickeys not yet turned into whole units, times 8.
  int32_t RestX = 0, RestY = 0;

  void SetPosition(int x, int y);   // clamped to the ranges
  void SetHorizontalRange(uint16_t minimum, uint16_t maximum);
  void SetVerticalRange(uint16_t minimum, uint16_t maximum);
  void SetRatio(uint16_t horizontal, uint16_t vertical);
  // Device motion in mickeys: units = mickeys * 8 / ratio, remainders kept.
  void Move(int mickeysX, int mickeysY);
  // Presses or releases the buttons of `bits`; true when the button word changed.
  bool SetButtons(uint16_t bits, bool down);
};
