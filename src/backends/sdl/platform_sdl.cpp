// The SDL window: opening it, showing the screen, pacing retrace waits, and the end.
#include "backends/sdl/platform_sdl.h"

#include <SDL.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "backends/common/screenshot.h"

namespace {

constexpr int AspectWidth = 320;   // mode 0x13 fills a 4:3 monitor: 320x200 shown as 320x240
constexpr int AspectHeight = 240;

// A GPU the X server can use shows up as a DRM render node. Without one, SDL's
// OpenGL renderer runs on a software GL that costs far more memory and start-up time
// than SDL's own software renderer, which draws into the window through shared memory.
bool HasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool PreferSoftwareRenderer() {
  // A renderer named by the user (SDL_RENDER_DRIVER) is SDL's to honour; SDL's
  // software renderer would only draw into the window's framebuffer, which the
  // framebuffer path does itself at less cost.
  if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return SDL_strcasecmp(named, "software") == 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  if (std::strcmp(driver, "x11") == 0) return !HasRenderNode();
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// A new framebuffer is fresh shared memory: every page would fault on its first
// write here and again on its first read by the X server. Asking the kernel for all
// of its pages at once takes a fraction of that, and the server then maps them
// many at a time. Only a hint: where the kernel cannot, the writes fault as before.
void PrepareFramebuffer(const SDL_Surface* surface) {
#ifdef MADV_POPULATE_WRITE
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const auto start = reinterpret_cast<uintptr_t>(surface->pixels) & ~static_cast<uintptr_t>(page - 1);
  const auto end = reinterpret_cast<uintptr_t>(surface->pixels) + static_cast<uintptr_t>(surface->h) * surface->pitch;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a page-aligned address for madvise
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

// The window title is UTF-8 ("A.GRF \u2014 grfedit"); Xlib converts it by the character
// type of the locale, and in the plain C locale refuses it. Only LC_CTYPE is set, to
// the user's own when it is UTF-8, else to C.UTF-8; false when neither is there.
bool UseUtf8CharacterType() {
  auto utf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
  if (std::setlocale(LC_CTYPE, "") && utf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && utf8()) return true;
  std::setlocale(LC_CTYPE, "C");
  return false;
}

}   // namespace

ViewRect FitScreen(int width, int height, bool squarePixels) {
  ViewRect view;
  if (width <= 0 || height <= 0) return view;
  if (squarePixels) {
    const int scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
    view.W = ScreenWidth * scale;
    view.H = ScreenHeight * scale;
  } else if (width * AspectHeight <= height * AspectWidth) {
    view.W = width;
    view.H = width * AspectHeight / AspectWidth;
  } else {
    view.H = height;
    view.W = height * AspectWidth / AspectHeight;
  }
  view.W = std::max(view.W, 1);
  view.H = std::max(view.H, 1);
  view.X = (width - view.W) / 2;
  view.Y = (height - view.H) / 2;
  return view;
}

void ConvertScreen(const uint8_t* pixels, const uint32_t* table, uint32_t* out, int pitch) {
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* row = pixels + y * ScreenWidth;
    uint32_t* target = out + y * pitch;
    for (int x = 0; x < ScreenWidth; ++x) target[x] = table[row[x]];
  }
}

ViewRect ScaleBox(const uint8_t* pixels, const uint32_t* table, const ScreenBox& box, const ViewRect& view,
                  const int* columns, uint32_t* out, int pitch, int outWidth, int outHeight) {
  // In view coordinates, cut to the output (a picture at a whole scale may be larger).
  const int left = std::max(ScaledStart(box.Left, view.W, ScreenWidth), -view.X);
  const int right = std::min(ScaledStart(box.Right, view.W, ScreenWidth), outWidth - view.X);
  const int top = std::max(ScaledStart(box.Top, view.H, ScreenHeight), -view.Y);
  const int bottom = std::min(ScaledStart(box.Bottom, view.H, ScreenHeight), outHeight - view.Y);
  const int width = right - left;
  if (width <= 0 || bottom <= top) return ViewRect{0, 0, 0, 0};
  int y = top;
  for (int sy = box.Top; sy < box.Bottom; ++sy) {
    const int end = std::min(ScaledStart(sy + 1, view.H, ScreenHeight), bottom);
    if (y >= end) continue;   // a picture less than 200 pixels high skips some rows
    const uint8_t* row = pixels + sy * ScreenWidth;
    uint32_t* first = out + static_cast<ptrdiff_t>(view.Y + y) * pitch + view.X + left;
    for (int x = 0; x < width; ++x) first[x] = table[row[columns[left + x]]];
    // The screen row's other output rows are copies of its first.
    for (++y; y < end; ++y) {
      std::memcpy(out + static_cast<ptrdiff_t>(view.Y + y) * pitch + view.X + left, first, width * sizeof(uint32_t));
    }
  }
  return ViewRect{view.X + left, view.Y + top, width, bottom - top};
}

SdlPlatform::SdlPlatform() {
  Epoch = Clock::now();
  LastPresent = Epoch - Period;
}

SdlPlatform::~SdlPlatform() { Close(); }

bool SdlPlatform::Open() {
  // A windowed editor: let the desktop compositor carry on as usual.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL keeps the screen saver off by default, as a game would; an editor left open
  // on the desktop must not keep the monitor awake. The user's own setting wins.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
  const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifdef __linux__
  // Two services this program never uses cost a fifth of the start-up: Xlib's input
  // method parses the locale's whole Compose table (the name box takes letters and
  // digits only), and libdbus forks a bus launcher when no session bus is named.
  // The user's own settings stay as they are.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  // SDL would otherwise try Wayland without a compositor (which complains on stderr)
  // and end up on its invisible offscreen driver.
  if (!driverNamed && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
#endif
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (!started || (invisible && !driverNamed)) {
    std::fprintf(stderr,
                 "grfedit: no graphical display to open a window on (SDL: %s); "
                 "run it on a desktop, or try grfedit-script.\n",
                 started ? "only an invisible video driver" : SDL_GetError());
    if (started) SDL_Quit();
    return false;
  }
  VideoStarted = true;
  Utf8Titles = UseUtf8CharacterType();

  // The first window is as large as fits comfortably: a whole multiple of the 4:3
  // picture within nine tenths of the desktop's usable area.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = 1;
  while (AspectWidth * (scale + 1) * 10 <= usable.w * 9 && AspectHeight * (scale + 1) * 10 <= usable.h * 9) {
    ++scale;
  }
  Window = SDL_CreateWindow("grfedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AspectWidth * scale,
                            AspectHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!Window || !CreateRenderer()) {
    std::fprintf(stderr, "grfedit: cannot open a window (%s).\n", SDL_GetError());
    Close();
    return false;
  }
  // Below the 4:3 picture at scale 1 the screen is no longer readable.
  SDL_SetWindowMinimumSize(Window, AspectWidth, AspectHeight);
  ShowTitle();
  ReadRefreshRate();
  // No blank frame here: the program's first frame follows within milliseconds, and
  // every present of the whole window costs the X server a full copy.
  return true;
}

bool SdlPlatform::CreateRenderer() {
  if (PreferSoftwareRenderer()) {
    // Otherwise SDL may back the window's own framebuffer with OpenGL; a user's own
    // SDL_FRAMEBUFFER_ACCELERATION still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // SDL makes the framebuffer here: shared memory under X11.
    if (SDL_GetWindowSurface(Window)) {
      const SDL_Surface* surface = SDL_GetWindowSurface(Window);
      if (surface->format->BytesPerPixel == 4) {
        DirectFramebuffer = true;
        return true;
      }
    }
  }
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  if (!Renderer) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Texture =
      SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (!Texture) return false;
  SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_NONE);
  return true;
}

void SdlPlatform::ReadRefreshRate() {
  SDL_DisplayMode mode{};
  int hz = 60;
  if (Window && SDL_GetWindowDisplayMode(Window, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  // The program's loops were timed on a 70 Hz VGA; keep them within sane bounds.
  hz = std::clamp(hz, 50, 240);
  Period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

void SdlPlatform::Close() {
  if (Captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  Captured = false;
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  Framebuffer = nullptr;
  DirectFramebuffer = false;
  if (VideoStarted) SDL_Quit();
  VideoStarted = false;
}

void SdlPlatform::OutputSize(int* width, int* height) const {
  *width = ScreenWidth;
  *height = ScreenHeight;
  if (Renderer) {
    SDL_GetRendererOutputSize(Renderer, width, height);
  } else if (Window) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(Window, width, height);
#else
    SDL_GetWindowSize(Window, width, height);
#endif
  }
}

ViewRect SdlPlatform::CurrentView() const {
  int width = 0, height = 0;
  OutputSize(&width, &height);
  return FitScreen(width, height, SquarePixels);
}

double SdlPlatform::PointsToPixels() const {
  int points = 0, pixels = 0, unused = 0;
  if (!Window) return 1.0;
  SDL_GetWindowSize(Window, &points, &unused);
  OutputSize(&pixels, &unused);
  return points > 0 && pixels > 0 ? static_cast<double>(pixels) / points : 1.0;
}

void SdlPlatform::Present() {
  if (DirectFramebuffer) {
    PresentToFramebuffer();
  } else {
    PresentWithRenderer();
  }
  MarkPresented();
  RedrawWanted = false;
  LastPresent = Clock::now();
}

void SdlPlatform::PresentToFramebuffer() {
  // The surface is SDL's until the window changes size; then SDL makes a new one.
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) return;
  const ViewRect view = FitScreen(surface->w, surface->h, SquarePixels);
  const bool whole = RedrawWanted || surface != Framebuffer || surface->w != FramebufferWidth ||
                     surface->h != FramebufferHeight || view.X != FramebufferView.X || view.Y != FramebufferView.Y ||
                     view.W != FramebufferView.W || view.H != FramebufferView.H;
  if (whole) {
    if (surface != Framebuffer) PrepareFramebuffer(surface);
    Framebuffer = surface;
    FramebufferWidth = surface->w;
    FramebufferHeight = surface->h;
    FramebufferView = view;
    ColumnSource.resize(view.W);
    for (int x = 0; x < view.W; ++x) ColumnSource[x] = x * ScreenWidth / view.W;
  }
  ScreenBox boxes[MaxChangedBoxes];
  int count = 1;
  if (whole) {
    boxes[0] = {0, 0, ScreenWidth, ScreenHeight};
  } else {
    count = ChangedBoxes(boxes);
  }
  if (count == 0) return;

  uint32_t table[256];
  for (int i = 0; i < 256; ++i) {
    const DacRegister c = DacRegisters()[i];
    table[i] = SDL_MapRGB(surface->format, DacToEightBits(c.R), DacToEightBits(c.G), DacToEightBits(c.B));
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  SDL_Rect rects[MaxChangedBoxes];
  for (int i = 0; i < count; ++i) {
    const ViewRect r =
        ScaleBox(VideoMemory(), table, boxes[i], view, ColumnSource.data(), pixels, pitch, surface->w, surface->h);
    rects[i] = {r.X, r.Y, r.W, r.H};
  }
  if (whole) {
    // The border around the picture is black.
    const SDL_Rect border[4] = {{0, 0, surface->w, view.Y},
                                {0, view.Y + view.H, surface->w, surface->h - view.Y - view.H},
                                {0, view.Y, view.X, view.H},
                                {view.X + view.W, view.Y, surface->w - view.X - view.W, view.H}};
    for (const SDL_Rect& r : border)
      if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(Window);
  } else {
    SDL_UpdateWindowSurfaceRects(Window, rects, count);
  }
}

void SdlPlatform::PresentWithRenderer() {
  if (!Renderer || !Texture) return;
  uint32_t table[256];
  BuildColourTable(DacRegisters(), ColourWordOrder::Argb, table);
  // Only the changed part of the texture is converted and uploaded; the GPU draws
  // the whole picture, since the back buffer holds nothing after a swap.
  ScreenBox boxes[MaxChangedBoxes];
  int count = 1;
  if (RedrawWanted) {
    boxes[0] = {0, 0, ScreenWidth, ScreenHeight};
  } else {
    count = ChangedBoxes(boxes);
  }
  for (int i = 0; i < count; ++i) {
    const ScreenBox& b = boxes[i];
    const SDL_Rect area{b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top};
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, &area, &texels, &pitch) != 0) continue;
    for (int y = 0; y < area.h; ++y) {
      const uint8_t* row = VideoMemory() + (b.Top + y) * ScreenWidth + b.Left;
      auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
      for (int x = 0; x < area.w; ++x) target[x] = table[row[x]];
    }
    SDL_UnlockTexture(Texture);
  }
  const ViewRect view = CurrentView();
  const SDL_Rect target{view.X, view.Y, view.W, view.H};
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  SDL_RenderCopy(Renderer, Texture, nullptr, &target);
  SDL_RenderPresent(Renderer);
}

int SdlPlatform::PresentWhenDue() {
  if (!RedrawWanted && !FrameChanged()) return -1;
  // Presents are capped at the refresh rate: a fast mouse must not draw 200 frames a second.
  const auto due = LastPresent + Period - std::chrono::milliseconds(1);
  const auto now = Clock::now();
  if (now >= due) {
    Present();
    return -1;
  }
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
  return static_cast<int>(wait);
}

void SdlPlatform::WaitRetrace() {
  // The queue is only moved along here (so the window stays responsive), unless a
  // mouse read has just done so; the input stays queued for the next mouse or
  // keyboard read, which must see every press.
  if (Clock::now() - LastLook >= std::chrono::milliseconds(1)) {
    SDL_PumpEvents();
    LastLook = Clock::now();
  }
  // What the program drew before this wait is shown now when a refresh period has
  // passed since the last present (the first frame, a pointer move after a pause),
  // not a whole wait later; otherwise at the retrace.
  PresentWhenDue();
  const auto ticks = (Clock::now() - Epoch) / Period + 1;
  std::this_thread::sleep_until(Epoch + ticks * Period);
  if (RedrawWanted || FrameChanged()) Present();
}

void SdlPlatform::WaitForInput() { WaitEvent(false); }

uint8_t SdlPlatform::ReadKey() {
  // Keys typed before this read were dropped as they arrived; only new ones count.
  while (Keys.empty()) {
    if (ClosePending()) return 0;
    if (!TakeEvents(true)) WaitEvent(true);
  }
  const uint8_t key = Keys.front();
  Keys.pop_front();
  return key;
}

void SdlPlatform::WaitEvent(bool forKeyboard) {
  for (;;) {
    const int wait = PresentWhenDue();
    if (!Held.empty()) {
      // Only a held-back button change waits here. Until the program has read the
      // mouse as it is often enough it must go on reading; after that the change is
      // due when its hold ends.
      const double rest = Pacer.HoldEnd() - PacerNow();
      if (forKeyboard || Pacer.ReadsOwed() || rest <= 0) return;
      auto until =
          Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(rest));
      if (wait >= 0) until = std::min(until, Clock::now() + std::chrono::milliseconds(wait));
      std::this_thread::sleep_until(until);
      continue;
    }
    // Wait without taking the event: the next read takes it with everything queued behind it.
    if (SDL_WaitEventTimeout(nullptr, wait < 0 ? -1 : wait)) {
      LastLook = Clock::now();   // SDL looked at the display to find it
      return;
    }
  }
}

void SdlPlatform::ShowFatalMessage(const std::string& text) {
  if (!Window) return;
  // A captured mouse is hidden and held by our window, so the box's button could
  // not be clicked: give the mouse back first.
  ReleaseMouse();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "grfedit", text.c_str(), Window);
}

