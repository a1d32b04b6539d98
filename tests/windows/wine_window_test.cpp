// grfedit.exe in its window under wine, on a private X server with openbox: the menu
// it shows equals the native runner's screen dump of the same folder, a click on a
// file loads it, closing with unsaved edits asks in a native box, Ctrl+F10 gives the
// mouse back, fullscreen fills the X screen with the same picture, at 150 % the picture
// is still the same pixel for pixel (the per-monitor DPI manifest), and folders with
// non-ASCII names work for the window and for grfedit-script.exe.
//
// One X server, one wine prefix and one wine server for all cases, which run one
// after the other: a wine server keeps the display of the first program it started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

// Xlib defines macros such as None and Bool; it comes after everything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;

// Time limits only bound a failing run; nothing here measures speed. Wine starts a
// program in a second or two on a busy machine.
constexpr auto StartLimit = 60s;
constexpr auto ExitLimit = 30s;

// --- Processes ----------------------------------------------------------------------

int RunProgram(const std::vector<std::string>& args, const std::string& folder = "",
               const std::string& outputFile = "") {
  return WaitForExit(Spawn(args, {}, folder, outputFile), StartLimit);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A Unix path as wine's programs name it: on drive Z:, which is the root.
std::string WindowsPath(const fs::path& path) {
  std::string name = "Z:" + path.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// --- The X server, openbox and the wine server ----------------------------------------

class WineSession : public ::testing::Environment {
 public:
  void SetUp() override {
    const XvfbServer server = StartXvfb(XVFB_PROGRAM, 20s);
    XvfbPid = server.Pid;
    ASSERT_FALSE(server.Name.empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Name.c_str(), 1);
    Connection = XOpenDisplay(nullptr);
    ASSERT_NE(Connection, nullptr);
    // Wine's windows come and go; a window gone between two requests is no error here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Without a window manager wine waits seconds for each window to go.
    OpenboxPid = Spawn({OPENBOX_PROGRAM});
    // Names reach wine's programs in UTF-8, as on a user's desktop.
    setenv("LC_ALL", "C.UTF-8", 1);
    // A session of this prefix on this display: the prefix is made on the first run.
    RunProgram({WINESERVER_PROGRAM, "-k"});
    ASSERT_EQ(RunProgram({WINE_PROGRAM, "wineboot", "--init"}), 0) << "wineboot failed";
    // The registry is written when the server ends; then one is kept running.
    RunProgram({WINESERVER_PROGRAM, "-w"});
    RunProgram({WINESERVER_PROGRAM, "-p"});
  }

  void TearDown() override {
    RunProgram({WINESERVER_PROGRAM, "-k"});
    if (Connection) XCloseDisplay(Connection);
    for (pid_t pid : {OpenboxPid, XvfbPid}) {
      if (pid > 0) {
        kill(pid, SIGTERM);
        WaitForExit(pid, 10s);
      }
    }
  }

  static inline Display* Connection = nullptr;

 private:
  pid_t XvfbPid = -1, OpenboxPid = -1;
};

// --- Pictures -----------------------------------------------------------------------

// One colour for each screen pixel, 0xRRGGBB.
struct Screen {
  std::vector<uint32_t> Colour = std::vector<uint32_t>(ScreenWidth * ScreenHeight);
  uint32_t At(int x, int y) const { return Colour[x + ScreenWidth * y]; }
};

// The screen read back from the window: each screen pixel from the middle of its
// block of window pixels.
Screen Sample(const WindowImage& image) {
  Screen s;
  if (image.Width <= 0 || image.Height <= 0) return s;
  const View view = FourByThreeView(image.Width, image.Height);
  for (int sy = 0; sy < ScreenHeight; ++sy)
    for (int sx = 0; sx < ScreenWidth; ++sx) {
      const int x = (BlockStart(view.X, view.W, sx, ScreenWidth) + BlockStart(view.X, view.W, sx + 1, ScreenWidth)) / 2;
      const int y =
          (BlockStart(view.Y, view.H, sy, ScreenHeight) + BlockStart(view.Y, view.H, sy + 1, ScreenHeight)) / 2;
      s.Colour[sx + ScreenWidth * sy] = image.At(x, y);
    }
  return s;
}

// A screen dump of the native runner: 64000 colour indices, then 256 colour
// registers of three 6-bit components; shown as the display widens them.
Screen ReadDump(const fs::path& file) {
  const std::string bytes = Slurp(file);
  Screen s;
  EXPECT_EQ(bytes.size(), 64000u + 768u) << file;
  if (bytes.size() != 64000u + 768u) return s;
  auto eight = [](uint8_t v) { return static_cast<uint32_t>(((v & 63) << 2) | ((v & 63) >> 4)); };
  for (int i = 0; i < 64000; ++i) {
    const size_t entry = 64000 + 3 * static_cast<uint8_t>(bytes[i]);
    s.Colour[i] = eight(bytes[entry]) << 16 | eight(bytes[entry + 1]) << 8 | eight(bytes[entry + 2]);
  }
  return s;
}

// A rectangle of screen pixels left out of a comparison (where a pointer may be).
struct Box {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Holds(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

int DifferingPixels(const Screen& a, const Screen& b, const Box& skipped = {}) {
  int count = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) count += !skipped.Holds(x, y) && a.At(x, y) != b.At(x, y);
  return count;
}

// Window pixels unlike `expected` scaled as the window's framebuffer path scales it:
// window pixel p of the picture shows screen pixel p * 320 / width (and so for rows),
// and the border around the picture is black. Pixels of screen pixels in `skipped`
// are left out. A smoothing scaler, or one that places the blocks' edges otherwise,
// makes such pixels.
int UnlikeWindowPixels(const WindowImage& image, const Screen& expected, const Box& skipped = {}) {
  const View view = FourByThreeView(image.Width, image.Height);
  int count = 0;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const bool inside = x >= view.X && x < view.X + view.W && y >= view.Y && y < view.Y + view.H;
      if (!inside) {
        count += image.At(x, y) != 0;
        continue;
      }
      const int sx = (x - view.X) * ScreenWidth / view.W, sy = (y - view.Y) * ScreenHeight / view.H;
      count += !skipped.Holds(sx, sy) && image.At(x, y) != expected.At(sx, sy);
    }
  return count;
}

// What the native runner shows after `script` in a copy of `folder` (started with
// `argument`, a file of it or nothing).
Screen NativeScreen(const fs::path& folder, const std::string& argument, const std::string& script) {
  TempFolder copy;
  for (const auto& entry : fs::directory_iterator(folder))
    fs::copy(entry.path(), copy / entry.path().filename().string());
  WriteFile(copy / "script.txt", script + "wait 10\ndump screen.bin\n");
  std::vector<std::string> args{GRFEDIT_SCRIPT_NATIVE, "script.txt"};
  if (!argument.empty()) args.push_back(argument);
  EXPECT_EQ(RunProgram(args, copy.Path().string()), 0);
  return ReadDump(copy / "screen.bin");
}

// --- The editor's window ------------------------------------------------------------

// A sprite file with known colours 0..3 (as register values) and every sprite pixel
// 0, built byte by byte: "VASKSPR", 256 palette entries of three little-endian words,
// then 42 blocks of 19, 22 and 460 pixels.
constexpr uint8_t KnownColours[4][3] = {{0, 20, 0}, {63, 63, 63}, {0, 0, 0}, {40, 10, 50}};

std::string KnownFile() {
  std::string bytes(21031, '\0');
  std::memcpy(bytes.data(), "VASKSPR", 7);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) bytes[7 + 6 * i + 2 * c] = static_cast<char>(KnownColours[i][c]);
  for (int k = 0; k < 42; ++k) {
    bytes[1543 + 464 * k] = 19;
    bytes[1543 + 464 * k + 2] = 22;
  }
  return bytes;
}

// How colour k of the known file shows in the window.
uint32_t Shown(int k) {
  auto eight = [](int v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return eight(KnownColours[k][0]) << 16 | eight(KnownColours[k][1]) << 8 | eight(KnownColours[k][2]);
}

// What the title adds while the mouse is captured.
const std::string CaptureHint = " \u2014 Ctrl+F10 releases the mouse";

// Sprite 0's pixel (5, 5) in the file: where EditAndPaintOneCell paints colour 3.
constexpr size_t PaintedByte = 1543 + 4 + 20 * 5 + 5;

class WineWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      WaitForExit(Pid, 10s);
    }
    std::error_code ignored;
    if (!Output.empty()) fs::remove(Output, ignored);
  }

  Display* X() const { return WineSession::Connection; }

  // Starts grfedit.exe with `args` in `folder` (or in `startIn`) and waits for its
  // window, whose title holds `titlePart`.
  void Start(const fs::path& folder, const std::vector<std::string>& args, const std::string& titlePart,
             const fs::path& startIn = {}) {
    Output = folder.parent_path() / (folder.filename().string() + ".out");
    // The host cursor off the window, so that its first move there is a motion.
    Xdotool({"mousemove", "0", "0"});
    std::vector<std::string> command{WINE_PROGRAM, GRFEDIT_EXE};
    command.insert(command.end(), args.begin(), args.end());
    Pid = Spawn(command, {}, (startIn.empty() ? folder : startIn).string(), Output.string());
    ASSERT_GT(Pid, 0);
    Editor = WaitForWindow([&](const std::string& title) { return title.find(titlePart) != std::string::npos; });
    ASSERT_NE(Editor, 0u) << "no window of the editor appeared; its output:\n" << Slurp(Output);
  }

  // The client windows that openbox manages.
  std::vector<::Window> TopWindows() {
    std::vector<::Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(X(), DefaultRootWindow(X()), XInternAtom(X(), "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        data && format == 32) {
      const auto* list = reinterpret_cast<const unsigned long*>(data);
      windows.assign(list, list + items);
    }
    if (data) XFree(data);
    return windows;
  }

  // The title of a window: its UTF-8 _NET_WM_NAME, else WM_NAME.
  std::string TitleOf(::Window window) { return WindowTitle(X(), window); }

  // A viewable managed window other than the editor's whose title passes `wanted`,
  // or 0 when none appears in time.
  ::Window WaitForWindow(const std::function<bool(const std::string&)>& wanted,
                         const std::function<bool(const XWindowAttributes&)>& shaped = nullptr,
                         Clock::duration limit = StartLimit) {
    const auto deadline = Clock::now() + limit;
    do {
      for (::Window w : TopWindows()) {
        XWindowAttributes attributes;
        if (w != Editor && XGetWindowAttributes(X(), w, &attributes) && attributes.map_state == IsViewable &&
            (!shaped || shaped(attributes)) && wanted(TitleOf(w)))
          return w;
      }
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return 0;
  }
  ::Window WaitForWindowTitled(const std::string& title) {
    return WaitForWindow([&](const std::string& t) { return t == title; });
  }

  // Waits until the editor's title is `expected`; returns the last title seen.
  std::string WaitForTitle(const std::string& expected) {
    const auto deadline = Clock::now() + StartLimit;
    std::string title;
    while ((title = TitleOf(Editor)) != expected && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return title;
  }

  // Waits for the editor's window to be `width` x `height` (wine may show it in a
  // new X window then, and pass through other sizes on the way: the size counts once
  // it has held for a few reads in a row). False when it is not by `limit`.
  bool WaitForEditorSized(int width, int height, Clock::duration limit) {
    const ::Window before = Editor;
    const auto deadline = Clock::now() + limit;
    int steady = 0;
    for (; steady < 5 && Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      Editor = 0;
      Editor = WaitForWindow([&](const std::string& title) { return title.find("grfedit") != std::string::npos; },
                             [&](const XWindowAttributes& a) { return a.width == width && a.height == height; },
                             std::max<Clock::duration>(deadline - Clock::now(), 0s));
      const WindowImage image = Grab();
      steady = Editor && image.Width == width && image.Height == height ? steady + 1 : 0;
    }
    if (!Editor) Editor = before;
    return steady == 5;
  }

  // Presses F11 and waits until the editor's window is `width` x `height` (Ctrl
  // pressed and let go first, as after Ctrl+F10: F11 is never taken for Ctrl+F11).
  void ToggleFullscreenTo(int width, int height) {
    Xdotool({"key", "ctrl"});
    Xdotool({"key", "F11"});
    if (WaitForEditorSized(width, height, StartLimit)) return;
    ADD_FAILURE() << "the editor's window is never " << width << "x" << height << "; the windows:\n"
                  << DescribeWindows() << "its output:\n"
                  << Slurp(Output);
  }

  // Every managed window: title, size, whether it is shown, and which has the focus.
  std::string DescribeWindows() {
    std::ostringstream out;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(X(), &focus, &revert);
    out << "focus " << focus << ", editor " << Editor << "\n";
    for (::Window w : TopWindows()) {
      XWindowAttributes a{};
      XGetWindowAttributes(X(), w, &a);
      out << "  " << w << " \"" << TitleOf(w) << "\" " << a.width << "x" << a.height << "+" << a.x << "+" << a.y
          << (a.map_state == IsViewable ? " shown" : " hidden") << "\n";
    }
    return out.str();
  }

  WindowImage Grab(::Window window) { return GrabWindow(X(), window); }
  WindowImage Grab() { return Grab(Editor); }

  // Grabs the window until `shown` holds for what it shows (or time is up); returns
  // the last grab.
  WindowImage WaitUntilShown(const std::function<bool(const Screen&)>& shown) {
    const auto deadline = Clock::now() + StartLimit;
    for (;;) {
      WindowImage image = Grab();
      if (shown(Sample(image)) || Clock::now() > deadline) return image;
      std::this_thread::sleep_for(30ms);
    }
  }

  // Waits until the window shows `expected` (but for `skipped`) pixel for pixel as the
  // framebuffer path scales it; says how it differs when it never does.
  void ExpectShows(const Screen& expected, const Box& skipped, const std::string& what) {
    const WindowImage image =
        WaitUntilShown([&](const Screen& s) { return DifferingPixels(s, expected, skipped) == 0; });
    EXPECT_EQ(DifferingPixels(Sample(image), expected, skipped), 0)
        << what << ": screen pixels unlike the native runner's";
    EXPECT_EQ(UnlikeWindowPixels(image, expected, skipped), 0)
        << what << ": window pixels unlike the picture scaled (" << image.Width << "x" << image.Height << ")";
  }

  void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{XDOTOOL_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    ASSERT_EQ(RunProgram(command), 0) << "xdotool " << args.front() << " failed";
  }

  // Moves the host cursor over the middle of screen pixel (x, y).
  void MoveHostCursorTo(int x, int y) {
    const WindowImage image = Grab();
    const View view = FourByThreeView(image.Width, image.Height);
    const int wx = view.X + (2 * x + 1) * view.W / (2 * ScreenWidth);
    const int wy = view.Y + (2 * y + 1) * view.H / (2 * ScreenHeight);
    Xdotool({"mousemove", "--window", std::to_string(Editor), std::to_string(wx), std::to_string(wy)});
  }

  // Once the mouse is captured the pointer moves by host motion at the start speed:
  // one screen pixel for each screen pixel's width (or height) of hand movement.
  void MovePointerBy(int dx, int dy) {
    const WindowImage image = Grab();
    const View view = FourByThreeView(image.Width, image.Height);
    Xdotool({"mousemove_relative", "--", std::to_string(dx * view.W / ScreenWidth),
             std::to_string(dy * view.H / ScreenHeight)});
  }

  void ClickAndWait() {
    Xdotool({"click", "1"});
    std::this_thread::sleep_for(200ms);
  }

  bool Captured() { return TitleOf(Editor).find(CaptureHint) != std::string::npos; }

  // Waits until the mouse is captured (or given back), as the title says.
  void WaitForCapture(bool captured) {
    const auto deadline = Clock::now() + StartLimit;
    while (Captured() != captured && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_EQ(Captured(), captured) << "the title: " << TitleOf(Editor);
  }

  // Clicks on screen pixel (x, y) with the host cursor, and gives the mouse that the
  // click captures back (Ctrl+F10): the pointer goes to the very pixel however wine
  // passes on motion while it captures (the relative moves are another test's).
  void ClickThroughHostCursor(int x, int y) {
    MoveHostCursorTo(x, y);
    std::this_thread::sleep_for(100ms);
    ClickAndWait();
    ASSERT_NO_FATAL_FAILURE(WaitForCapture(true));
    ASSERT_NO_FATAL_FAILURE(GiveMouseBack());
  }

  // Ctrl+F10, once the mouse is captured; waits until it is given back. Then Ctrl is
  // pressed and let go once more on its own: wine, letting go of the mouse, may miss
  // that Ctrl was let go, and then takes every later key of its session for a Ctrl
  // key (F11 for Ctrl+F11).
  void GiveMouseBack() {
    Xdotool({"key", "ctrl+F10"});
    ASSERT_NO_FATAL_FAILURE(WaitForCapture(false));
    Xdotool({"key", "ctrl"});
  }

  // From the menu into the editor, colour 3 picked, cell (5, 5) of the known file's
  // sprite 0 painted.
  void EditAndPaintOneCell() {
    WaitUntilShown([](const Screen& s) { return s.At(30, 170) == Shown(3); });
    ASSERT_NO_FATAL_FAILURE(ClickThroughHostCursor(50, 135));
    WaitUntilShown([](const Screen& s) { return s.At(100, 100) == Shown(0) && s.At(1, 1) == Shown(2); });
    ASSERT_NO_FATAL_FAILURE(ClickThroughHostCursor(239, 84));
    ASSERT_NO_FATAL_FAILURE(ClickThroughHostCursor(45, 45));
    const Screen painted = Sample(WaitUntilShown([](const Screen& s) { return s.At(43, 47) == Shown(3); }));
    ASSERT_EQ(painted.At(43, 47), Shown(3)) << "the painted cell";
  }

  // The editor started on `folder`/A.GRF (the known file): one cell painted, the window
  // closed, and Save answered; the file then holds the painted pixel and the backup
  // the file before.
  void PaintAndSaveOnClosing(const fs::path& folder) {
    EditAndPaintOneCell();
    CloseWindow();
    const ::Window box = WaitForWindowTitled("grfedit: unsaved changes");
    ASSERT_NE(box, 0u) << "no question before closing; output:\n" << Slurp(Output);
    AnswerBox(box, {"Return"});   // Save
    EXPECT_EQ(ExitStatus(), 0) << Slurp(Output);
    std::string painted = KnownFile();
    painted[PaintedByte] = 3;
    EXPECT_EQ(Slurp(folder / "A.GRF"), painted);
    EXPECT_EQ(Slurp(folder / "A.BAK"), KnownFile());
  }

  // Asks the editor's window to close, as the window manager's close button does.
  void CloseWindow() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Editor;
    event.xclient.message_type = XInternAtom(X(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(X(), Editor, False, NoEventMask, &event);
    XFlush(X());
  }

  // Answers a message box from the keyboard, as its buttons take it: Return the
  // default (the first), Escape the last, Tab moves to the next. Waits until the box
  // has gone.
  void AnswerBox(::Window box, const std::vector<std::string>& keys) {
    Xdotool({"windowactivate", "--sync", std::to_string(box)});
    std::vector<std::string> args{"key", "--delay", "100"};
    args.insert(args.end(), keys.begin(), keys.end());
    Xdotool(args);
    const auto deadline = Clock::now() + StartLimit;
    for (;;) {
      const std::vector<::Window> shown = TopWindows();
      if (std::find(shown.begin(), shown.end(), box) == shown.end()) return;
      ASSERT_LT(Clock::now(), deadline) << "the box stays after " << keys.back();
      std::this_thread::sleep_for(20ms);
    }
  }

  int ExitStatus() {
    const int status = WaitForExit(Pid, ExitLimit);
    Pid = -1;
    return status;
  }

  bool Running() { return Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == 0; }

  pid_t Pid = -1;
  ::Window Editor = 0;
  fs::path Output;
};

// The samples, one of them as GAME.GRF (listed first).
void CopySamples(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(SAMPLES_FOLDER))
    if (entry.path().extension() == ".GRF") fs::copy(entry.path(), folder / entry.path().filename());
  fs::copy(fs::path(SAMPLES_FOLDER) / "HEROES.GRF", folder / "GAME.GRF");
}

// The pointer, parked at (300, 182), covers no more than this.
const Box ParkedPointer{296, 178, 320, 200};

TEST_F(WineWindowTest, TheMenuEqualsTheNativeRunnersScreenAndAClickOnAFileLoadsIt) {
  TempFolder folder;
  CopySamples(folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start(folder.Path(), {"GAME.GRF"}, "GAME.GRF"));
  EXPECT_EQ(WaitForTitle("GAME.GRF \u2014 grfedit"), "GAME.GRF \u2014 grfedit");

  // Before any click the pointer goes where the host cursor is: there the runner's
  // pointer is too, and every screen pixel is the same.
  MoveHostCursorTo(300, 182);
  ExpectShows(NativeScreen(folder.Path(), "GAME.GRF", "mouse 300 182\n"), Box{}, "the menu");

  // A click on the third name (RAMP) loads it into the menu's preview; the pointer,
  // captured now, is moved back to (300, 182) by host motion.
  MoveHostCursorTo(50, 46);
  ClickAndWait();
  EXPECT_EQ(WaitForTitle("RAMP.GRF \u2014 grfedit" + CaptureHint), "RAMP.GRF \u2014 grfedit" + CaptureHint);
  MovePointerBy(300 - 50, 182 - 46);
  ExpectShows(NativeScreen(folder.Path(), "GAME.GRF", "click 50 46\nmouse 300 182\n"), ParkedPointer,
              "the menu with RAMP loaded");
  // EDIT opens it in the editor.
  MovePointerBy(50 - 300, 135 - 182);
  ClickAndWait();
  MovePointerBy(300 - 50, 182 - 135);
  ExpectShows(NativeScreen(folder.Path(), "GAME.GRF", "click 50 46\nclick 50 135\nmouse 300 182\n"), ParkedPointer,
              "the editor with RAMP");

  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(Output);
}

// A folder holding the known file as A.GRF.
void MakeKnownFolder(const fs::path& folder) { WriteFile(folder / "A.GRF", KnownFile()); }

// Closing with unsaved edits asks in a box of wine's own; Cancel keeps the editor
// open with its edits, Discard ends it and leaves the file as it was.
TEST_F(WineWindowTest, ClosingWithUnsavedEditsAsksAndCancelKeepsAndDiscardLeavesTheFile) {
  TempFolder folder;
  MakeKnownFolder(folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start(folder.Path(), {"A.GRF"}, "A.GRF"));
  EditAndPaintOneCell();
  CloseWindow();
  ::Window box = WaitForWindowTitled("grfedit: unsaved changes");
  ASSERT_NE(box, 0u) << "no question before closing; output:\n" << Slurp(Output);
  AnswerBox(box, {"Escape"});   // Cancel
  EXPECT_EQ(WaitForTitle("*A.GRF \u2014 grfedit"), "*A.GRF \u2014 grfedit") << "the mouse given back for the box";
  EXPECT_TRUE(Running()) << "Cancel keeps the editor open";
  CloseWindow();
  box = WaitForWindowTitled("grfedit: unsaved changes");
  ASSERT_NE(box, 0u) << "no question the second time; output:\n" << Slurp(Output);
  AnswerBox(box, {"Tab", "space"});   // Discard
  EXPECT_EQ(ExitStatus(), 0) << Slurp(Output);
  EXPECT_EQ(Slurp(folder / "A.GRF"), KnownFile()) << "Discard leaves the file as it was";
  EXPECT_FALSE(fs::exists(folder / "A.BAK"));
}

// Save ends it with the painted pixel in the file and the old file as the backup.
TEST_F(WineWindowTest, ClosingWithUnsavedEditsAndSaveWritesTheFileAndItsBackup) {
  TempFolder folder;
  MakeKnownFolder(folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start(folder.Path(), {"A.GRF"}, "A.GRF"));
  PaintAndSaveOnClosing(folder.Path());
}

// F11 shows the picture on the whole X screen, sharp and the same as before, and
// again in the window; Ctrl+F10 gives the captured mouse back.
TEST_F(WineWindowTest, F11TogglesFullscreenAndCtrlF10ReleasesTheMouse) {
  TempFolder folder;
  CopySamples(folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start(folder.Path(), {"GAME.GRF"}, "GAME.GRF"));
  const WindowImage windowed = Grab();
  // Not captured before any click: the pointer goes where the host cursor is.
  const Screen menu = NativeScreen(folder.Path(), "GAME.GRF", "mouse 300 182\n");
  XWindowAttributes root;
  XGetWindowAttributes(X(), DefaultRootWindow(X()), &root);
  ToggleFullscreenTo(root.width, root.height);
  EXPECT_EQ(Grab().Width, root.width) << "fullscreen";
  EXPECT_EQ(Grab().Height, root.height) << "fullscreen";
  MoveHostCursorTo(300, 182);
  ExpectShows(menu, Box{}, "fullscreen");
  ToggleFullscreenTo(windowed.Width, windowed.Height);
  EXPECT_EQ(Grab().Width, windowed.Width) << "back in the window";
  EXPECT_EQ(Grab().Height, windowed.Height) << "back in the window";
  MoveHostCursorTo(300, 182);
  ExpectShows(menu, Box{}, "back in the window");

  // A click on the bank preview does nothing but capture the mouse; Ctrl+F10 gives it
  // back, and the pointer follows the host cursor again.
  MoveHostCursorTo(200, 50);
  ClickAndWait();
  const std::string title = "GAME.GRF \u2014 grfedit";
  EXPECT_EQ(WaitForTitle(title + CaptureHint), title + CaptureHint);
  ASSERT_NO_FATAL_FAILURE(GiveMouseBack());
  EXPECT_EQ(TitleOf(Editor), title) << "the mouse released";
  MoveHostCursorTo(300, 182);
  ExpectShows(menu, Box{}, "the mouse released");
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(Output);
}

// The manifest in the programs: per-monitor DPI awareness (so Windows never scales
// the picture as a bitmap) and UTF-8 as the code page of every narrow name.
TEST(WindowsManifest, IsEmbeddedWholeInTheProgramsAndSaysPerMonitorAndUtf8) {
  const std::string manifest = Slurp(MANIFEST_FILE);
  EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find(">true/pm<"), std::string::npos);
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
  for (const char* program : {GRFEDIT_EXE, GRFEDIT_SCRIPT_EXE})
    EXPECT_NE(Slurp(program).find(manifest), std::string::npos) << program << " lacks the manifest";
}

// At 150 % (144 dots an inch in the prefix) the window still shows the picture
// pixel for pixel as the native runner has it, sharp.
TEST_F(WineWindowTest, At150PercentThePictureIsStillSharpAndTheSame) {
  const std::string key = "HKCU\\Control Panel\\Desktop";
  ASSERT_EQ(RunProgram({WINE_PROGRAM, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "144", "/f"}), 0);
  struct Restore {
    std::string Key;
    ~Restore() { RunProgram({WINE_PROGRAM, "reg", "delete", Key, "/v", "LogPixels", "/f"}); }
  } restore{key};
  TempFolder folder;
  CopySamples(folder.Path());
  ASSERT_NO_FATAL_FAILURE(Start(folder.Path(), {"GAME.GRF"}, "GAME.GRF"));
  MoveHostCursorTo(300, 182);
  ExpectShows(NativeScreen(folder.Path(), "GAME.GRF", "mouse 300 182\n"), Box{}, "at 150 %");
  const WindowImage image = Grab();
  std::printf("at 150 %%: the window is %dx%d\n", image.Width, image.Height);
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(Output);
}

// The non-ASCII folders of the checks below, made in `base`.
std::vector<fs::path> NonAsciiFolders(const fs::path& base) {
  const std::vector<fs::path> folders{base / "Spiele" / "Mods" / "\u00c4", base / "\u65e5\u672c"};
  for (const fs::path& f : folders) fs::create_directories(f);
  return folders;
}

// grfedit.exe started elsewhere on a file in a folder named in letters beyond ASCII:
// it works there with the file loaded, and a save on closing writes the file and its
// backup there.
TEST_F(WineWindowTest, AFileInANonAsciiFolderLoadsAndSaves) {
  TempFolder base;
  for (const fs::path& folder : NonAsciiFolders(base.Path())) {
    SCOPED_TRACE(folder.string());
    MakeKnownFolder(folder);
    ASSERT_NO_FATAL_FAILURE(Start(folder, {WindowsPath(folder / "A.GRF")}, "A.GRF", base.Path()));
    EXPECT_EQ(WaitForTitle("A.GRF \u2014 grfedit"), "A.GRF \u2014 grfedit") << Slurp(Output);
    ASSERT_NO_FATAL_FAILURE(PaintAndSaveOnClosing(folder));
    Editor = 0;
  }
}

// grfedit-script.exe with its script and its file in such a folder: EDIT, colour 3,
// one cell painted, SAVE.
TEST(WineScriptRunner, AScriptAndAFileInANonAsciiFolderWork) {
  TempFolder base;
  for (const fs::path& folder : NonAsciiFolders(base.Path())) {
    SCOPED_TRACE(folder.string());
    MakeKnownFolder(folder);
    WriteFile(folder / "paint.txt", "click 50 135\nclick 239 84\nclick 45 45\nclick 292 44\n");
    const std::string output = base.Path().string() + "/out.txt";
    EXPECT_EQ(
        RunProgram({WINE_PROGRAM, GRFEDIT_SCRIPT_EXE, WindowsPath(folder / "paint.txt"), WindowsPath(folder / "A.GRF")},
                   base.Path().string(), output),
        0)
        << Slurp(output);
    std::string painted = KnownFile();
    painted[PaintedByte] = 3;
    EXPECT_EQ(Slurp(folder / "A.GRF"), painted) << Slurp(output);
    EXPECT_EQ(Slurp(folder / "A.BAK"), KnownFile());
  }
}
}   // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WineSession);
  return RUN_ALL_TESTS();
}
