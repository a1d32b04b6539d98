#pragma once
// Mouse access and the software pointer, drawn into the overlay bits of the screen.

#include <cstdint>

#include "display/image_block.h"

// The last reading of the mouse driver: X in driver units (screen x = X div 4),
// Y in screen pixels, and the button word (not 0 when any button is down).
struct MouseReading {
  uint16_t X = 0, Y = 0, Buttons = 0;
};
extern MouseReading MouseState;

// The last reading's x in screen pixels.
inline uint16_t MouseScreenX() { return static_cast<uint16_t>(MouseState.X / 4); }

struct PointerPosition {
  uint16_t X = 0, Y = 0;
};
extern PointerPosition PointerPos;

constexpr int PointerBufferBytes = 4097;
extern ImageBlock PointerImage[PointerBufferBytes];
extern ImageBlock BlankImage[PointerBufferBytes];
extern const char PointerShape[19 * 31 + 1];

void InitPointer();
void BuildPointer();
void SetMousePosition(uint16_t x, uint16_t y);
void ReadMouse();
// Blocks until the mouse moves or its buttons change or, with `orPending` and no
// button down, until something waits for the program (Platform::InputPending).
void WaitMouseChange(bool orPending = true);
void SetMouseRatio(uint16_t horizontal, uint16_t vertical);
void SetMouseRange(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax);
void MovePointer(uint16_t x, uint16_t y);
void ShowPointer();
// Reads the mouse and moves the pointer to it.
void FollowMouse();
// Follows the mouse until no button is down.
void WaitRelease();
// Waits for the mouse to change, following it, until a button is down.
void WaitPress();
