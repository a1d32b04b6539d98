// The editor in a real window on a private X server: the screen shown scaled and
// sharp, the pointer following the host mouse, the platform keys, and the way out.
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
#include <set>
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

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;

// Time limits only bound a failing run; nothing here measures speed.
constexpr auto StartLimit = 20s;
constexpr auto ExitLimit = 20s;

// A private X server and a connection to it.
class XServer {
 public:
  XServer() {
    const XvfbServer server = StartXvfb(XVFB_PROGRAM, StartLimit);
    Pid = server.Pid;
    Name = server.Name;
    if (!Name.empty()) Connection = XOpenDisplay(Name.c_str());
  }
  ~XServer() { Stop(); }
  void Stop() {
    if (Connection) XCloseDisplay(Connection);
    Connection = nullptr;
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      WaitForExit(Pid, 10s);
    }
    Pid = -1;
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  Display* Connection = nullptr;
  std::string Name;

 private:
  pid_t Pid = -1;
};

View SquarePixelView(int width, int height) {
  const int scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
  return View{(width - ScreenWidth * scale) / 2, (height - ScreenHeight * scale) / 2, ScreenWidth * scale,
              ScreenHeight * scale};
}

// The screen as read back from the window: one colour for each screen pixel, taken
// from the inside of its block of window pixels.
struct SampledScreen {
  std::vector<uint32_t> Colour = std::vector<uint32_t>(ScreenWidth * ScreenHeight);
  uint32_t At(int x, int y) const { return Colour[x + ScreenWidth * y]; }
};

// Checks that the window shows the screen scaled with whole pixels: every screen
// pixel's block is one colour inside, every window pixel has the colour of its own
// block or of a neighbouring one (the edge of a block may fall one window pixel
// either way), and the border around the picture is black. A smoothing scaler would
// blend neighbouring colours at every edge.
SampledScreen ExpectSharp(const WindowImage& image, const View& view) {
  SampledScreen screen;
  int blurred = 0, mixed = 0, border = 0;
  for (int sy = 0; sy < ScreenHeight; ++sy) {
    const int y0 = BlockStart(view.Y, view.H, sy, ScreenHeight);
    const int y1 = BlockStart(view.Y, view.H, sy + 1, ScreenHeight);
    for (int sx = 0; sx < ScreenWidth; ++sx) {
      const int x0 = BlockStart(view.X, view.W, sx, ScreenWidth);
      const int x1 = BlockStart(view.X, view.W, sx + 1, ScreenWidth);
      // The inside: without the outermost window pixels when the block is wide enough.
      const int ix0 = x1 - x0 >= 3 ? x0 + 1 : x0, ix1 = x1 - x0 >= 3 ? x1 - 1 : x1;
      const int iy0 = y1 - y0 >= 3 ? y0 + 1 : y0, iy1 = y1 - y0 >= 3 ? y1 - 1 : y1;
      const uint32_t colour = image.At(ix0, iy0);
      screen.Colour[sx + ScreenWidth * sy] = colour;
      for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) mixed += image.At(x, y) != colour;
    }
  }
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const bool inside = x >= view.X && x < view.X + view.W && y >= view.Y && y < view.Y + view.H;
      if (!inside) {
        border += image.At(x, y) != 0;
        continue;
      }
      const int sx = (x - view.X) * ScreenWidth / view.W;
      const int sy = (y - view.Y) * ScreenHeight / view.H;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int nx = sx + dx, ny = sy + dy;
          if (nx >= 0 && nx < ScreenWidth && ny >= 0 && ny < ScreenHeight) found = screen.At(nx, ny) == image.At(x, y);
        }
      blurred += !found;
    }
  }
  EXPECT_EQ(mixed, 0) << "window pixels inside a screen pixel's block that differ from it";
  EXPECT_EQ(blurred, 0) << "window pixels whose colour belongs to no nearby screen pixel";
  EXPECT_EQ(border, 0) << "non-black window pixels around the picture";
  return screen;
}

