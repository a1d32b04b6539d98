#pragma once
// What the user asks of the program from outside its screens (closing the window),
// the questions asked at the window's level, and the keys help; the screens take
// the requests at their waiting points.

#include <string>

#include "machine/platform.h"

// The user closed the window: with unsaved edits asks first (save, discard or carry
// on). True when the program is to end; false when it goes on, after a Cancel or a
// save that failed (which says why).
bool AgreeToClose();

// "MENU" with unsaved edits: Save, Discard or Cancel (the design's MENU discards
// where nothing can ask). Nothing is asked, and Discard returned, when nothing is
// unsaved.
Answer AskBeforeMenu();
// NEW FILE under `base`, the name of an existing sprite file: true to go on with a
// blank bank that replaces the file when it is saved, false to keep everything.
bool AgreeToReplace(const std::string& base);
// F1: the keys the program reads, in a message.
void ShowKeys();
