#include "screens/editor_screen.h"

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "shell/program.h"
#include "sprites/sprite_bank.h"

HitRect EditorRegions[20];

namespace {
// Track row of slider i (1 = R, 2 = G, 3 = B): 112, 128, 144.
uint16_t SliderY(uint16_t slider) { return static_cast<uint16_t>(96 + 16 * slider); }

const PaletteEntry& CurrentPaletteEntry() { return Palette[CurrentColour & 0xFF]; }

uint16_t Component(const PaletteEntry& entry, uint16_t slider) {
  return slider == 1 ? entry.R : slider == 2 ? entry.G : entry.B;
}
}  // namespace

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
    Bar(170, y, 305, y + 7, 2);
    FrameRect(169, y - 1, 306, y + 8, 1);
    SetTextCursor(40, static_cast<uint16_t>(13 + 2 * i));
    WriteBiosText(letters[i]);
  }
  for (uint16_t x = 312; x <= 319; ++x)
    for (uint16_t y = 112; y <= 151; ++y)
      if (GetPixel(x, y) != 0) PutPixel(x, y, 1);

  MakeButton(6, 23, 21, "HELL+");
  MakeButton(7, 23, 23, "HELL-");
  MakeButton(8, 30, 21, "INT+");
  MakeButton(9, 30, 23, "INT-");
  MakeButton(10, 36, 21, "COPY");
  MakeButton(11, 36, 2, "MENU");
  MakeButton(12, 23, 4, "CLEAR");
  MakeButton(13, 27, 6, " \x1A ");
  MakeButton(14, 27, 8, " \x1B ");
  MakeButton(15, 36, 23, "SOFT");
  MakeButton(17, 36, 6, "SAVE");
  MakeButton(18, 23, 2, "\x1B");
  MakeButton(19, 31, 2, "\x1A");
}

void UpdateEditorRegions() {
  for (uint16_t i = 1; i <= 3; ++i) {
    const uint16_t y = SliderY(i);
    SetEditorRegion(i, 170 + SliderPos[i], y, 177 + SliderPos[i], y + 7);
  }
  // Each zoom cell owns its 7x7 square plus the gap column and row after it.
  SetEditorRegion(4, 2, 2, 161, 185);
  // The colour cells with the outline lines to their right and below.
  SetEditorRegion(5, 184, 80, 311, 99);
}

uint16_t EditorHitTest(uint16_t x, uint16_t y) {
  uint16_t region = 0;
  for (uint16_t k = 1; k <= 19; ++k)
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
  FrameRect(173, 39, 194, 63, 2);
  // The preview always shows the current sprite, whichever slot was magnified.
  PutImage(174, 40, SpriteBank[CurrentRow][CurrentColumn]);
}

void DrawClipboardPreview() {
  FrameRect(239, 39, 260, 63, 2);
  PutImage(240, 40, Clipboard);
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
  const uint16_t r = CurrentColour / 8;
  const uint16_t c = CurrentColour % 8;
  const uint16_t x = static_cast<uint16_t>(x0 + 16 * c);
  const uint16_t y = static_cast<uint16_t>(y0 + 10 * r);
  FrameRect(x - 1, y - 1, x + 15, y + 9, 1);
}

void DrawSliderKnobs() {
  for (uint16_t i = 1; i <= 3; ++i) {
    const uint16_t y = SliderY(i);
    PutImage(170 + SliderPos[i], y, TrackImage);
    // Components outside 0..63 can only come from a file; they place the knob
    // off its track, and the 16-bit sum keeps it inside the video segment.
    SliderPos[i] = static_cast<uint16_t>(2 * Component(CurrentPaletteEntry(), i));
    PutImage(170 + SliderPos[i], y, KnobImage);
  }
  UpdateEditorRegions();
}
