#include "screens/palette_commands.h"

#include "display/image_block.h"
#include "display/surface.h"
#include "pointer/pointer.h"
#include "screens/editor_screen.h"
#include "shell/program.h"
#include "sprites/sprite_bank.h"

namespace {
uint16_t SliderY(uint16_t slider) { return static_cast<uint16_t>(96 + 16 * slider); }

uint16_t& ComponentOf(PaletteEntry& entry, uint16_t slider) {
  return slider == 1 ? entry.R : slider == 2 ? entry.G : entry.B;
}

void ShowColour(uint16_t index) {
  const PaletteEntry& e = Palette[index];
  SetDacColour(index, e.R, e.G, e.B);
}

void ReadAndFollowMouse() {
  ReadMouse();
  MovePointer(MouseState.X / 4, MouseState.Y);
}

// One step of "HELL+", "HELL-", "INT+" or "INT-" on one 16-bit component. Each
// component is limited by itself, so one at 63 stays there while others rise.
uint16_t AdjustComponent(uint16_t region, uint16_t c) {
  switch (region) {
    case 6: {
      const uint16_t v = static_cast<uint16_t>(c + 1);
      return v > 63 ? 63 : v;
    }
    case 7: {
      // 0 - 1 wraps to 65535 and so lands on 0; so does anything above 64.
      const uint16_t v = static_cast<uint16_t>(c - 1);
      return v > 63 ? 0 : v;
    }
    case 8: {
      // The product keeps only its low 16 bits, as the 16-bit multiply did.
      const uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(c * 11) / 10);
      return v > 63 ? 63 : v;
    }
    default:
      // Division by 1.1, fraction dropped: exactly (10 c) div 11, with no limit.
      return static_cast<uint16_t>((10u * c) / 11u);
  }
}
}  // namespace

uint16_t ColourAt(uint16_t x, uint16_t y) {
  return static_cast<uint16_t>((y - 80) / 10 * 8 + (x - 184) / 16);
}

void WaitRelease() {
  do {
    ReadAndFollowMouse();
  } while (MouseState.Buttons != 0);
}

uint16_t WaitColourClick() {
  for (;;) {
    ReadAndFollowMouse();
    const uint16_t x = MouseState.X / 4;
    const uint16_t y = MouseState.Y;
    if (MouseState.Buttons != 0 && EditorHitTest(x, y) == 5) return ColourAt(x, y);
  }
}

void InvertButtonField(uint16_t region) {
  // The 35 x 10 field of a four-letter button: ink 1 and field 2 swap, the
  // overlay bits stay, and a second call undoes the first.
  const uint16_t x1 = EditorRegions[region].x1;
  const uint16_t y1 = EditorRegions[region].y1;
  for (uint16_t x = x1 - 1; x <= x1 + 33; ++x)
    for (uint16_t y = y1 - 1; y <= y1 + 8; ++y) PutPixel(x, y, GetPixel(x, y) ^ 3);
}

void PickColour() {
  CurrentColour = ColourAt(MouseState.X / 4, MouseState.Y);
  DrawColourGrid(184, 80);
  DrawSliderKnobs();
}

void DragSlider(uint16_t slider) {
  const uint16_t y = SliderY(slider);
  ReadMouse();
  const int16_t x0 = static_cast<int16_t>(MouseState.X / 4);
  // Where on the knob it was grabbed; the knob keeps that distance to the pointer.
  const int16_t grabOffset = static_cast<int16_t>(x0 - 170 - SliderPos[slider]);
  int16_t kx = static_cast<int16_t>(170 + SliderPos[slider]);
  do {
    ReadAndFollowMouse();
    int16_t nx = static_cast<int16_t>(MouseState.X / 4 - grabOffset);
    if (nx < 170) nx = 170;
    if (nx > 296) nx = 296;
    // The knob is drawn at every pixel on its way; its outer columns are track
    // colour, so each one-pixel step leaves plain track behind.
    if (nx > kx) {
      for (int32_t p = kx; p <= nx; ++p) PutImage(static_cast<uint16_t>(p), y, KnobImage);
    } else {
      for (int32_t p = kx; p >= nx; --p) PutImage(static_cast<uint16_t>(p), y, KnobImage);
    }
    kx = nx;
    ComponentOf(Palette[CurrentColour], slider) = static_cast<uint16_t>((nx - 170) / 2);
    SliderPos[slider] = static_cast<uint16_t>(nx - 170);
    ShowColour(CurrentColour);
  } while (MouseState.Buttons != 0);
  UpdateEditorRegions();
}

void AdjustColour(uint16_t region) {
  for (;;) {
    PaletteEntry& entry = Palette[CurrentColour];
    entry.R = AdjustComponent(region, entry.R);
    entry.G = AdjustComponent(region, entry.G);
    entry.B = AdjustComponent(region, entry.B);
    ShowColour(CurrentColour);
    ReadAndFollowMouse();
    DrawSliderKnobs();
    // "HELL+" and "HELL-" step once per pass while held; "INT+" and "INT-"
    // act once per press.
    if (region >= 8 || MouseState.Buttons == 0) break;
  }
  if (region >= 8) WaitRelease();
}

void CopyColour() {
  InvertButtonField(10);
  WaitRelease();
  const uint16_t target = WaitColourClick();
  Palette[target] = Palette[CurrentColour];
  ShowColour(target);
  DrawColourGrid(184, 80);
  WaitRelease();
  InvertButtonField(10);
}

void SoftRange() {
  InvertButtonField(15);
  WaitRelease();
  const uint16_t target = WaitColourClick();
  const uint16_t lo = target < CurrentColour ? target : CurrentColour;
  const uint16_t hi = target < CurrentColour ? CurrentColour : target;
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
    DrawColourGrid(184, 80);
  }
  WaitRelease();
  InvertButtonField(15);
}
