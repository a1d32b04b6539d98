#pragma once
// What the window tells around the screen: the open file and whether it has edits
// that are not on disk.

#include <string>

// The current file's name as the window shows it, in capitals ("HEROES.GRF"), or
// "" for none.
std::string ShownFileName();
// The window's title for a file ("" for none): "HEROES.GRF — grfedit",
// "*HEROES.GRF — grfedit" with unsaved edits, "grfedit" with no file.
std::string WindowTitle(const std::string& fileName, bool unsaved);

// Hands the machine the window's title and whether the bank differs from the file
// on disk. Called wherever either may
// have changed: a load on the menu, the end of a press in the editor, a save.
void ShowFileState();
// True when the editor is open and the bank or its colours differ from the disk.
bool HasUnsavedEdits();

// Hands the machine the bank and palette as the bytes of a sprite file, with the
// file's name, when the host has asked for them (the page's sheets); nothing of
// either while no sprite file is loaded. Called where the screens wait for input.
void HandBankWhenAsked();
