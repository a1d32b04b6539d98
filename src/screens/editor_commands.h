#pragma once
// The editor's command loop and its sprite commands.
void RunEditor();
void PaintCell();
void ClearSprite();
void CopySpriteToClipboard();
void CopyClipboardToSprite();
void PreviousSprite();
void NextSprite();
void ShowCurrentSprite();
