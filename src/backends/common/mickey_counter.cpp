/*
 * Scales motion to mickeys and carries fractions over: four moves of 1 down give 1, 1, 1 and 2.
 */
#include "backends/common/mickey_counter.h"

void MickeyCounter::Add(double across, double down, int* mickeysX, int* mickeysY) {
  RestX += across;
  RestY += down * 1.25;
  *mickeysX = static_cast<int>(RestX);
  *mickeysY = static_cast<int>(RestY);
  RestX -= *mickeysX;
  RestY -= *mickeysY;
}
