#include "screens/editor_screen.h"

#include <cstring>

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "machine/platform.h"
#include "pointer/pointer.h"
#include "screens/editor_layout.h"
#include "screens/slider_images.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"

HitRect EditorRegions[RegionLast + 1];

namespace {
const PaletteEntry& CurrentPaletteEntry() { return Palette[Editor.CurrentColour & 0xFF]; }

uint16_t Component(const PaletteEntry& entry, uint16_t slider) {
  return slider == 1 ? entry.R : slider == 2 ? entry.G : entry.B;
}
}   // namespace

void SetEditorRegion(uint16_t region, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  EditorRegions[region] = HitRect{x1, y1, x2, y2};
}

void MakeButton(uint16_t region, uint16_t column, uint16_t row, std::string_view caption) {
  const uint16_t x1 = static_cast<uint16_t>(8 * (column - 1));
  const uint16_t y1 = static_cast<uint16_t>(8 * (row - 1));
  const uint16_t x2 = static_cast<uint16_t>(x1 + 8 * caption.size());
  const uint16_t y2 = static_cast<uint16_t>(y1 + 8);
  FrameRect(x1 - 2, y1 - 2, x2 + 2, y2 + 1, 1);
  SetTextCursor(column, row);
  WriteBiosText(caption);
  // The teletype wrote its glyphs in colour 23 on whole bytes of 0; every zero
  // byte of the area becomes field and every other byte ink. The bottom row is
  // the frame's own line and so stays ink.
  for (uint16_t x = x1 - 1; x <= x2 + 1; ++x)
    for (uint16_t y = y1 - 1; y <= y2 + 1; ++y) PutPixel(x, y, GetPixel(x, y) == 0 ? 2 : 1);
  SetEditorRegion(region, x1, y1, x2, y2);
}

void DrawEditor() {
  static const char* const letters[4] = {"", "R", "G", "B"};
  for (uint16_t i = 1; i <= 3; ++i) {
    const uint16_t y = SliderY(i);
    Bar(SliderTrackX, y, SliderTrackLast, y + 7, 2);
    FrameRect(SliderTrackX - 1, y - 1, SliderTrackLast + 1, y + 8, 1);
    SetTextCursor(SliderLetterColumn, static_cast<uint16_t>(y / 8 + 1));
    WriteBiosText(letters[i]);
  }
  // The letters' cells, in colour 1 on the black ground.
  const uint16_t letterX = static_cast<uint16_t>(8 * (SliderLetterColumn - 1));
  for (uint16_t x = letterX; x <= letterX + 7; ++x)
    for (uint16_t y = SliderY(1); y <= SliderY(3) + 7; ++y)
      if (GetPixel(x, y) != 0) PutPixel(x, y, 1);

  for (const EditorButton& button : EditorButtons) MakeButton(button.Region, button.Column, button.Row, button.Caption);
}

void UpdateEditorRegions() {
  for (uint16_t i = 1; i <= 3; ++i) {
    const uint16_t y = SliderY(i);
    SetEditorRegion(SliderKnobRegion(i), SliderTrackX + Editor.SliderPos[i], y, SliderTrackX + 7 + Editor.SliderPos[i],
                    y + 7);
  }
  // Each zoom cell owns its 7x7 square plus the gap column and row after it.
  SetEditorRegion(RegionZoomGrid, ZoomGridX, ZoomGridY, ZoomGridX + ZoomGridWidth - 1, ZoomGridY + ZoomGridHeight - 1);
  // The colour cells with the outline lines to their right and below.
  SetEditorRegion(RegionColourGrid, ColourGridX, ColourGridY, ColourGridX + 127, ColourGridY + 19);
}

uint16_t EditorHitTest(uint16_t x, uint16_t y) {
  uint16_t region = 0;
  for (uint16_t k = 1; k <= RegionLast; ++k)
    if (InHitRect(EditorRegions[k], x, y)) region = k;
  return region;
}