void SdlPlatform::FileStateChanged() { ShowTitle(); }

void SdlPlatform::ShowTitle() {
  if (!Window) return;
  std::string title = Title();
  if (Captured) title += " \u2014 Ctrl+F10 releases the mouse";
  if (!Utf8Titles) {
    // No UTF-8 to write the dash in: a plain one.
    const std::string dash = "\u2014";
    std::string plain;
    for (size_t from = 0;;) {
      const size_t at = title.find(dash, from);
      plain.append(title, from, at == std::string::npos ? std::string::npos : at - from);
      if (at == std::string::npos) break;
      plain += '-';
      from = at + dash.size();
    }
    title = plain;
  }
  if (title != SDL_GetWindowTitle(Window)) SDL_SetWindowTitle(Window, title.c_str());
}

Answer SdlPlatform::Ask(const Question& question) {
  if (!Window) return question.Unasked;
  // The box's buttons must be clickable: a captured mouse is held by our window.
  ReleaseMouse();
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < question.AnswerCount; ++i) {
    buttons[i].buttonid = i;
    buttons[i].text = AnswerName(question.Answers[i]);
  }
  buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  buttons[question.AnswerCount - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = Window;
  box.title = question.Title.c_str();
  box.message = question.Text.c_str();
  box.numbuttons = question.AnswerCount;
  box.buttons = buttons;
  int chosen = question.AnswerCount - 1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    // Without a box nothing can be asked: the first time keeps everything as it is
    // and says so, a second time in a row does what was asked without asking.
    if (QuestionFailed) return question.Unasked;
    QuestionFailed = true;
    std::fprintf(stderr, "grfedit: %s (cannot ask: %s); do it again to go on without asking.\n", question.Text.c_str(),
                 SDL_GetError());
    return Answer::Cancel;
  }
  QuestionFailed = false;
  RedrawWanted = true;
  if (chosen < 0 || chosen >= question.AnswerCount) return question.Answers[question.AnswerCount - 1];
  return question.Answers[chosen];
}

void SdlPlatform::ShowMessage(const std::string& text) {
  Platform::ShowMessage(text);
  if (!Window) return;
  ReleaseMouse();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "grfedit", text.c_str(), Window);
  RedrawWanted = true;
}

void SdlPlatform::ExitProgram(int status) {
  std::fflush(stdout);
  Close();
  std::exit(status);
}

void SdlPlatform::ToggleFullscreen() {
  Fullscreen = !Fullscreen;
  SDL_SetWindowFullscreen(Window, Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  RedrawWanted = true;
}

void SdlPlatform::SaveScreenshot() { ::SaveScreenshot(VideoMemory(), DacRegisters()); }
