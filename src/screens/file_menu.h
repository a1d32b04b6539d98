#pragma once
// The file menu: the list of sprite files, the bank preview, EDIT, QUIT, NEW FILE
// and the five mouse speeds.

#include <cstdint>

#include "screens/hit_rect.h"

// The file menu's hit regions, with the numbers of its table.
enum MenuRegion : uint16_t {
  MenuNone = 0,
  MenuList = 1,   // the box of file names
  MenuEdit = 2,
  MenuQuit = 3,
  MenuFirstSpeed = 4,   // "VERY FAST" .. "VERY SLOW" are 4..8
  MenuLastSpeed = 8,
  MenuNewFile = 9,
  MenuLast = 9,
};

extern HitRect MenuRegions[10];           // 1..9, see MenuRegion
extern const char* const SpeedNames[6];   // 1..5

// What the user chose on the menu: to edit (the loaded file, or a new one named in
// the NEW FILE box), or to quit ("QUIT", or closing the window).
enum class MenuChoice { Edit, Quit };

// Scans the folder, loads the current file and runs the menu until a choice.
MenuChoice RunFileMenu();
void DrawMenu();
void DrawFileList(uint16_t selected);
void DrawBankPreview();
uint16_t MenuHitTest(uint16_t x, uint16_t y, uint16_t count);
