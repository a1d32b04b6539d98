#pragma once
// Where things stand on the editor screen: its hit regions, its buttons and the
// fixed places of its views. Drawing, hit-testing and the tests all read these.

#include <cstdint>

// The editor's hit regions. The numbers are the ones the screen's tables have
// always used: the hit test returns them and the command loop switches on them.
enum EditorRegion : uint16_t {
  RegionNone = 0,
  RegionRedKnob = 1,   // the knobs of the R, G and B sliders
  RegionGreenKnob = 2,
  RegionBlueKnob = 3,
  RegionZoomGrid = 4,     // the sprite magnified eight times
  RegionColourGrid = 5,   // the 16 colours
  RegionHellPlus = 6,
  RegionHellMinus = 7,
  RegionIntPlus = 8,
  RegionIntMinus = 9,
  RegionCopy = 10,
  RegionMenu = 11,
  RegionClear = 12,
  RegionToClipboard = 13,     // the arrow that copies the sprite to the clipboard
  RegionFromClipboard = 14,   // the arrow that copies the clipboard to the sprite
  RegionSoft = 15,
  // 16 has no button. Its table entry is never set, so it stays the one-pixel
  // rectangle (0,0)-(0,0): a press at the top-left pixel finds it and does nothing.
  RegionUnused = 16,
  RegionSave = 17,
  RegionPrevious = 18,   // the arrows beside the label that step through the bank
  RegionNext = 19,
  RegionLast = 19,
};

// The knob region of slider i (1 = R, 2 = G, 3 = B).
constexpr EditorRegion SliderKnobRegion(uint16_t slider) {
  return static_cast<EditorRegion>(RegionRedKnob + slider - 1);
}

// A framed text button: its caption cell on the 40 x 25 text grid (from 1).
struct EditorButton {
  EditorRegion Region;
  uint16_t Column, Row;
  const char* Caption;
};
// The thirteen buttons, in the order they are drawn.
inline constexpr EditorButton EditorButtons[] = {
    {RegionHellPlus, 23, 21, "HELL+"}, {RegionHellMinus, 23, 23, "HELL-"},   {RegionIntPlus, 30, 21, "INT+"},
    {RegionIntMinus, 30, 23, "INT-"},  {RegionCopy, 36, 21, "COPY"},         {RegionMenu, 36, 2, "MENU"},
    {RegionClear, 23, 4, "CLEAR"},     {RegionToClipboard, 27, 6, " \x1A "}, {RegionFromClipboard, 27, 8, " \x1B "},
    {RegionSoft, 36, 23, "SOFT"},      {RegionSave, 36, 6, "SAVE"},          {RegionPrevious, 23, 2, "\x1B"},
    {RegionNext, 31, 2, "\x1A"},
};

// The zoom grid: 20 x 23 cells of 7 x 7 pixels at a pitch of 8, on a colour-2 ground
// that reaches two pixels beyond the grid on every side.
constexpr uint16_t ZoomGridX = 2, ZoomGridY = 2;
constexpr uint16_t ZoomGridWidth = 160, ZoomGridHeight = 184;
// The current sprite and the clipboard at actual size (SpriteWidth x SpriteHeight),
// each in a frame one pixel outside it.
constexpr uint16_t SpritePreviewX = 174, SpritePreviewY = 40;
constexpr uint16_t ClipboardPreviewX = 240, ClipboardPreviewY = 40;
// The colour grid: two rows of eight cells, 16 x 10 pixels apart.
constexpr uint16_t ColourGridX = 184, ColourGridY = 80;
// The slider tracks: a knob's left edge runs from SliderTrackX to SliderKnobLast; the
// track itself ends at SliderTrackLast, in a frame one pixel outside it. Each track's
// letter (R, G, B) stands in text column SliderLetterColumn, on the rows of the tracks.
constexpr uint16_t SliderTrackX = 170, SliderKnobLast = 296, SliderTrackLast = 305;
constexpr uint16_t SliderLetterColumn = 40;

// Track row of slider i (1 = R, 2 = G, 3 = B): 112, 128, 144.
constexpr uint16_t SliderY(uint16_t slider) { return static_cast<uint16_t>(96 + 16 * slider); }
