#pragma once
// Pacing the mouse for the program, on any host.
//
// A button change is handed on only after the mouse as it was before it (position
// and buttons) has been read three times, and after the change before it has lasted
// its hold time. The program looks at the mouse in runs of reads: it waits for a
// change, reads again and acts, and its next wait takes its first read as how things
// are. A click from a fast hand, a touchpad tap or a tool arrives as a press and a
// release at the same moment, often in the same instant as the move onto a button:
// without the pacing the release would overtake the press, or the press would be
// taken with the move as how things are, and the click would be lost. A real mouse
// click lasts longer than the hold anyway.
//
// Times are milliseconds on any steady clock the backend chooses.

class InputPacer {
 public:
  static constexpr int ReadsBeforeButtonChange = 3;

  // The program read the mouse.
  void NoteRead();
  // The pointer moved: a button change waits for three more reads.
  void NoteMove();
  // The buttons changed at `now`: the next change waits for three more reads and
  // until `holdMilliseconds` have passed.
  void NoteButtonChange(double now, double holdMilliseconds);

  // True when a button change may be handed on at `now`.
  bool ButtonChangeDue(double now) const;
  // True while the program has reads to make before a button change is due (it reads
  // again without waiting for input).
  bool ReadsOwed() const { return ReadsSinceChange < ReadsBeforeButtonChange; }
  // When the hold of the last button change ends.
  double HoldEnd() const { return HoldUntil; }

 private:
  int ReadsSinceChange = ReadsBeforeButtonChange;
  double HoldUntil = 0;
};
