// A window read back from an X server: its pixels, its title, and where a 320x200
// screen shown as 4:3 lies in it. Include it last: Xlib defines macros such as None
// and Bool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

struct WindowImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;   // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// The window's pixels now (an empty image when it is gone).
WindowImage GrabWindow(Display* display, Window window);

// The title of a window: its UTF-8 _NET_WM_NAME, else WM_NAME.
std::string WindowTitle(Display* display, Window window);

// A rectangle of window pixels.
struct View {
  int X, Y, W, H;
};

// Where a 320x200 screen shown as 4:3 lies in a window of the given size, centred.
View FourByThreeView(int width, int height);

// The first window pixel of block `index` of `count` blocks spread over `length`
// pixels from `origin`.
inline int BlockStart(int origin, int length, int index, int count) { return origin + index * length / count; }
