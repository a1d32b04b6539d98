#include "screens/editor_commands.h"

#include <cstring>

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "pointer/pointer.h"
#include "screens/editor_screen.h"
#include "screens/palette_commands.h"
#include "screens/save_failure_box.h"
#include "shell/program.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"

namespace {
ImageBlock* CurrentSprite() { return SpriteBank[CurrentRow][CurrentColumn]; }

void RedrawCurrentSprite() { DrawZoomGrid(2, 2, CurrentRow, CurrentColumn); }
}  // namespace

std::string SpriteLabel(uint16_t row, uint16_t column) {
  if (row == 5 || row == 6) {
    return std::string("G ") + static_cast<char>('0' + (row - 4)) + "/" + static_cast<char>('0' + column);
  }
  const uint16_t n = row == 7 ? static_cast<uint16_t>(column + 31) : static_cast<uint16_t>(9 * (row - 1) + column);
  return std::string("T ") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + " ";
}

void RunEditor() {
  ShowCurrentSprite();   // also waits for the release of the click that chose the editor
  for (;;) {
    WaitMouseChange();
    ReadMouse();
    const uint16_t x = MouseState.X / 4;
    const uint16_t y = MouseState.Y;
    MovePointer(x, y);
    const uint16_t region = EditorHitTest(x, y);
    // Any button counts. A command runs at every change seen while a button is
    // down, so commands that do not wait for the release repeat while the mouse
    // moves with the button held, as the editor always did.
    if (MouseState.Buttons == 0 || region == 0) continue;
    switch (region) {
      case 1:
      case 2:
      case 3: DragSlider(region); break;
      case 4: PaintCell(); break;
      case 5: PickColour(); break;
      case 6:
      case 7:
      case 8:
      case 9: AdjustColour(region); break;
      case 10: CopyColour(); break;
      case 11: return;   // "MENU": unsaved edits are dropped, the menu reloads the file
      case 12: ClearSprite(); break;
      case 13: CopySpriteToClipboard(); break;
      case 14: CopyClipboardToSprite(); break;
      case 15: SoftRange(); break;
      case 17: SaveCurrentFile(); break;
      case 18: PreviousSprite(); break;
      case 19: NextSprite(); break;
      default: break;   // 16 has no button
    }
  }
}

void PaintCell() {
  const uint16_t x = MouseState.X / 4;
  const uint16_t y = MouseState.Y;
  // Each cell owns its 7x7 square and the gap pixels to its right and below.
  const uint16_t column = static_cast<uint16_t>((x - 2) / 8);
  const uint16_t row = static_cast<uint16_t>((y - 2) / 8);
  SetImagePixel(column, row, CurrentColour, CurrentSprite());
  PutImage(174, 40, CurrentSprite());
  Bar(8 * column + 2, 8 * row + 2, 8 * column + 8, 8 * row + 8, CurrentColour);
}

void ClearSprite() {
  std::memset(CurrentSprite() + 4, static_cast<uint8_t>(CurrentColour), SpriteWidth * SpriteHeight);
  RedrawCurrentSprite();
}

void CopySpriteToClipboard() {
  std::memcpy(Clipboard, CurrentSprite(), SpriteImageBytes);
  RedrawCurrentSprite();
  DrawClipboardPreview();
}

void CopyClipboardToSprite() {
  std::memcpy(CurrentSprite(), Clipboard, SpriteImageBytes);
  RedrawCurrentSprite();
}

void PreviousSprite() {
  if (CurrentColumn > 1) {
    --CurrentColumn;
  } else if (CurrentRow > 1) {
    --CurrentRow;
    CurrentColumn = RowCount[CurrentRow];
  }
  ShowCurrentSprite();
}

void NextSprite() {
  if (CurrentColumn < RowCount[CurrentRow]) {
    ++CurrentColumn;
  } else if (CurrentRow < 7) {
    ++CurrentRow;
    CurrentColumn = 1;
  }
  ShowCurrentSprite();
}

void ShowCurrentSprite() {
  SetTextCursor(25, 2);
  WriteBiosText(SpriteLabel(CurrentRow, CurrentColumn));
  for (uint16_t x = 192; x <= 231; ++x)
    for (uint16_t y = 8; y <= 15; ++y)
      if (GetPixel(x, y) != 0) PutPixel(x, y, 1);
  RedrawCurrentSprite();
  WaitRelease();
}

void SaveCurrentFile() {
  const SaveResult result = SaveSpriteFile(CurrentFileName);
  if (!result.Ok()) {
    // The file on disk is as it was; keep every edit and let the user try again.
    ShowSaveFailure(result);
    return;
  }
  // Once per press: a second save straight after the first would replace the
  // backup with this very version, so a jittery click must not save twice.
  WaitRelease();
}
