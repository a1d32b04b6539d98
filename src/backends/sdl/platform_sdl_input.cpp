// Input for the SDL window: events into the mouse driver and the keyboard read,
// the platform keys, and capturing the host mouse.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/platform_sdl.h"

void SdlPlatform::PumpEvents() {
  TakeEvents(false);
  // This read shows the program the mouse as it is now.
  Pacer.NoteRead();
}

double SdlPlatform::PacerNow() const {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

uint16_t MouseButtonBit(int button) {
  // Any button counts as down for the program: bit 1 left, 2 right, 4 middle.
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

bool SdlPlatform::ChangesButtons(const SDL_Event& event) const {
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return false;
  const uint16_t bit = MouseButtonBit(event.button.button);
  const bool down = (Driver.Buttons & bit) != 0;
  return bit != 0 && down != (event.type == SDL_MOUSEBUTTONDOWN);
}

bool SdlPlatform::TakeEvents(bool forKeyboard) {
  // All queued motion is merged into the driver's position at once, so a fast mouse
  // never lags behind; events keep their order, so motion after a held-back button
  // change waits with it. The keyboard read does not look at the buttons and holds
  // nothing back.
  // The program reads the mouse several times for each change it acts on, and every
  // look at the display costs a dozen calls into the system. A read within a
  // millisecond of the last look takes what is queued without looking again; the
  // queue is emptied without looking again either (as SDL_PollEvent would).
  const auto now = Clock::now();
  if (now - LastLook >= std::chrono::milliseconds(1)) {
    SDL_PumpEvents();
    LastLook = now;
  }
  SDL_Event taken[32];
  int count = 0;
  while ((count = SDL_PeepEvents(taken, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    Held.insert(Held.end(), taken, taken + count);
  SDL_Event event;
  bool any = false;
  while (!Held.empty()) {
    event = Held.front();
    if (!forKeyboard && ChangesButtons(event)) {
      // The first click acts where the host cursor is: the move there is a change
      // of its own, which the program sees before the press.
      if (event.type == SDL_MOUSEBUTTONDOWN && !Captured) {
        const uint16_t x = Driver.X, y = Driver.Y;
        FollowHostPointer(event.button.x, event.button.y);
        if (Driver.X != x || Driver.Y != y) {
          Pacer.NoteMove();
          any = true;
        }
      }
      if (!Pacer.ButtonChangeDue(PacerNow())) break;
    }
    Held.pop_front();
    any = true;
    const uint16_t x = Driver.X, y = Driver.Y;
    HandleEvent(event, forKeyboard);
    if (Driver.X != x || Driver.Y != y) Pacer.NoteMove();
  }
  return any;
}

void SdlPlatform::HandleEvent(const SDL_Event& event, bool forKeyboard) {
  switch (event.type) {
    case SDL_QUIT: RequestClose(); return;   // the program takes it when it looks
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: RedrawWanted = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseMouse(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: ReadRefreshRate(); break;
        default: break;
      }
      return;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key.keysym.scancode, event.key.keysym.mod, event.key.repeat != 0, forKeyboard);
      return;
    case SDL_TEXTINPUT: HandleText(event.text.text, forKeyboard); return;
    case SDL_MOUSEMOTION: HandleMotion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel); return;
    case SDL_MOUSEWHEEL: {
      // The wheel pages as Page Down (towards the user) and Page Up do.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      CommandKey key;
      key.Name = steps < 0 ? CommandKeyName::PageDown : CommandKeyName::PageUp;
      if (steps != 0) QueueCommandKey(key);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
      return;
    default: return;
  }
}

bool SdlPlatform::HandlePlatformKey(int scancode, int modifiers, bool repeat) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (scancode == SDL_SCANCODE_F11 && ctrl) {
    if (!repeat) {
      SquarePixels = !SquarePixels;
      RedrawWanted = true;
    }
  } else if ((enter && alt) || scancode == SDL_SCANCODE_F11) {
    if (!repeat) ToggleFullscreen();
  } else if (scancode == SDL_SCANCODE_F10 && ctrl) {
    ReleaseMouse();
  } else if (scancode == SDL_SCANCODE_PRINTSCREEN || (scancode == SDL_SCANCODE_F5 && ctrl)) {
    // Ctrl+F5 as well, for desktops that keep PrintScreen for themselves.
    if (!repeat) SaveScreenshot();
  } else {
    return false;
  }
  return true;
}

void SdlPlatform::HandleKeyDown(int scancode, int modifiers, bool repeat, bool forKeyboard) {
  if (HandlePlatformKey(scancode, modifiers, repeat)) {
    SkipText = true;
    return;
  }
  // Command keys go to the program while it takes them; Ctrl+letter by the letter
  // the layout puts on the key (Ctrl+Z is where Z is printed).
  if (QueueCommandKey(TranslateCommandKey(scancode, modifiers))) {
    SkipText = true;
    return;
  }
  const KeyCode key = TranslateKey(scancode, modifiers);
  // Text input follows its key press; a press read as a key must not type as well
  // (Alt+A is 0 and 0x1E, not "a").
  SkipText = key.Count > 0;
  if (!forKeyboard) return;
  for (int i = 0; i < key.Count; ++i) Keys.push_back(key.Bytes[i]);
}

void SdlPlatform::HandleText(const char* text, bool forKeyboard) {
  if (SkipText) {
    SkipText = false;
    return;
  }
  if (!forKeyboard) return;
  // The program knows the PC's 7-bit characters only; other characters are not typed.
  for (const char* c = text; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 32 && byte < 127) Keys.push_back(byte);
  }
}

void SdlPlatform::FollowHostPointer(int x, int y) {
  const ViewRect view = CurrentView();
  const double scale = PointsToPixels();
  const double across = (x * scale - view.X) * ScreenWidth / view.W;
  const double down = (y * scale - view.Y) * ScreenHeight / view.H;
  const int screenX = std::clamp(static_cast<int>(std::floor(across)), 0, ScreenWidth - 1);
  const int screenY = std::clamp(static_cast<int>(std::floor(down)), 0, ScreenHeight - 1);
  // Four driver units to a screen pixel across, one down, as the program's ranges
  // (0..1216, 0..182) count them.
  Driver.SetPosition(4 * screenX, screenY);
}

void SdlPlatform::HandleMotion(int x, int y, int dx, int dy) {
  if (!Captured) {
    FollowHostPointer(x, y);
    return;
  }
  // Captured, host motion is turned into screen pixels of the scaled window, and
  // those into mickeys (see MickeyCounter).
  const ViewRect view = CurrentView();
  const double scale = PointsToPixels();
  int mickeysX = 0, mickeysY = 0;
  Mickeys.Add(dx * scale * ScreenWidth / view.W, dy * scale * ScreenHeight / view.H, &mickeysX, &mickeysY);
  if (mickeysX != 0 || mickeysY != 0) Driver.Move(mickeysX, mickeysY);
}

void SdlPlatform::HandleButton(int button, bool down, int x, int y) {
  const uint16_t bit = MouseButtonBit(button);
  if (bit == 0) return;
  if (down && !Captured) {
    // The click acts where the host cursor was, and from now on the mouse is ours.
    FollowHostPointer(x, y);
    CaptureMouse();
  }
  // A click lasts at least two refreshes.
  if (Driver.SetButtons(bit, down))
    Pacer.NoteButtonChange(PacerNow(), std::chrono::duration<double, std::milli>(2 * Period).count());
}

void SdlPlatform::CaptureMouse() {
  Mickeys.Forget();
  Captured = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
  ShowTitle();
}

void SdlPlatform::ReleaseMouse() {
  Driver.Buttons = 0;
  if (!Captured) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  Captured = false;
  ShowTitle();
  // The host cursor comes back where the program's pointer is, not where it was caught.
  const ViewRect view = CurrentView();
  const double scale = PointsToPixels();
  const int pixelX = Driver.X / 4;
  const double x = view.X + (pixelX + 0.5) * view.W / ScreenWidth;
  const double y = view.Y + (Driver.Y + 0.5) * view.H / ScreenHeight;
  SDL_WarpMouseInWindow(Window, static_cast<int>(x / scale), static_cast<int>(y / scale));
}
