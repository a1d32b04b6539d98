#pragma once
// The editor screen: layout, views and hit regions.

#include <cstdint>
#include <string_view>

#include "screens/editor_layout.h"
#include "screens/hit_rect.h"

extern HitRect EditorRegions[RegionLast + 1];   // 1..RegionLast, see EditorRegion

// Clears the screen, draws the editor and starts at bank row 1, column 1, colour 0.
void EnterEditor();

void DrawEditor();
void MakeButton(uint16_t region, uint16_t column, uint16_t row, std::string_view caption);
void SetEditorRegion(uint16_t region, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void UpdateEditorRegions();
uint16_t EditorHitTest(uint16_t x, uint16_t y);
void DrawZoomGrid(uint16_t x0, uint16_t y0, uint16_t row, uint16_t column);
void DrawColourGrid(uint16_t x0, uint16_t y0);
void DrawClipboardPreview();
void DrawSliderKnobs();
// The colour cell (0..15) at a point of the colour grid.
uint16_t ColourAt(uint16_t x, uint16_t y);
// Follows the mouse until a button is down over the colour grid; returns that colour.
uint16_t WaitColourClick();
