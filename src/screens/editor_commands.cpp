#include "screens/editor_commands.h"

#include <cstring>
#include <vector>

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "machine/platform.h"
#include "pointer/pointer.h"
#include "screens/edit_history.h"
#include "screens/editor_layout.h"
#include "screens/editor_screen.h"
#include "screens/file_state.h"
#include "screens/palette_commands.h"
#include "screens/save_failure_box.h"
#include "screens/window_requests.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "sprites/sprite_file_bytes.h"
#include "state/current_state.h"

namespace {
ImageBlock* CurrentSprite() { return SpriteBank[Editor.CurrentRow][Editor.CurrentColumn]; }

void RedrawCurrentSprite() { DrawZoomGrid(ZoomGridX, ZoomGridY, Editor.CurrentRow, Editor.CurrentColumn); }

void DrawSpriteLabel() {
  SetTextCursor(25, 2);
  WriteBiosText(SpriteLabel(Editor.CurrentRow, Editor.CurrentColumn));
  for (uint16_t x = 192; x <= 231; ++x)
    for (uint16_t y = 8; y <= 15; ++y)
      if (GetPixel(x, y) != 0) PutPixel(x, y, 1);
}

// The press that began with a button going down has ended: what it changed becomes
// one step of the history, and the title tells whether edits are unsaved.
void FinishPress() {
  // Only a press that changed something can have changed what the title tells.
  if (EndEditPress()) ShowFileState();
}

// Shows the editor as it stands after an undo or a redo: every part that the bank,
// the palette or the view can change, drawn as the commands draw it.
void ShowEditorView(const EditView& view) {
  Editor.CurrentRow = view.Row;
  Editor.CurrentColumn = view.Column;
  Editor.CurrentColour = view.Colour;
  RefreshDac();
  DrawColourGrid(ColourGridX, ColourGridY);
  DrawSliderKnobs();
  DrawSpriteLabel();
  RedrawCurrentSprite();
  ShowFileState();
}

// A bank and palette handed in by the backend (the page's imported sheet) replace
// the editor's as one step, which Ctrl+Z undoes; SAVE saves it. Bytes that are no
// whole sprite file are left alone.
void TakeOfferedBanks() {
  for (std::vector<uint8_t> bytes; CurrentPlatform->TakeOfferedBank(&bytes);) {
    static DecodedSpriteFile decoded;
    if (bytes.size() != SpriteFileSize || !DecodeSpriteFile(bytes.data(), bytes.size(), &decoded)) continue;
    BeginEditPress();
    std::memcpy(Palette, decoded.Contents.Colours, sizeof Palette);
    std::memcpy(SpriteBlock, decoded.Contents.Sprites, SpriteDataBytes);
    EndEditPress();
    ShowEditorView(EditView{Editor.CurrentRow, Editor.CurrentColumn, Editor.CurrentColour});
  }
}

// The editor's keys, taken while no button is down: Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo, Ctrl+S saves as SAVE does, F1 shows the keys; other command
// keys do nothing here.
void RunCommandKeys() {
  for (CommandKey key; (key = CurrentPlatform->TakeCommandKey()).Name != CommandKeyName::None;) {
    if (key.Name == CommandKeyName::Function && key.Which == 1 && !key.Ctrl) ShowKeys();
    if (key.Name != CommandKeyName::Letter) continue;
    if (key.Which == 'S' && !key.Shift) SaveCurrentFile();
    const bool undo = key.Which == 'Z' && !key.Shift;
    const bool redo = (key.Which == 'Z' && key.Shift) || (key.Which == 'Y' && !key.Shift);
    EditView view;
    if (undo && UndoEditStep(&view)) ShowEditorView(view);
    if (redo && RedoEditStep(&view)) ShowEditorView(view);
  }
}

// The editor is left for the menu: its history ends there.
void LeaveEditor() {
  FinishPress();
  ClearEditHistory();
  CurrentPlatform->AcceptCommandKeys(false);
  CurrentPlatform->AcceptBanks(false);
  Files.Editing = false;
}
// "MENU": with unsaved edits, once the button is up, asks whether to save them.
// False to stay in the editor: Cancel, or a save that failed (its box shown).
bool AgreeToLeaveEditor() {
  if (!HasUnsavedEdits()) return true;
  WaitRelease();
  switch (AskBeforeMenu()) {
    case Answer::Save: break;
    case Answer::Discard: return true;
    default: return false;
  }
  const SaveResult result = SaveSpriteFile(Files.CurrentFileName);
  if (!result.Ok()) {
    ShowSaveFailure(result);
    return false;
  }
  RememberBankOnDisk();
  return true;
}

}   // namespace

std::string SpriteLabel(uint16_t row, uint16_t column) { return SpriteSlotLabel(row, column); }

