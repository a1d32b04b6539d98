#include "machine/mouse_driver.h"

#include <algorithm>

void MouseDriver::SetPosition(int x, int y) {
  X = static_cast<uint16_t>(std::clamp(x, static_cast<int>(MinX), static_cast<int>(MaxX)));
  Y = static_cast<uint16_t>(std::clamp(y, static_cast<int>(MinY), static_cast<int>(MaxY)));
}

void MouseDriver::SetHorizontalRange(uint16_t minimum, uint16_t maximum) {
  // The driver swaps a reversed range rather than refusing it.
  MinX = std::min(minimum, maximum);
  MaxX = std::max(minimum, maximum);
  SetPosition(X, Y);
}

void MouseDriver::SetVerticalRange(uint16_t minimum, uint16_t maximum) {
  MinY = std::min(minimum, maximum);
  MaxY = std::max(minimum, maximum);
  SetPosition(X, Y);
}

void MouseDriver::SetRatio(uint16_t horizontal, uint16_t vertical) {
  // A ratio of 0 would divide by zero; the slowest sensible reading is 1.
  RatioX = std::max<uint16_t>(horizontal, 1);
  RatioY = std::max<uint16_t>(vertical, 1);
  RestX = 0;
  RestY = 0;
}

void MouseDriver::Move(int mickeysX, int mickeysY) {
  // The ratio is mickeys per 8 units of travel: units = mickeys * 8 / ratio.
  // What does not make a whole unit is kept for the next motion, so slow hand
  // movements still add up.
  RestX += mickeysX * 8;
  RestY += mickeysY * 8;
  const int unitsX = RestX / RatioX;
  const int unitsY = RestY / RatioY;
  RestX -= unitsX * RatioX;
  RestY -= unitsY * RatioY;
  SetPosition(X + unitsX, Y + unitsY);
}

bool MouseDriver::SetButtons(uint16_t bits, bool down) {
  const uint16_t before = Buttons;
  Buttons = static_cast<uint16_t>(down ? Buttons | bits : Buttons & ~bits);
  return Buttons != before;
}
