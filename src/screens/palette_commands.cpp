#include "screens/palette_commands.h"

#include "display/image_block.h"
#include "display/surface.h"
#include "pointer/pointer.h"
#include "screens/editor_layout.h"
#include "screens/editor_screen.h"
#include "screens/slider_images.h"
#include "sprites/sprite_bank.h"
#include "state/current_state.h"

namespace {
uint16_t& ComponentOf(PaletteEntry& entry, uint16_t slider) {
  return slider == 1 ? entry.R : slider == 2 ? entry.G : entry.B;
}

void ShowColour(uint16_t index) {
  const PaletteEntry& e = Palette[index];
  SetDacColour(index, e.R, e.G, e.B);
}

// One step of "HELL+", "HELL-", "INT+" or "INT-" on one 16-bit component. Each
// component is limited by itself, so one at 63 stays there while others rise.
uint16_t AdjustComponent(uint16_t region, uint16_t c) {
  switch (region) {
    case RegionHellPlus: {
      const uint16_t v = static_cast<uint16_t>(c + 1);
      return v > 63 ? 63 : v;
    }
    case RegionHellMinus: {
      // 0 - 1 wraps to 65535 and so lands on 0; so does anything above 64.
      const uint16_t v = static_cast<uint16_t>(c - 1);
      return v > 63 ? 0 : v;
    }
    case RegionIntPlus: {
      // The product keeps only its low 16 bits, as the 16-bit multiply did.
      const uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(c * 11) / 10);
      return v > 63 ? 63 : v;
    }
    default:
      // Division by 1.1, fraction dropped: exactly (10 c) div 11, with no limit.
      return static_cast<uint16_t>((10u * c) / 11u);
  }
}
}   // namespace

void InvertButtonField(uint16_t region) {
  // The 35 x 10 field of a four-letter button: ink 1 and field 2 swap, the
  // overlay bits stay, and a second call undoes the first.
  const uint16_t x1 = EditorRegions[region].X1;
  const uint16_t y1 = EditorRegions[region].Y1;
  for (uint16_t x = x1 - 1; x <= x1 + 33; ++x)
    for (uint16_t y = y1 - 1; y <= y1 + 8; ++y) PutPixel(x, y, GetPixel(x, y) ^ 3);
}

void PickColour() {
  Editor.CurrentColour = ColourAt(MouseScreenX(), MouseState.Y);
  DrawColourGrid(ColourGridX, ColourGridY);
  DrawSliderKnobs();
}

void DragSlider(uint16_t slider) {
  const uint16_t y = SliderY(slider);
  ReadMouse();
  const int16_t x0 = static_cast<int16_t>(MouseScreenX());
  // Where on the knob it was grabbed; the knob keeps that distance to the pointer.
  const int16_t grabOffset = static_cast<int16_t>(x0 - SliderTrackX - Editor.SliderPos[slider]);
  int16_t kx = static_cast<int16_t>(SliderTrackX + Editor.SliderPos[slider]);
  do {
    FollowMouse();
    int16_t nx = static_cast<int16_t>(MouseScreenX() - grabOffset);
    if (nx < SliderTrackX) nx = SliderTrackX;
    if (nx > SliderKnobLast) nx = SliderKnobLast;
    // The knob is drawn at every pixel on its way; its outer columns are track
    // colour, so each one-pixel step leaves plain track behind.
    if (nx > kx) {
      for (int32_t p = kx; p <= nx; ++p) PutImage(static_cast<uint16_t>(p), y, KnobImage);
    } else {
      for (int32_t p = kx; p >= nx; --p) PutImage(static_cast<uint16_t>(p), y, KnobImage);
    }
    kx = nx;
    ComponentOf(Palette[Editor.CurrentColour], slider) = static_cast<uint16_t>((nx - SliderTrackX) / 2);
    Editor.SliderPos[slider] = static_cast<uint16_t>(nx - SliderTrackX);
    ShowColour(Editor.CurrentColour);
  } while (MouseState.Buttons != 0);
  UpdateEditorRegions();
}

void AdjustColour(uint16_t region) {
  for (;;) {
    PaletteEntry& entry = Palette[Editor.CurrentColour];
    entry.R = AdjustComponent(region, entry.R);
    entry.G = AdjustComponent(region, entry.G);
    entry.B = AdjustComponent(region, entry.B);
    ShowColour(Editor.CurrentColour);
    FollowMouse();
    DrawSliderKnobs();
    // "HELL+" and "HELL-" step once per pass while held; "INT+" and "INT-"
    // act once per press.
    if (region >= RegionIntPlus || MouseState.Buttons == 0) break;
  }
  if (region >= RegionIntPlus) WaitRelease();
}

void CopyColour() {
  InvertButtonField(RegionCopy);
  WaitRelease();
  const uint16_t target = WaitColourClick();
  Palette[target] = Palette[Editor.CurrentColour];
  ShowColour(target);
  DrawColourGrid(ColourGridX, ColourGridY);
  WaitRelease();
  InvertButtonField(RegionCopy);
}

void SoftRange() {
  InvertButtonField(RegionSoft);
  WaitRelease();
  const uint16_t target = WaitColourClick();
  const uint16_t lo = target < Editor.CurrentColour ? target : Editor.CurrentColour;
  const uint16_t hi = target < Editor.CurrentColour ? Editor.CurrentColour : target;
  const uint32_t n = hi - lo;
  if (n > 0) {
    const PaletteEntry a = Palette[lo];
    const PaletteEntry b = Palette[hi];
    // Entry lo + i lies the fraction i / n of the way from a to b, whole part
    // taken; i = n gives entry hi its own values back.
    auto blend = [n](uint32_t from, uint32_t to, uint32_t i) {
      return static_cast<uint16_t>((from * (n - i) + to * i) / n);
    };
    for (uint32_t i = 1; i <= n; ++i) {
      PaletteEntry& e = Palette[lo + i];
      e.R = blend(a.R, b.R, i);
      e.G = blend(a.G, b.G, i);
      e.B = blend(a.B, b.B, i);
    }
    RefreshDac();
    DrawColourGrid(ColourGridX, ColourGridY);
  }
  WaitRelease();
  InvertButtonField(RegionSoft);
}
