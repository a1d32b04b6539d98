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

// The box of file names: its field, in three frames (colour 2, 2, 3) outside it.
inline constexpr HitRect MenuListBox = {23, 23, 87, 112};

// A framed button of the menu: its field in colour 3 with the caption centred on it in
// colour 2, a colour-2 frame one pixel outside the field, and the rectangle that answers
// the mouse: the field, or with HitFrame the field and its frame.
struct MenuButton {
  MenuRegion Region;
  HitRect Field;
  const char* Caption;
  bool HitFrame;
};
// The buttons, in the order they are drawn.
inline constexpr MenuButton MenuButtons[] = {
    {MenuEdit, {23, 125, 87, 145}, "EDIT", false},
    {MenuQuit, {23, 155, 87, 175}, "QUIT", false},
    {MenuNewFile, {21, 1, 89, 14}, "NEW FILE", true},
    {static_cast<MenuRegion>(MenuFirstSpeed + 0), {195, 95, 275, 108}, "VERY FAST", false},
    {static_cast<MenuRegion>(MenuFirstSpeed + 1), {195, 112, 275, 125}, "FAST", false},
    {static_cast<MenuRegion>(MenuFirstSpeed + 2), {195, 129, 275, 142}, "MEDIUM", false},
    {static_cast<MenuRegion>(MenuFirstSpeed + 3), {195, 146, 275, 159}, "SLOW", false},
    {static_cast<MenuRegion>(MenuFirstSpeed + 4), {195, 163, 275, 176}, "VERY SLOW", false},
};
// The title over the speed buttons, and where its text starts.
inline constexpr uint16_t MouseSpeedTitleX = 191, MouseSpeedTitleY = 85;

extern HitRect MenuRegions[MenuLast + 1];   // 1..MenuLast, see MenuRegion

// What the user chose on the menu: to edit (the loaded file, or a new one named in
// the NEW FILE box), or to quit ("QUIT", or closing the window).
enum class MenuChoice { Edit, Quit };

// Scans the folder, loads the current file and runs the menu until a choice.
MenuChoice RunFileMenu();
void DrawMenu();
void DrawFileList(uint16_t selected);
void DrawBankPreview();
uint16_t MenuHitTest(uint16_t x, uint16_t y, uint16_t count);
