// The yardstick for the window benchmarks: the plainest SDL2 program that does what
// the editor's window does. Video only, one window of the editor's size, SDL's
// software renderer on the window's shared-memory framebuffer, and a 320x200 picture
// in a streaming texture scaled to the window, presented again at every event.
// A small block follows the pointer, as the editor's pointer does.
#include <SDL.h>

#include <cstdint>

namespace {

constexpr int Width = 320, Height = 200;

void Draw(SDL_Texture* texture, int pointerX, int pointerY) {
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return;
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
    for (int x = 0; x < Width; ++x) {
      const bool pointer = x >= pointerX && x < pointerX + 10 && y >= pointerY && y < pointerY + 16;
      row[x] =
          pointer ? 0xFFFFFFFFu : 0xFF000000u | static_cast<uint32_t>(((x / 8) * 9 + (y / 8) * 31) & 0xFF) * 0x0101u;
    }
  }
  SDL_UnlockTexture(texture);
}

}   // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // The editor's first size: a whole multiple of 320x240 within nine tenths of the desktop.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = 1;
  while (320 * (scale + 1) * 10 <= usable.w * 9 && 240 * (scale + 1) * 10 <= usable.h * 9) ++scale;
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                        240 * scale, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height)
               : nullptr;
  if (!texture) return 1;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  int pointerX = 0, pointerY = 0;
  SDL_Event event;
  bool draw = true;
  for (;;) {
    if (draw) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer, &w, &h);
      const SDL_Rect target{0, 0, w, h};
      Draw(texture, pointerX, pointerY);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &target);
      SDL_RenderPresent(renderer);
    }
    if (!SDL_WaitEvent(&event)) break;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_MOUSEMOTION) {
      int w = 1, h = 1;
      SDL_GetWindowSize(window, &w, &h);
      pointerX = event.motion.x * Width / w;
      pointerY = event.motion.y * Height / h;
    }
    draw = true;
  }
  SDL_Quit();
  return 0;
}
