#pragma once
// The box that tells the user a save did not happen: the editor keeps its work
// and goes on once the box has been acknowledged with a click.

#include <string>

#include "sprites/sprite_file.h"

// The short reason shown under "SAVE FAILED": "DISK FULL", "NO ACCESS",
// "NO FILE NAME", "FOLDER GONE" or "ERROR n"; each fits the box.
std::string SaveFailureReason(const SaveResult& result);

// The reason in a sentence, for a message outside the screen: "the disk is full".
std::string SaveFailureText(const SaveResult& result);

// Shows the box over the editor, waits for the press that started the save to
// end, then for one more press and release, and puts back what lay under it.
void ShowSaveFailure(const SaveResult& result);
