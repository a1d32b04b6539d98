#pragma once
// Undo and redo in the editor. One step is everything one press of a button changed
// in the bank and the palette: a painted stroke, a CLEAR, a paste, a held HELL+, a
// COPY or SOFT, a slider drag. The clipboard is not part of it. The history lasts
// while the editor is open.

#include <cstddef>
#include <cstdint>

// Where the editor stood: the sprite shown and the current colour.
struct EditView {
  uint16_t Row = 1, Column = 1, Colour = 0;
};

// At least this many steps can be undone; older ones are forgotten.
constexpr size_t EditHistorySteps = 1024;

void ClearEditHistory();
// A press begins: notes the bank, the palette and the view (once per press).
void BeginEditPress();
// The press has ended: keeps what it changed as one step, if anything. Returns true
// when a step was kept.
bool EndEditPress();
// Takes the bank and palette back one step (or forward one, for redo) and returns
// in `view` where the editor stood before that step (after it, for redo). False
// when there is nothing to undo (redo).
bool UndoEditStep(EditView* view);
bool RedoEditStep(EditView* view);
