#pragma once
#include <cstdint>

// A click region; both corners included, compared unsigned.
struct HitRect {
  uint16_t x1, y1, x2, y2;
};

inline bool InHitRect(const HitRect& r, uint16_t x, uint16_t y) {
  return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}
