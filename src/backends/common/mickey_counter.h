#pragma once
// Host motion of a captured mouse as the mickeys the mouse driver counts, on any host.
//
// The motion goes through the driver's ratio, so that the speed buttons really change
// the speed. At the start speed (ratio 2 across, 10 down) one mickey moves the pointer
// a screen pixel across (8 units per 2 mickeys, 4 units a pixel) and 1.25 mickeys one
// down (8 units per 10 mickeys, 1 unit a pixel): given those, the pointer keeps up with
// the hand as the host cursor would. What does not make a whole mickey yet is kept
// for the next motion.

class MickeyCounter {
 public:
  // Adds motion of `across` and `down` screen pixels; gives the whole mickeys it makes
  // (cut towards zero) and keeps the rest.
  void Add(double across, double down, int* mickeysX, int* mickeysY);
  // Forgets the rest (the mouse was caught or let go).
  void Forget() { RestX = RestY = 0; }

 private:
  double RestX = 0, RestY = 0;
};
