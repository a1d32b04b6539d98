/*
 * Reads a window's pixels and title through Xlib and computes where a 4:3 picture sits in it. An
 * image gets its size only once its pixels have arrived.
 */
#include "support/x_window.h"

#include <X11/Xutil.h>

WindowImage GrabWindow(Display* display, Window window) {
  WindowImage image;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return image;
  XImage* x = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!x) return image;
  image.Width = attributes.width;
  image.Height = attributes.height;
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int xx = 0; xx < image.Width; ++xx)
      image.Pixels[static_cast<size_t>(y) * image.Width + xx] = static_cast<uint32_t>(XGetPixel(x, xx, y) & 0xFFFFFF);
  XDestroyImage(x);
  return image;
}

std::string WindowTitle(Display* display, Window window) {
  std::string title;
  // WM_NAME is tried only when the first property gave no text; a format other than 8 is not bytes
  // and counts as none.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) == Success &&
        data && format == 8)
      title.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    if (!title.empty()) break;
  }
  return title;
}

// The tighter side decides: 1280x1024 gives 1280x960 at (0, 32), while 1920x1080 gives 1440x1080
// at (240, 0).
View FourByThreeView(int width, int height) {
  View v{};
  if (width * 3 <= height * 4) {
    v.W = width;
    v.H = width * 3 / 4;
  } else {
    v.H = height;
    v.W = height * 4 / 3;
  }
  v.X = (width - v.W) / 2;
  v.Y = (height - v.H) / 2;
  return v;
}
