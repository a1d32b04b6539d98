#pragma once
// What the user asks of the program from outside its screens (closing the window)
// and the keys it takes as commands; the screens take them at their waiting points.

// The user closed the window: with unsaved edits asks first (save, discard or carry
// on). True when the program is to end; false when it goes on, after a Cancel or a
// save that failed (which says why).
bool AgreeToClose();
