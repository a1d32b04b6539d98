#pragma once
// What the window tells around the screen: the open file and whether it has edits
// that are not on disk.

// Hands the machine the current file's name (in capitals, as the menu shows it)
// and whether the bank differs from the file on disk. Called wherever either may
// have changed: a load on the menu, the end of a press in the editor, a save.
void ShowFileState();
// True when the editor is open and the bank or its colours differ from the disk.
bool HasUnsavedEdits();
