#pragma once
#include <cstdint>

// A click region; both corners included, compared unsigned.
struct HitRect {
  uint16_t X1, Y1, X2, Y2;
};

inline bool InHitRect(const HitRect& r, uint16_t x, uint16_t y) {
  return r.X1 <= x && x <= r.X2 && r.Y1 <= y && y <= r.Y2;
}
