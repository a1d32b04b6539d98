#pragma once
// What the two screens share: which file is current, and where the editor stands.
// Global (see the state map in docs/ARCHITECTURE.md); the program sets the start values,
// the menu and the editor read and change them.

#include <cstdint>
#include <string>

// The file the menu works on.
struct FileState {
  std::string CurrentFileName;   // base name of the file loaded last; "" when none is listed
  uint16_t SelectedFile = 1;     // its place in the catalogue, 1..12, highlighted on the menu
  bool Editing = false;          // the editor is open: only there can the bank hold unsaved edits
};

// Where the editor stands.
struct EditorState {
  uint16_t CurrentRow = 1;      // bank row of the sprite being edited, 1..7
  uint16_t CurrentColumn = 1;   // its column in that row, 1..RowCount[CurrentRow]
  uint16_t CurrentColour = 0;   // the colour that paints, 0..15
  uint16_t SliderPos[4] = {};   // 1..3: R, G, B knob offsets on their tracks, 2 x component
};

extern FileState Files;
extern EditorState Editor;
