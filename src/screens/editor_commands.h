#pragma once
// The editor's command loop and its sprite commands.

#include <cstdint>
#include <string>

// How the editor was left: "MENU", or closing the window (agreed to).
enum class EditorExit { Menu, Close };
// Runs the editor until "MENU" or until the window is closed.
EditorExit RunEditor();
void PaintCell();
void ClearSprite();
void CopySpriteToClipboard();
void CopyClipboardToSprite();
void PreviousSprite();
void NextSprite();
void ShowCurrentSprite();
// "SAVE": saves once per press; a failed save keeps the work and says so.
void SaveCurrentFile();
// The five characters that name bank slot (row, column): "T 01 " .. "T 34 ",
// "G 1/1" .. "G 2/4".
std::string SpriteLabel(uint16_t row, uint16_t column);
