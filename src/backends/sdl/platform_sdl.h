#pragma once
// The editor's PC shown in a desktop window through SDL2.
//
// The 320x200 byte screen is scaled to the window with nearest-pixel sampling, 4:3
// by default as a VGA monitor showed mode 0x13. Without a GPU it is converted
// straight into the window's own framebuffer (shared memory under X11), and only
// the boxes that changed since the last present are converted and shown; with a GPU
// it goes through a streaming texture and SDL's accelerated renderer. Waiting sleeps
// on the event queue; presents and retrace waits are paced at the display's refresh. The mouse driver's state
// (units, ranges, ratio) is fed from host mouse motion, so the program's speed
// settings keep their meaning.
//
// Platform keys, never passed to the program:
//   Alt+Enter, F11   fullscreen on/off
//   Ctrl+F11         4:3 picture / square pixels at a whole scale
//   Ctrl+F10         release the captured mouse
//   PrintScreen, Ctrl+F5   save the screen as SCREENnn.PNG in the current folder
// Ctrl+letter, the function keys, Page Up and Page Down go to the program as command
// keys while it accepts them (on its screens, not in the name box).
//
// Only the window backend, its entry point, its tests and the benchmarks include this header.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backends/common/input_pacer.h"
#include "backends/common/key_table.h"
#include "backends/common/mickey_counter.h"
#include "machine/platform.h"

// Where the 320x200 picture lies in the window's drawable area, in drawable pixels.
struct ViewRect {
  int X = 0, Y = 0, W = ScreenWidth, H = ScreenHeight;
};

// The largest picture that fits an output of `width` x `height` drawable pixels,
// centred: 4:3 at any size, or square pixels at a whole scale (at least 1).
ViewRect FitScreen(int width, int height, bool squarePixels);

// Converts the 64000 shown screen bytes through `table`; `pitch` is in pixels.
void ConvertScreen(const uint8_t* pixels, const uint32_t* table, uint32_t* out, int pitch);

// The first output pixel of screen pixel `index` (of `count`) in a picture of
// `length` output pixels: output pixel p shows screen pixel p * count / length.
inline int ScaledStart(int index, int length, int count) { return (index * length + count - 1) / count; }

// Converts one box of the screen through `table` into a 32-bit output of
// `outWidth` x `outHeight` pixels (`pitch` in pixels) whose picture lies at `view`,
// every output pixel showing the screen pixel under it; `columns` maps each column
// of the view to its screen column. Returns the output rectangle it wrote.
ViewRect ScaleBox(const uint8_t* pixels, const uint32_t* table, const ScreenBox& box, const ViewRect& view,
                  const int* columns, uint32_t* out, int pitch, int outWidth, int outHeight);

// Keys that do not type a character (Enter, Esc, cursor and function keys, Alt and
// Ctrl combinations), from the SDL scancode and modifier state. Printable text comes
// from text input events instead.
KeyCode TranslateKey(int scancode, int modifiers);
// The command key of a key press (Ctrl+letter by the layout's letter, function keys,
// Page Up, Page Down), or one with Name None.
CommandKey TranslateCommandKey(int scancode, int modifiers);
// The mouse driver's button bit for an SDL button: 1 left, 2 right, 4 middle, 0 others.
uint16_t MouseButtonBit(int button);

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  // Starts SDL video and opens the window. When there is no display it prints one
  // line on stderr and returns false.
  bool Open();

  void WaitRetrace() override;
  uint8_t ReadKey() override;
  void WaitForInput() override;
  [[noreturn]] void ExitProgram(int status) override;

  // Converts what changed and shows it in the window now (the benchmarks time this).
  void Present();
  // True when the screen goes straight into the window's framebuffer.
  bool DrawsIntoFramebuffer() const { return DirectFramebuffer; }

  Answer Ask(const Question& question) override;
  void ShowMessage(const std::string& text) override;

 protected:
  void PumpEvents() override;
  void ShowFatalMessage(const std::string& text) override;
  void FileStateChanged() override;

 private:
  using Clock = std::chrono::steady_clock;

  void Close();
  bool CreateRenderer();
  void PresentToFramebuffer();
  void PresentWithRenderer();
  void OutputSize(int* width, int* height) const;
  void ReadRefreshRate();
  // Presents when the frame changed and a refresh period has passed since the last
  // present; returns the milliseconds still to wait for that, or -1 when nothing waits.
  int PresentWhenDue();
  // Takes the events that are waiting, without blocking; a button change waits until
  // the pacer lets it through (see InputPacer). Returns true when any event was taken.
  bool TakeEvents(bool forKeyboard);
  // Now on the pacer's clock, in milliseconds.
  double PacerNow() const;
  bool ChangesButtons(const SDL_Event& event) const;
  // Sleeps until there is input to take, presenting a pending frame when it is due.
  void WaitEvent(bool forKeyboard);
  void HandleEvent(const SDL_Event& event, bool forKeyboard);
  bool HandlePlatformKey(int scancode, int modifiers, bool repeat);
  void HandleKeyDown(int scancode, int modifiers, bool repeat, bool forKeyboard);
  void HandleText(const char* text, bool forKeyboard);
  void HandleMotion(int x, int y, int dx, int dy);
  void HandleButton(int button, bool down, int x, int y);
  void FollowHostPointer(int x, int y);
  void CaptureMouse();
  void ReleaseMouse();
  // Sets the window title from the file state and the capture.
  void ShowTitle();
  void ToggleFullscreen();
  void SaveScreenshot();
  ViewRect CurrentView() const;
  double PointsToPixels() const;

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  // The framebuffer path: the window surface last drawn into, its size and the view
  // in it, and for each window column of the view its screen column.
  bool DirectFramebuffer = false;
  SDL_Surface* Framebuffer = nullptr;
  int FramebufferWidth = 0, FramebufferHeight = 0;
  ViewRect FramebufferView;
  std::vector<int> ColumnSource;
  bool VideoStarted = false;
  bool SquarePixels = false;
  bool Fullscreen = false;
  bool Captured = false;
  bool RedrawWanted = true;
  bool Utf8Titles = true;
  // The last question could not be shown.
  bool QuestionFailed = false;
  // A key press that was taken as a key (or a platform key) types no text as well.
  bool SkipText = false;
  std::deque<uint8_t> Keys;
  // Events taken from SDL but not yet handed on: a button change held back.
  std::deque<SDL_Event> Held;
  InputPacer Pacer;
  MickeyCounter Mickeys;

  Clock::duration Period = std::chrono::microseconds(16667);
  Clock::time_point Epoch;
  Clock::time_point LastPresent;
  // When SDL last read the display's events.
  Clock::time_point LastLook;
};
