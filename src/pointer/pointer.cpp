#include "pointer/pointer.h"

#include <cstring>

#include "display/surface.h"
#include "machine/platform.h"

MouseReading MouseState;
PointerPosition PointerPos;
ImageBlock PointerImage[PointerBufferBytes];
ImageBlock BlankImage[PointerBufferBytes];

// Overlay values of the pointer, 19 rows of 16 columns, column c at position 2c:
// 2 is the outline, 1 the fill, 3 the mark inside, 0 transparent.
const char PointerShape[19 * 31 + 1] =
    "0 2 2 2 0 0 0 0 0 0 0 0 0 0 0 0"
    "2 1 1 1 2 0 0 0 0 0 0 0 0 0 0 0"
    "2 1 1 1 2 0 0 0 0 0 0 0 0 0 0 0"
    "2 1 1 1 2 0 0 0 0 0 0 0 0 0 0 0"
    "2 1 1 1 2 2 2 2 0 2 2 2 0 0 0 0"
    "2 1 1 1 2 1 1 1 2 1 1 1 2 2 2 0"
    "2 1 1 1 2 1 1 1 2 1 1 1 2 1 1 2"
    "2 1 1 1 2 1 1 1 2 1 1 1 2 1 1 2"
    "2 1 1 1 2 1 1 1 2 1 1 1 2 1 1 2"
    "2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"
    "2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"
    "2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"
    "2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"
    "2 1 1 1 3 3 3 3 3 3 3 1 1 1 1 2"
    "2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"
    "0 2 1 1 1 3 3 3 3 3 1 1 1 1 2 0"
    "0 0 2 1 1 1 1 1 1 1 1 1 1 2 0 0"
    "0 0 0 2 2 2 2 2 2 2 2 2 2 0 0 0"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

void InitPointer() {
  std::memset(PointerImage, 0, sizeof PointerImage);
  std::memset(BlankImage, 0, sizeof BlankImage);
  MouseState.X = 0;
  MouseState.Y = 0;
  PointerPos = {0, 0};
  SetMousePosition(0, 0);
  SetMouseRatio(30, 30);
  SetMouseRange(0, 0, 304, 184);
}

void BuildPointer() {
  ClearSurface();
  for (uint16_t r = 0; r <= 17; ++r)
    for (uint16_t c = 0; c <= 15; ++c) PutPixel(c, r, static_cast<uint16_t>((PointerShape[r * 31 + 2 * c] - '0') << 6));
  GetImage(0, 0, 15, 18, PointerImage);
  ClearSurface();
  GetImage(0, 0, 15, 18, BlankImage);
}

void SetMousePosition(uint16_t x, uint16_t y) { CurrentPlatform->MouseSetPosition(x, y); }

void ReadMouse() { CurrentPlatform->MouseGetState(&MouseState.Buttons, &MouseState.X, &MouseState.Y); }

void WaitMouseChange(bool orPending) {
  ReadMouse();
  const MouseReading before = MouseState;
  for (;;) {
    ReadMouse();
    if (MouseState.X != before.X || MouseState.Y != before.Y) return;
    if (MouseState.Buttons != before.Buttons) return;
    // A close, a command key or a changed folder ends the wait as well, once no
    // button is down: a command under a held button must not run again unmoved.
    if (orPending && MouseState.Buttons == 0 && CurrentPlatform->InputPending()) return;
    // Nothing changed: let the machine sleep until the next input event instead
    // of spinning on the driver.
    CurrentPlatform->WaitForInput();
  }
}

void SetMouseRatio(uint16_t horizontal, uint16_t vertical) { CurrentPlatform->MouseSetRatio(horizontal, vertical); }

void SetMouseRange(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax) {
  CurrentPlatform->MouseSetHorizontalRange(xmin, xmax);
  CurrentPlatform->MouseSetVerticalRange(ymin, ymax);
}

void MovePointer(uint16_t x, uint16_t y) {
  WaitRetrace();
  PutOverlayImage(PointerPos.X, PointerPos.Y, BlankImage);
  PutOverlayImage(x, y, PointerImage);
  PointerPos = {x, y};
}

void ShowPointer() { PutOverlayImage(PointerPos.X, PointerPos.Y, PointerImage); }

void FollowMouse() {
  ReadMouse();
  MovePointer(MouseScreenX(), MouseState.Y);
}

void WaitRelease() {
  do {
    FollowMouse();
  } while (MouseState.Buttons != 0);
}

void WaitPress() {
  for (;;) {
    // Whatever waits for the program waits on: it is taken after the press.
    WaitMouseChange(false);
    FollowMouse();
    if (MouseState.Buttons != 0) return;
  }
}