void DrawZoomGrid(uint16_t x0, uint16_t y0, uint16_t row, uint16_t column) {
  const ImageBlock* sprite = SpriteBank[row][column];
  // 7x7 cells at a pitch of 8: the gaps are left alone, so the colour-2 ground
  // shows through as grid lines.
  for (uint16_t i = 0; i <= 19; ++i)
    for (uint16_t j = 0; j <= 22; ++j) {
      const uint16_t x = static_cast<uint16_t>(x0 + 8 * i);
      const uint16_t y = static_cast<uint16_t>(y0 + 8 * j);
      Bar(x, y, x + 6, y + 6, ImagePixel(i, j, sprite));
    }
  FrameRect(SpritePreviewX - 1, SpritePreviewY - 1, SpritePreviewX + SpriteWidth, SpritePreviewY + SpriteHeight, 2);
  // The preview always shows the current sprite, whichever slot was magnified.
  PutImage(SpritePreviewX, SpritePreviewY, SpriteBank[Editor.CurrentRow][Editor.CurrentColumn]);
}

void DrawClipboardPreview() {
  FrameRect(ClipboardPreviewX - 1, ClipboardPreviewY - 1, ClipboardPreviewX + SpriteWidth,
            ClipboardPreviewY + SpriteHeight, 2);
  PutImage(ClipboardPreviewX, ClipboardPreviewY, Clipboard);
}

void DrawColourGrid(uint16_t x0, uint16_t y0) {
  FrameRect(x0 - 3, y0 - 3, x0 + 129, y0 + 21, 2);
  FrameRect(x0 - 2, y0 - 2, x0 + 128, y0 + 20, 1);
  for (uint16_t c = 0; c <= 7; ++c)
    for (uint16_t r = 0; r <= 1; ++r) {
      const uint16_t x = static_cast<uint16_t>(x0 + 16 * c);
      const uint16_t y = static_cast<uint16_t>(y0 + 10 * r);
      Bar(x, y, x + 14, y + 8, static_cast<uint16_t>(8 * r + c));
      FrameRect(x - 1, y - 1, x + 15, y + 9, 0);
    }
  const uint16_t r = Editor.CurrentColour / 8;
  const uint16_t c = Editor.CurrentColour % 8;
  const uint16_t x = static_cast<uint16_t>(x0 + 16 * c);
  const uint16_t y = static_cast<uint16_t>(y0 + 10 * r);
  FrameRect(x - 1, y - 1, x + 15, y + 9, 1);
}

void DrawSliderKnobs() {
  for (uint16_t i = 1; i <= 3; ++i) {
    const uint16_t y = SliderY(i);
    PutImage(SliderTrackX + Editor.SliderPos[i], y, TrackImage);
    // Components outside 0..63 can only come from a file; they place the knob
    // off its track, and the 16-bit sum keeps it inside the video segment.
    Editor.SliderPos[i] = static_cast<uint16_t>(2 * Component(CurrentPaletteEntry(), i));
    PutImage(SliderTrackX + Editor.SliderPos[i], y, KnobImage);
  }
  UpdateEditorRegions();
}

uint16_t ColourAt(uint16_t x, uint16_t y) {
  return static_cast<uint16_t>((y - ColourGridY) / 10 * 8 + (x - ColourGridX) / 16);
}

uint16_t WaitColourClick() {
  for (;;) {
    FollowMouse();
    const uint16_t x = MouseScreenX();
    const uint16_t y = MouseState.Y;
    if (MouseState.Buttons != 0 && EditorHitTest(x, y) == RegionColourGrid) return ColourAt(x, y);
  }
}

void EnterEditor() {
  std::memset(ScreenSurface(), 0, ScreenBytes);
  DrawEditor();
  Editor = EditorState{};   // bank row 1, column 1, colour 0
  DrawColourGrid(ColourGridX, ColourGridY);
  Bar(ZoomGridX - 2, ZoomGridY - 2, ZoomGridX + ZoomGridWidth, ZoomGridY + ZoomGridHeight, 2);
  DrawZoomGrid(ZoomGridX, ZoomGridY, 1, 1);
  DrawSliderKnobs();
  DrawClipboardPreview();
}
