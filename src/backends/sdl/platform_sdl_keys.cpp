// The window's keys on the shared key table: SDL scancodes and modifier state
// mapped to the neutral keys that table knows.
#include <SDL.h>

#include "backends/common/key_table.h"
#include "backends/sdl/platform_sdl.h"

namespace {

int HostKeyFromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return HostKeyF1 + scancode - SDL_SCANCODE_F1;
  // SDL orders the cursor block as the table does: Insert .. Up.
  if (scancode >= SDL_SCANCODE_INSERT && scancode <= SDL_SCANCODE_UP) {
    return HostKeyInsert + scancode - SDL_SCANCODE_INSERT;
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return HostKeyA + scancode - SDL_SCANCODE_A;
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return HostKeyDigit1 + scancode - SDL_SCANCODE_1;
  switch (scancode) {
    case SDL_SCANCODE_RETURN: return HostKeyEnter;
    case SDL_SCANCODE_KP_ENTER: return HostKeyPadEnter;
    case SDL_SCANCODE_ESCAPE: return HostKeyEscape;
    case SDL_SCANCODE_BACKSPACE: return HostKeyBackspace;
    case SDL_SCANCODE_TAB: return HostKeyTab;
    default: return -1;
  }
}

}   // namespace

namespace {

int HostModifiers(int modifiers) {
  int host = 0;
  if (modifiers & KMOD_LALT) host |= HostModLeftAlt;
  if (modifiers & KMOD_CTRL) host |= HostModCtrl;
  if (modifiers & KMOD_SHIFT) host |= HostModShift;
  return host;
}

}   // namespace

KeyCode TranslateKey(int scancode, int modifiers) {
  return TranslateHostKey(HostKeyFromScancode(scancode), HostModifiers(modifiers));
}

CommandKey TranslateCommandKey(int scancode, int modifiers) {
  // Letters by the layout's letter on the key, other keys by their place.
  const SDL_Keycode symbol = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  const int key = symbol >= SDLK_a && symbol <= SDLK_z                       ? HostKeyA + (symbol - SDLK_a)
                  : scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z ? -1
                                                                             : HostKeyFromScancode(scancode);
  return HostCommandKey(key, HostModifiers(modifiers));
}
