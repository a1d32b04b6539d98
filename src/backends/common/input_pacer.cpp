/*
 * Counts mouse reads since the last move or button change, and holds the next button change back
 * until enough have passed.
 */
#include "backends/common/input_pacer.h"

void InputPacer::NoteRead() {
  // Stops at the threshold, so the count cannot overflow.
  if (ReadsSinceChange < ReadsBeforeButtonChange) ++ReadsSinceChange;
}

void InputPacer::NoteMove() { ReadsSinceChange = 0; }

void InputPacer::NoteButtonChange(double now, double holdMilliseconds) {
  ReadsSinceChange = 0;
  HoldUntil = now + holdMilliseconds;
}

bool InputPacer::ButtonChangeDue(double now) const {
  return ReadsSinceChange >= ReadsBeforeButtonChange && now >= HoldUntil;
}
