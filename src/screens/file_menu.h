#pragma once
// The file menu: the list of sprite files, the bank preview, EDIT, QUIT, NEW FILE
// and the five mouse speeds.

#include <cstdint>

#include "screens/hit_rect.h"

extern HitRect MenuRegions[10];   // 1..9
extern const char* const SpeedNames[6];   // 1..5

void RunFileMenu();
void DrawMenu();
void DrawFileList(uint16_t selected);
void DrawBankPreview();
uint16_t MenuHitTest(uint16_t x, uint16_t y, uint16_t count);