// The pointer's fill (overlay value 1) covers columns 1..3 of its rows 1..12, so where
// the pointer is shown those pixels differ from the same screen without it.
bool PointerShownAt(const SampledScreen& s, const SampledScreen& without, int x, int y) {
  for (int row : {2, 6, 10})
    if (s.At(x + 2, y + row) == without.At(x + 2, y + row)) return false;
  return true;
}

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Server.Connection, nullptr) << "Xvfb did not start";
    PrepareFolder();
    std::vector<std::string> args{GRFEDIT_PROGRAM};
    for (const std::string& a : Arguments()) args.push_back(a);
    Pid = Spawn(args, EditorEnvironment(Server.Name), Folder.Path().string(), OutputFile());
    ASSERT_GT(Pid, 0);
    if (!OpensWindow()) return;
    const auto deadline = Clock::now() + StartLimit;
    while (Clock::now() < deadline && !(EditorWindow = FindWindow())) std::this_thread::sleep_for(20ms);
    ASSERT_NE(EditorWindow, 0u) << "no window of the editor appeared; its output:\n" << Slurp(OutputFile());
  }

  void TearDown() override {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      WaitForExit(Pid, 10s);
    }
    std::error_code ignored;
    std::filesystem::remove(OutputFile(), ignored);
  }

  static std::vector<std::string> EditorEnvironment(const std::string& display) {
    // Leaks that the system's D-Bus library keeps until exit are not ours to report.
    return Environment({{"DISPLAY", display},
                        {"WAYLAND_DISPLAY", ""},
                        {"SDL_VIDEODRIVER", ""},
                        {"LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0"}});
  }

  std::string OutputFile() const { return Folder.Path().string() + ".out"; }

  // What the folder holds before the editor starts in it.
  virtual void PrepareFolder() {}
  // The editor's command line after its name.
  virtual std::vector<std::string> Arguments() { return {}; }
  // False where the editor is expected to refuse its command line, with no window.
  virtual bool OpensWindow() { return true; }

  // The editor's top-level window, once it is mapped.
  ::Window FindWindow() {
    Display* d = Server.Connection;
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(Pid)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
          found = children[i];
      }
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  WindowImage Grab() { return Grab(EditorWindow); }
  WindowImage Grab(::Window window) { return GrabWindow(Server.Connection, window); }

  std::string TitleOf(::Window window) { return WindowTitle(Server.Connection, window); }

  // Waits until the editor's title is `expected`; returns the last title seen.
  std::string WaitForTitle(const std::string& expected) {
    const auto deadline = Clock::now() + StartLimit;
    std::string title;
    while ((title = TitleOf(EditorWindow)) != expected && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return title;
  }

  // A mapped top-level window other than the editor's with the given title (a
  // message box), or 0 when none appears in time.
  ::Window WaitForWindowTitled(const std::string& title, Clock::duration limit = StartLimit) {
    const auto deadline = Clock::now() + limit;
    do {
      Display* d = Server.Connection;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      ::Window found = 0;
      if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
          XWindowAttributes attributes;
          if (children[i] != EditorWindow && XGetWindowAttributes(d, children[i], &attributes) &&
              attributes.map_state == IsViewable && TitleOf(children[i]) == title)
            found = children[i];
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return 0;
  }

  bool Running() { return Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == 0; }

  // Runs xdotool on our display and expects it to succeed.
  void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{XDOTOOL_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command, Environment({{"DISPLAY", Server.Name}}));
    ASSERT_EQ(WaitForExit(pid, 10s), 0) << "xdotool " << args.front() << " failed";
  }

  // Grabs the window until `shown` holds for what it shows; returns the last grab.
  SampledScreen WaitUntilShown(const std::function<View(int, int)>& fit,
                               const std::function<bool(const SampledScreen&)>& shown) {
    const auto deadline = Clock::now() + StartLimit;
    for (;;) {
      const WindowImage image = Grab();
      const View view = fit(image.Width, image.Height);
      SampledScreen screen = Sample(image, view);
      if (shown(screen) || Clock::now() > deadline) return ExpectSharp(image, view);
      std::this_thread::sleep_for(30ms);
    }
  }

  // Parks the host cursor in the bottom-right corner of the screen, away from the
  // places the tests look at, and returns the screen once it has stopped changing.
  SampledScreen ScreenWithPointerParked() {
    MoveHostCursorTo(300, 182);
    SampledScreen last;
    const auto deadline = Clock::now() + StartLimit;
    for (;;) {
      std::this_thread::sleep_for(200ms);
      const WindowImage image = Grab();
      SampledScreen now = Sample(image, FourByThreeView(image.Width, image.Height));
      if (now.Colour == last.Colour || Clock::now() > deadline) return now;
      last = now;
    }
  }

  static SampledScreen Sample(const WindowImage& image, const View& view) {
    SampledScreen s;
    for (int sy = 0; sy < ScreenHeight; ++sy)
      for (int sx = 0; sx < ScreenWidth; ++sx) {
        const int x = BlockStart(view.X, view.W, sx, ScreenWidth) + view.W / ScreenWidth / 2;
        const int y = BlockStart(view.Y, view.H, sy, ScreenHeight) + view.H / ScreenHeight / 2;
        s.Colour[sx + ScreenWidth * sy] = image.At(x, y);
      }
    return s;
  }

  // Moves the host cursor over the middle of screen pixel (x, y) in the 4:3 view.
  void MoveHostCursorTo(int x, int y) {
    const WindowImage image = Grab();
    const View view = FourByThreeView(image.Width, image.Height);
    const int wx = view.X + (2 * x + 1) * view.W / (2 * ScreenWidth);
    const int wy = view.Y + (2 * y + 1) * view.H / (2 * ScreenHeight);
    Xdotool({"mousemove", "--window", std::to_string(EditorWindow), std::to_string(wx), std::to_string(wy)});
  }

  void CloseWindow() {
    Display* d = Server.Connection;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = EditorWindow;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, EditorWindow, False, NoEventMask, &event);
    XFlush(d);
  }

  int ExitStatus() {
    const int status = WaitForExit(Pid, ExitLimit);
    Pid = -1;
    return status;
  }

  XServer Server;
  TempFolder Folder;
  pid_t Pid = -1;
  ::Window EditorWindow = 0;
};