EditorExit RunEditor() {
  Files.Editing = true;
  ClearEditHistory();
  CurrentPlatform->AcceptCommandKeys(true);
  CurrentPlatform->AcceptBanks(true);
  ShowFileState();
  ShowCurrentSprite();   // also waits for the release of the click that chose the editor
  for (;;) {
    WaitMouseChange();
    ReadMouse();
    const uint16_t x = MouseScreenX();
    const uint16_t y = MouseState.Y;
    MovePointer(x, y);
    const uint16_t region = EditorHitTest(x, y);
    if (MouseState.Buttons == 0) {
      FinishPress();
      TakeOfferedBanks();
      RunCommandKeys();
      HandBankWhenAsked();
      // The menu lists the folder afresh when it is entered; a file picked outside
      // is for the menu to show, not for the editor.
      CurrentPlatform->TakeFolderChange();
      std::string picked;
      CurrentPlatform->TakeOpenRequest(&picked);
      if (CurrentPlatform->TakeCloseRequest() && AgreeToClose()) {
        LeaveEditor();
        return EditorExit::Close;
      }
      continue;
    }
    // Any button counts. A command runs at every change seen while a button is
    // down, so commands that do not wait for the release repeat while the mouse
    // moves with the button held, as the editor always did.
    if (region == 0) continue;
    BeginEditPress();
    switch (region) {
      case RegionRedKnob:
      case RegionGreenKnob:
      case RegionBlueKnob: DragSlider(region); break;
      case RegionZoomGrid: PaintCell(); break;
      case RegionColourGrid: PickColour(); break;
      case RegionHellPlus:
      case RegionHellMinus:
      case RegionIntPlus:
      case RegionIntMinus: AdjustColour(region); break;
      case RegionCopy: CopyColour(); break;
      case RegionMenu:   // the menu reloads the file: unsaved edits are saved or dropped first
        if (!AgreeToLeaveEditor()) break;
        LeaveEditor();
        return EditorExit::Menu;
      case RegionClear: ClearSprite(); break;
      case RegionToClipboard: CopySpriteToClipboard(); break;
      case RegionFromClipboard: CopyClipboardToSprite(); break;
      case RegionSoft: SoftRange(); break;
      case RegionSave: SaveCurrentFile(); break;
      case RegionPrevious: PreviousSprite(); break;
      case RegionNext: NextSprite(); break;
      default: break;   // RegionUnused: no button, nothing to do
    }
    // Commands that wait for the release end the press themselves.
    if (MouseState.Buttons == 0) FinishPress();
  }
}

void PaintCell() {
  const uint16_t x = MouseScreenX();
  const uint16_t y = MouseState.Y;
  // Each cell owns its 7x7 square and the gap pixels to its right and below.
  const uint16_t column = static_cast<uint16_t>((x - ZoomGridX) / 8);
  const uint16_t row = static_cast<uint16_t>((y - ZoomGridY) / 8);
  SetImagePixel(column, row, Editor.CurrentColour, CurrentSprite());
  PutImage(SpritePreviewX, SpritePreviewY, CurrentSprite());
  Bar(8 * column + ZoomGridX, 8 * row + ZoomGridY, 8 * column + ZoomGridX + 6, 8 * row + ZoomGridY + 6,
      Editor.CurrentColour);
}

void ClearSprite() {
  std::memset(CurrentSprite() + 4, static_cast<uint8_t>(Editor.CurrentColour), SpriteWidth * SpriteHeight);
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
  if (Editor.CurrentColumn > 1) {
    --Editor.CurrentColumn;
  } else if (Editor.CurrentRow > 1) {
    --Editor.CurrentRow;
    Editor.CurrentColumn = RowCount[Editor.CurrentRow];
  }
  ShowCurrentSprite();
}

void NextSprite() {
  if (Editor.CurrentColumn < RowCount[Editor.CurrentRow]) {
    ++Editor.CurrentColumn;
  } else if (Editor.CurrentRow < 7) {
    ++Editor.CurrentRow;
    Editor.CurrentColumn = 1;
  }
  ShowCurrentSprite();
}

void ShowCurrentSprite() {
  DrawSpriteLabel();
  RedrawCurrentSprite();
  WaitRelease();
}

void SaveCurrentFile() {
  const SaveResult result = SaveSpriteFile(Files.CurrentFileName);
  if (!result.Ok()) {
    // The file on disk is as it was (or, when only the folder could not be
    // flushed, in place but not surely durable); keep every edit and let the user
    // try again.
    ShowSaveFailure(result);
    return;
  }
  RememberBankOnDisk();
  ShowFileState();
  // Once per press: a second save straight after the first would replace the
  // backup with this very version, so a jittery click must not save twice.
  WaitRelease();
}