TEST_F(EditorWindowTest, ShowsTheScreenScaledSharpAndFollowsTheMouseUntilClosed) {
  const WindowImage first = Grab();
  // As large as fits comfortably on 1280x1024: three times 320x240.
  EXPECT_GT(first.Width, ScreenWidth);
  EXPECT_GT(first.Height, ScreenHeight);
  EXPECT_EQ(first.Width * 3, first.Height * 4) << first.Width << "x" << first.Height;
  const SampledScreen without = ScreenWithPointerParked();

  // Before any click the pointer follows the host cursor over the window (here over
  // the bank preview of the file menu, where a click does nothing).
  MoveHostCursorTo(200, 50);
  WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 200, 50); });
  MoveHostCursorTo(120, 80);
  SampledScreen screen =
      WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 120, 80); });
  EXPECT_TRUE(PointerShownAt(screen, without, 120, 80));
  EXPECT_FALSE(PointerShownAt(screen, without, 200, 50)) << "the pointer was not erased where it was";

  // A click captures the mouse; from then on host motion moves the pointer at the
  // start speed: one screen pixel across for each screen pixel the hand moves.
  Xdotool({"click", "1"});
  const WindowImage image = Grab();
  const int scaledTen = 10 * FourByThreeView(image.Width, image.Height).W / ScreenWidth;
  Xdotool({"mousemove_relative", "--", std::to_string(scaledTen), "0"});
  screen = WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 130, 80); });
  EXPECT_TRUE(PointerShownAt(screen, without, 130, 80));

  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST_F(EditorWindowTest, CtrlF11ShowsSquarePixelsAtAWholeScale) {
  const SampledScreen without = ScreenWithPointerParked();
  MoveHostCursorTo(100, 60);
  WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 100, 60); });
  Xdotool({"key", "ctrl+F11"});
  const SampledScreen square =
      WaitUntilShown(SquarePixelView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 100, 60); });
  EXPECT_TRUE(PointerShownAt(square, without, 100, 60));
  // And back to 4:3.
  Xdotool({"key", "ctrl+F11"});
  const SampledScreen aspect =
      WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return PointerShownAt(s, without, 100, 60); });
  EXPECT_TRUE(PointerShownAt(aspect, without, 100, 60));
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST_F(EditorWindowTest, AResizedWindowShowsTheWholeScreenCentredAndSharp) {
  const SampledScreen before = ScreenWithPointerParked();
  // Wider than 4:3, then taller, at sizes that are no whole multiple of the screen
  // (each screen pixel still at least three window pixels, which the check of
  // sharpness needs), with the window kept on the X screen.
  Xdotool({"windowmove", std::to_string(EditorWindow), "0", "0"});
  for (const auto& [width, height] : {std::pair{1201, 801}, std::pair{1003, 901}}) {
    Xdotool({"windowsize", std::to_string(EditorWindow), std::to_string(width), std::to_string(height)});
    const auto deadline = Clock::now() + StartLimit;
    while (Clock::now() < deadline && Grab().Width != width) std::this_thread::sleep_for(20ms);
    // The pointer parked where it was on the screen, so the screen is as before.
    MoveHostCursorTo(300, 182);
    const SampledScreen after =
        WaitUntilShown(FourByThreeView, [&](const SampledScreen& s) { return s.Colour == before.Colour; });
    EXPECT_TRUE(after.Colour == before.Colour) << "the screen at " << width << "x" << height;
  }
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST_F(EditorWindowTest, AQuickClickOnQuitEndsTheProgram) {
  // xdotool presses and releases in the same instant; the program must still see the
  // button down once it looks after the change.
  MoveHostCursorTo(55, 165);
  Xdotool({"click", "1"});
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST_F(EditorWindowTest, EndsWhenTheDisplayGoesAway) {
  // Xlib ends the program with status 1 when its connection breaks; nothing may keep
  // the process alive (or spinning) after that. (With the pointer over the window,
  // tearing SDL down on the dead connection used to wait for ever.)
  MoveHostCursorTo(160, 100);
  std::this_thread::sleep_for(300ms);
  Server.Stop();
  EXPECT_EQ(ExitStatus(), 1) << Slurp(OutputFile());
}

TEST_F(EditorWindowTest, PrintScreenAndCtrlF5SaveNumberedIndexedPngs) {
  Xdotool({"mousemove", "--window", std::to_string(EditorWindow), "10", "10"});
  // Ctrl+F5 as well, for desktops that take PrintScreen for themselves.
  const std::pair<const char*, const char*> shots[] = {
      {"Print", "SCREEN00.PNG"}, {"Print", "SCREEN01.PNG"}, {"ctrl+F5", "SCREEN02.PNG"}};
  for (const auto& [key, name] : shots) {
    Xdotool({"key", key});
    const auto file = Folder.Path() / name;
    const auto deadline = Clock::now() + StartLimit;
    // file_size gives -1 (not 0) while the file does not exist yet.
    auto written = [&] {
      std::error_code missing;
      const auto size = std::filesystem::file_size(file, missing);
      return !missing && size >= 33;
    };
    while (Clock::now() < deadline && !written()) std::this_thread::sleep_for(20ms);
    const std::string png = Slurp(file);
    ASSERT_GE(png.size(), 33u) << name << " was not written";
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto word = [&](size_t at) {
      return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
             (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(word(16), 320u);
    EXPECT_EQ(word(20), 200u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 3) << "colour type: indexed";
  }
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

// A sprite file "A.GRF" with known colours 0..3 and every sprite pixel 0, built
// byte by byte: "VASKSPR", 256 palette entries of three little-endian words, then
// 42 blocks of 19, 22 and 460 pixels.
class EditingWindowTest : public EditorWindowTest {
 protected:
  static constexpr uint8_t Colours[4][3] = {{0, 20, 0}, {63, 63, 63}, {0, 0, 0}, {40, 10, 50}};

  void PrepareFolder() override {
    Original.assign(21031, 0);
    std::memcpy(Original.data(), "VASKSPR", 7);
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) Original[7 + 6 * i + 2 * c] = Colours[i][c];
    for (int k = 0; k < 42; ++k) {
      Original[1543 + 464 * k] = 19;
      Original[1543 + 464 * k + 2] = 22;
    }
    std::ofstream(Folder.Path() / "A.GRF", std::ios::binary)
        .write(reinterpret_cast<const char*>(Original.data()), static_cast<std::streamsize>(Original.size()));
  }

  // How colour register values (0..63) show in the window: 0xRRGGBB.
  static uint32_t Shown(int colour) {
    auto eight = [](int v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return eight(Colours[colour][0]) << 16 | eight(Colours[colour][1]) << 8 | eight(Colours[colour][2]);
  }

  // Once the mouse is captured, the pointer moves by host motion at the start speed:
  // one screen pixel for each screen pixel's width (or height) of hand movement.
  void MovePointerBy(int dx, int dy) {
    const WindowImage image = Grab();
    const View view = FourByThreeView(image.Width, image.Height);
    Xdotool({"mousemove_relative", "--", std::to_string(dx * view.W / ScreenWidth),
             std::to_string(dy * view.H / ScreenHeight)});
  }

  void ClickAndWait() {
    Xdotool({"click", "1"});
    std::this_thread::sleep_for(150ms);
  }

  // From the menu into the editor, colour 3 picked, cell (5, 5) painted; the pointer
  // is left over that cell (screen pixel 45, 45).
  void EditAndPaintOneCell() {
    WaitUntilShown(FourByThreeView, [](const SampledScreen& s) { return s.At(30, 170) == Shown(3); });
    MoveHostCursorTo(50, 135);
    std::this_thread::sleep_for(100ms);
    ClickAndWait();
    WaitUntilShown(FourByThreeView,
                   [](const SampledScreen& s) { return s.At(100, 100) == Shown(0) && s.At(1, 1) == Shown(2); });
    MovePointerBy(239 - 50, 84 - 135);
    ClickAndWait();
    MovePointerBy(45 - 239, 45 - 84);
    ClickAndWait();
    const SampledScreen painted =
        WaitUntilShown(FourByThreeView, [](const SampledScreen& s) { return s.At(43, 47) == Shown(3); });
    ASSERT_EQ(painted.At(43, 47), Shown(3)) << "the painted cell";
  }

  // Clicks button k (0 the first, left to right) of a message box. SDL draws its
  // buttons on one colour; each run of columns that holds it is one button.
  void ClickBoxButton(::Window box, int k) {
    constexpr uint32_t ButtonGround = 0x696663;
    std::vector<std::pair<int, int>> runs;
    int y = -1;
    // The box may be mapped a moment before it is drawn.
    const auto deadline = Clock::now() + StartLimit;
    while (static_cast<int>(runs.size()) <= k && Clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      const WindowImage image = Grab(box);
      runs.clear();
      y = -1;
      for (int x = 0; x < image.Width; ++x) {
        int hit = -1;
        for (int yy = 0; yy < image.Height && hit < 0; ++yy)
          if (image.At(x, yy) == ButtonGround) hit = yy;
        if (hit < 0) continue;
        if (y < 0) y = hit;
        if (!runs.empty() && runs.back().second == x - 1) {
          runs.back().second = x;
        } else {
          runs.push_back({x, x});
        }
      }
    }
    ASSERT_GT(static_cast<int>(runs.size()), k) << "buttons found in the box: " << runs.size();
    const int x = (runs[k].first + runs[k].second) / 2;
    Xdotool({"mousemove", "--window", std::to_string(box), std::to_string(x), std::to_string(y + 6)});
    Xdotool({"click", "1"});
  }

  // Closes the window and expects the question, by its box's title.
  ::Window CloseAndExpectQuestion() {
    CloseWindow();
    const ::Window box = WaitForWindowTitled("grfedit: unsaved changes");
    EXPECT_NE(box, 0u) << "no question before closing; output:\n" << Slurp(OutputFile());
    return box;
  }

  std::vector<uint8_t> FileNow() {
    const std::string bytes = Slurp(Folder.Path() / "A.GRF");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  std::vector<uint8_t> Original;
};

TEST_F(EditingWindowTest, TitleTellsTheFileUnsavedEditsAndTheCaptureAndCtrlZUndoes) {
  const std::string clean = "A.GRF \u2014 grfedit", dirty = "*A.GRF \u2014 grfedit";
  const std::string captured = " \u2014 Ctrl+F10 releases the mouse";
  EXPECT_EQ(WaitForTitle(clean), clean) << "on the menu, before any click";
  EditAndPaintOneCell();
  EXPECT_EQ(WaitForTitle(dirty + captured), dirty + captured);

  // Undo and redo from the keyboard, while the mouse stays captured.
  auto cell = [](uint32_t colour) { return [colour](const SampledScreen& s) { return s.At(43, 47) == colour; }; };
  Xdotool({"key", "ctrl+z"});
  EXPECT_EQ(WaitUntilShown(FourByThreeView, cell(Shown(0))).At(43, 47), Shown(0)) << "Ctrl+Z takes the cell back";
  EXPECT_EQ(WaitForTitle(clean + captured), clean + captured);
  Xdotool({"key", "ctrl+y"});
  EXPECT_EQ(WaitUntilShown(FourByThreeView, cell(Shown(3))).At(43, 47), Shown(3)) << "Ctrl+Y paints it again";
  Xdotool({"key", "ctrl+z"});
  EXPECT_EQ(WaitUntilShown(FourByThreeView, cell(Shown(0))).At(43, 47), Shown(0));
  Xdotool({"key", "ctrl+shift+z"});
  EXPECT_EQ(WaitUntilShown(FourByThreeView, cell(Shown(3))).At(43, 47), Shown(3)) << "Ctrl+Shift+Z redoes";
  EXPECT_EQ(WaitForTitle(dirty + captured), dirty + captured);

  Xdotool({"key", "ctrl+F10"});
  EXPECT_EQ(WaitForTitle(dirty), dirty) << "the mouse released";
}

TEST_F(EditingWindowTest, CtrlSSavesInTheEditor) {
  EditAndPaintOneCell();
  const std::string captured = " \u2014 Ctrl+F10 releases the mouse";
  Xdotool({"key", "ctrl+s"});
  EXPECT_EQ(WaitForTitle("A.GRF \u2014 grfedit" + captured), "A.GRF \u2014 grfedit" + captured);
  std::vector<uint8_t> painted = Original;
  painted[1543 + 4 + 20 * 5 + 5] = 3;
  EXPECT_EQ(FileNow(), painted);
  EXPECT_EQ(Slurp(Folder.Path() / "A.BAK"), std::string(Original.begin(), Original.end()));
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST_F(EditingWindowTest, MenuWithUnsavedEditsAsksAndDiscardGoesToTheMenu) {
  EditAndPaintOneCell();
  MovePointerBy(296 - 45, 12 - 45);
  ClickAndWait();
  const ::Window box = WaitForWindowTitled("grfedit: unsaved changes");
  ASSERT_NE(box, 0u) << "no question on MENU; output:\n" << Slurp(OutputFile());
  ClickBoxButton(box, 1);   // Discard
  EXPECT_EQ(WaitForTitle("A.GRF \u2014 grfedit"), "A.GRF \u2014 grfedit") << "on the menu, nothing unsaved";
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
  EXPECT_EQ(FileNow(), Original);
}

TEST_F(EditingWindowTest, ClosingWithUnsavedEditsAsksAndCancelOrDiscardDoWhatTheySay) {
  EditAndPaintOneCell();
  ClickBoxButton(CloseAndExpectQuestion(), 2);   // Cancel
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Running()) << "Cancel keeps the window open";
  EXPECT_EQ(WaitForTitle("*A.GRF \u2014 grfedit"), "*A.GRF \u2014 grfedit");
  ClickBoxButton(CloseAndExpectQuestion(), 1);   // Discard
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
  EXPECT_EQ(FileNow(), Original) << "Discard leaves the file as it was";
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "A.BAK"));
}

TEST_F(EditingWindowTest, SaveOnClosingThatFailsSaysWhyAndKeepsTheWindowOpen) {
  EditAndPaintOneCell();
  // A folder where the backup goes: it cannot be replaced, so the save must fail.
  std::filesystem::create_directory(Folder.Path() / "A.BAK");
  ClickBoxButton(CloseAndExpectQuestion(), 0);   // Save
  const ::Window message = WaitForWindowTitled("grfedit");
  ASSERT_NE(message, 0u) << "no message about the failed save; output:\n" << Slurp(OutputFile());
  ClickBoxButton(message, 0);   // OK
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Running()) << "a failed save keeps the window open";
  EXPECT_EQ(FileNow(), Original);
  EXPECT_NE(Slurp(OutputFile()).find("A.GRF was not saved"), std::string::npos) << Slurp(OutputFile());

  std::filesystem::remove(Folder.Path() / "A.BAK");
  ClickBoxButton(CloseAndExpectQuestion(), 0);   // Save
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
  std::vector<uint8_t> expected = Original;
  expected[1543 + 4 + 20 * 5 + 5] = 3;
  EXPECT_EQ(FileNow(), expected);
  const std::string backup = Slurp(Folder.Path() / "A.BAK");
  EXPECT_TRUE(std::vector<uint8_t>(backup.begin(), backup.end()) == Original);
}

TEST_F(EditorWindowTest, WithNoFileTheTitleIsTheProgramsNameAndTheWindowKeeps320By240) {
  EXPECT_EQ(WaitForTitle("grfedit"), "grfedit");
  // The hints come just after the window is mapped.
  XSizeHints hints{};
  const auto deadline = Clock::now() + StartLimit;
  for (;;) {
    long supplied = 0;
    hints = XSizeHints{};
    const bool read = XGetWMNormalHints(Server.Connection, EditorWindow, &hints, &supplied) != 0;
    if ((read && (hints.flags & PMinSize) && hints.min_height == 240) || Clock::now() > deadline) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 320);
  EXPECT_EQ(hints.min_height, 240);
  // Nothing unsaved: closing asks nothing.
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

// grfedit FILE.GRF: the window opens in the file's folder with that file loaded.
// A folder with a file whose name the menu cannot show: a message names it, once.
class UnlistedFileWindowTest : public EditingWindowTest {
 protected:
  void PrepareFolder() override {
    EditingWindowTest::PrepareFolder();
    std::filesystem::copy_file(Folder.Path() / "A.GRF", Folder.Path() / "HEROES - Copy.GRF");
  }
};

TEST_F(UnlistedFileWindowTest, NamesTheFileTheMenuCannotListInAMessageBox) {
  const ::Window box = WaitForWindowTitled("grfedit");
  ASSERT_NE(box, 0u) << "no message; output:\n" << Slurp(OutputFile());
  // The box's words go to stderr as well.
  const std::string said = Slurp(OutputFile());
  EXPECT_NE(said.find("HEROES - Copy.GRF: the name before .GRF is longer than 8 characters"), std::string::npos)
      << said;
  EXPECT_NE(said.find("rename it to at most 8 letters or digits"), std::string::npos) << said;
  ClickBoxButton(box, 0);
  EXPECT_EQ(WaitForTitle("A.GRF \u2014 grfedit"), "A.GRF \u2014 grfedit");
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

// A file named on the command line that the menu cannot list (as a file manager
// passes it on a double-click): the refusal, with how to mend it, is shown in a box
// as well as on stderr, and the editor ends with status 2.
class UnlistedArgumentWindowTest : public UnlistedFileWindowTest {
 protected:
  std::vector<std::string> Arguments() override { return {(Folder.Path() / "HEROES - Copy.GRF").string()}; }
  bool OpensWindow() override { return false; }
};

TEST_F(UnlistedArgumentWindowTest, RefusalIsShownInAMessageBox) {
  const ::Window box = WaitForWindowTitled("grfedit");
  ASSERT_NE(box, 0u) << "no message box; output:\n" << Slurp(OutputFile());
  const std::string said = Slurp(OutputFile());
  EXPECT_NE(said.find("HEROES - Copy.GRF: the name before .GRF is longer than 8 characters"), std::string::npos)
      << said;
  EXPECT_NE(said.find("to open it, rename it to at most 8 letters or digits"), std::string::npos) << said;
  EXPECT_TRUE(Running()) << "the box waits for the user";
  ClickBoxButton(box, 0);
  EXPECT_EQ(ExitStatus(), 2) << Slurp(OutputFile());
}

// Sixteen files, the editor started on the fifteenth: the menu opens on page 2, and
// Page Up and Page Down turn the pages.
class PagedFolderWindowTest : public EditingWindowTest {
 protected:
  void PrepareFolder() override {
    EditingWindowTest::PrepareFolder();
    for (int i = 1; i <= 16; ++i) {
      const std::string name = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".GRF";
      std::filesystem::copy_file(Folder.Path() / "A.GRF", Folder.Path() / name);
    }
    std::filesystem::remove(Folder.Path() / "A.GRF");
  }
  std::vector<std::string> Arguments() override { return {(Folder.Path() / "F15.GRF").string()}; }
};

TEST_F(PagedFolderWindowTest, ACommandLineFileOnPageTwoOpensThereAndThePageKeysTurn) {
  const std::string second = "F15.GRF \u2014 grfedit \u2014 files 13\u201316 of 16";
  const std::string first = "F15.GRF \u2014 grfedit \u2014 files 1\u201312 of 16";
  EXPECT_EQ(WaitForTitle(second), second);
  Xdotool({"key", "Prior"});
  EXPECT_EQ(WaitForTitle(first), first);
  Xdotool({"key", "Next"});
  EXPECT_EQ(WaitForTitle(second), second);
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

class FileArgumentWindowTest : public EditorWindowTest {
 protected:
  void PrepareFolder() override {
    std::filesystem::create_directory(Folder.Path() / "sub");
    for (const char* name : {"A.GRF", "b.grf"}) {
      std::vector<char> bytes(21031, 0);
      std::memcpy(bytes.data(), "VASKSPR", 7);
      std::ofstream(Folder.Path() / "sub" / name, std::ios::binary).write(bytes.data(), 21031);
    }
  }
  std::vector<std::string> Arguments() override { return {(Folder.Path() / "sub" / "b.grf").string()}; }
};

TEST_F(FileArgumentWindowTest, OpensInTheFilesFolderWithTheFileLoaded) {
  EXPECT_EQ(WaitForTitle("B.GRF \u2014 grfedit"), "B.GRF \u2014 grfedit");
  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

// The command line is read before any window opens: no display is needed.
TEST(EditorCommandLine, HelpVersionAndPathsThatLeadNowhere) {
  TempFolder folder;
  const std::string output = folder.Path().string() + ".out";
  const struct {
    std::vector<std::string> Arguments;
    int Exit;
    std::string Says;
  } cases[] = {
      {{"--help"}, 0, "usage: grfedit [--user-folder] [FOLDER | FILE.GRF]"},
      {{"--version"}, 0, "grfedit "},
      {{"missing-folder"}, 2, "grfedit: missing-folder: no such file or folder"},
      {{"--bogus"}, 2, "grfedit: unknown option --bogus (see 'grfedit --help')"},
      {{"a", "b"}, 2, "grfedit: too many arguments (see 'grfedit --help')"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{GRFEDIT_PROGRAM};
    args.insert(args.end(), c.Arguments.begin(), c.Arguments.end());
    const pid_t pid =
        Spawn(args, Environment({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}), folder.Path().string(), output);
    EXPECT_EQ(WaitForExit(pid, ExitLimit), c.Exit) << c.Arguments[0];
    const std::string text = Slurp(output);
    EXPECT_NE(text.find(c.Says), std::string::npos) << text;
    if (c.Exit != 0) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
  }
  std::filesystem::remove(output);
}

TEST_F(EditingWindowTest, ShowsTheMenuThenPaintsACellAndSavesThroughTheWindow) {
  // The menu in the file's colours: list box and buttons in colour 3, their frames in
  // colour 2, the one name highlighted on colour 1, the ground colour 0.
  SampledScreen menu =
      WaitUntilShown(FourByThreeView, [](const SampledScreen& s) { return s.At(30, 170) == Shown(3); });
  EXPECT_EQ(menu.At(30, 170), Shown(3)) << "inside QUIT";
  EXPECT_EQ(menu.At(22, 154), Shown(2)) << "frame of QUIT";
  EXPECT_EQ(menu.At(60, 100), Shown(3)) << "list box";
  EXPECT_EQ(menu.At(80, 28), Shown(1)) << "highlighted line of A";
  EXPECT_EQ(menu.At(150, 190), Shown(0)) << "ground";

  // EDIT, before any capture, so the pointer goes where the host cursor is.
  MoveHostCursorTo(50, 135);
  std::this_thread::sleep_for(100ms);
  ClickAndWait();
  const SampledScreen editor = WaitUntilShown(
      FourByThreeView, [](const SampledScreen& s) { return s.At(100, 100) == Shown(0) && s.At(1, 1) == Shown(2); });
  EXPECT_EQ(editor.At(1, 1), Shown(2)) << "the zoom grid's ground";

  // Pick colour 3 (the grid cell at x 232..246, y 80..88), then paint the cell in
  // column 5, row 5 of the zoom grid (x 42..48, y 42..48), then SAVE.
  MovePointerBy(239 - 50, 84 - 135);
  ClickAndWait();
  MovePointerBy(45 - 239, 45 - 84);
  ClickAndWait();
  const SampledScreen painted =
      WaitUntilShown(FourByThreeView, [](const SampledScreen& s) { return s.At(43, 47) == Shown(3); });
  EXPECT_EQ(painted.At(43, 47), Shown(3)) << "the painted cell";
  EXPECT_EQ(painted.At(52, 47), Shown(0)) << "the next cell";
  MovePointerBy(292 - 45, 44 - 45);
  ClickAndWait();

  const auto saved = Folder.Path() / "A.GRF";
  const auto backup = Folder.Path() / "A.BAK";
  const auto deadline = Clock::now() + StartLimit;
  while (Clock::now() < deadline && !std::filesystem::exists(backup)) std::this_thread::sleep_for(20ms);
  const std::string bytes = Slurp(saved);
  ASSERT_EQ(bytes.size(), 21031u);
  std::vector<uint8_t> expected = Original;
  expected[1543 + 4 + 20 * 5 + 5] = 3;   // sprite 0, pixel (5, 5)
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin())) << "the saved file";
  const std::string previous = Slurp(backup);
  EXPECT_TRUE(previous.size() == Original.size() && std::equal(Original.begin(), Original.end(), previous.begin()))
      << "the backup holds the file as it was";

  CloseWindow();
  EXPECT_EQ(ExitStatus(), 0) << Slurp(OutputFile());
}

TEST(EditorWithoutDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
  TempFolder folder;
  const std::string output = folder.Path().string() + ".out";
  const pid_t pid =
      Spawn({GRFEDIT_PROGRAM}, Environment({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}}),
            folder.Path().string(), output);
  EXPECT_EQ(WaitForExit(pid, ExitLimit), 1);
  const std::string text = Slurp(output);
  std::filesystem::remove(output);
  EXPECT_NE(text.find("display"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}   // namespace
