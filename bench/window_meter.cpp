// Measures a windowed program from outside, the same way for every program, on the
// X server named by DISPLAY:
//
//   window_meter first-frame PROGRAM [ARGS...]
//     starts PROGRAM and prints the milliseconds from just before the start to the
//     first time its window shows more than one colour (seen through X DAMAGE), then
//     ends it; after that, the CPU milliseconds it had used and its page faults.
//   window_meter measure PID
//     measures the running program PID through its window: CPU while idle for 10 s,
//     CPU and presents a second while the pointer moves 200 and 1000 times a second
//     (XTest), input to screen (a pointer jump to the next change of the window),
//     and peak resident memory. Prints one line of name=value pairs.
//
// CPU is taken from /proc/PID/schedstat (or /proc/PID/stat), as % of one core.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int DamageEventBase(Display* display) {
  int event = 0, error = 0;
  if (!XDamageQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "window_meter: the X server has no DAMAGE extension\n");
    std::exit(2);
  }
  return event;
}

// Waits up to `milliseconds` for events from the X server; true when some are queued.
bool WaitForEvents(Display* display, double milliseconds) {
  if (XPending(display)) return true;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  const long nanoseconds = std::max(0L, static_cast<long>(milliseconds * 1e6));
  const timespec wait{nanoseconds / 1000000000L, nanoseconds % 1000000000L};
  ppoll(&fd, 1, &wait, nullptr);
  return XPending(display) > 0;
}

bool ShowsMoreThanOneColour(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  bool varied = false;
  const unsigned long first = XGetPixel(image, 0, 0);
  for (int y = 0; y < attributes.height && !varied; y += 3)
    for (int x = 0; x < attributes.width && !varied; x += 3) varied = XGetPixel(image, x, y) != first;
  XDestroyImage(image);
  return varied;
}

int FirstFrame(char** program) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XSetErrorHandler(IgnoreErrors);
  const int damageEvent = DamageEventBase(display);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execvp(program[0], program);
    _exit(127);
  }
  double shown = -1;
  const auto limit = start + std::chrono::seconds(10);
  while (shown < 0 && Clock::now() < limit) {
    if (!WaitForEvents(display, 100)) continue;
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
      XFlush(display);
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto when = Clock::now();
      const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
      XDamageSubtract(display, damage->damage, None, None);
      if (ShowsMoreThanOneColour(display, damage->drawable)) shown = MillisecondsBetween(start, when);
    }
  }
  kill(pid, SIGKILL);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  XCloseDisplay(display);
  if (shown < 0) {
    std::fprintf(stderr, "window_meter: %s showed nothing within 10 s\n", program[0]);
    return 1;
  }
  // Then the CPU time the program had used by then, and its page faults.
  const double cpu =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf("%.1f %.1f %ld\n", shown, cpu, usage.ru_minflt + usage.ru_majflt);
  return 0;
}

// --- A running program -------------------------------------------------------------

// CPU time the process has used in nanoseconds, from the scheduler's own count
// (/proc/PID/schedstat), which unlike the tick-sampled counts of /proc/PID/stat does
// not miss a process that runs briefly and often.
long long CpuNanoseconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  long long run = -1;
  if (file >> run) return run;
  return -1;
}

long CpuTicks(pid_t pid);

// CPU seconds the process has used.
double CpuSeconds(pid_t pid) {
  const long long nanoseconds = CpuNanoseconds(pid);
  if (nanoseconds >= 0) return static_cast<double>(nanoseconds) / 1e9;
  return static_cast<double>(CpuTicks(pid)) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long CpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields after it follow the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

double PeakMegabytes(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

Window FindWindowOf(Display* display, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

struct Meter {
  Display* X = nullptr;
  pid_t Pid = 0;
  Window Target = 0;
  int DamageEvent = 0;
  Damage Watch = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;   // the window on the root window

  // Takes the damage reports that are queued; returns when each arrived.
  void TakeDamage(std::vector<Clock::time_point>* arrivals) {
    while (XPending(X)) {
      XEvent event;
      XNextEvent(X, &event);
      if (event.type != DamageEvent + XDamageNotify) continue;
      if (arrivals) arrivals->push_back(Clock::now());
      XDamageSubtract(X, Watch, None, None);
    }
    XFlush(X);
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(X, -1, Left + x, Top + y, CurrentTime);
    XFlush(X);
  }

  // A point on a slow diagonal through the middle of the window.
  void MoveAlongThePath(long step) {
    const int spanX = Width / 2, spanY = Height / 2;
    const long phase = step % (2 * spanX);
    const int along = static_cast<int>(phase < spanX ? phase : 2 * spanX - phase);
    MovePointer(Width / 4 + along, Height / 4 + along * spanY / spanX);
  }

  double CpuPercent(double used, double seconds) const { return 100.0 * used / seconds; }

  // CPU while the pointer moves `rate` times a second for `seconds`, and presents a
  // second (damage reports closer than a millisecond belong to one present).
  void Motion(int rate, double seconds, double* cpu, double* presents) {
    TakeDamage(nullptr);
    const double before = CpuSeconds(Pid);
    const auto start = Clock::now();
    const auto period = std::chrono::nanoseconds(1000000000L / rate);
    const long moves = static_cast<long>(rate * seconds);
    std::vector<Clock::time_point> arrivals;
    for (long i = 0; i < moves; ++i) {
      const auto due = start + i * period;
      while (Clock::now() < due) {
        if (WaitForEvents(X, MillisecondsBetween(Clock::now(), due))) TakeDamage(&arrivals);
      }
      MoveAlongThePath(i);
      TakeDamage(&arrivals);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    *cpu = CpuPercent(CpuSeconds(Pid) - before, elapsed);
    int count = 0;
    for (size_t i = 0; i < arrivals.size(); ++i)
      count += i == 0 || MillisecondsBetween(arrivals[i - 1], arrivals[i]) >= 1.0;
    *presents = count / elapsed;
  }

  // From a pointer jump to the next change of the window: median and worst of 41.
  void InputToScreen(double* median, double* worst) {
    std::vector<double> delays;
    for (int i = 0; i < 41; ++i) {
      // Spread over the refresh period: waits of 20..36 ms between jumps.
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + (i * 7) % 17));
      TakeDamage(nullptr);
      const auto sent = Clock::now();
      MovePointer(i % 2 ? Width / 3 : Width / 2, i % 2 ? Height / 3 : Height / 2);
      bool seen = false;
      while (!seen && MillisecondsBetween(sent, Clock::now()) < 500) {
        if (!WaitForEvents(X, 10)) continue;
        std::vector<Clock::time_point> arrivals;
        TakeDamage(&arrivals);
        if (!arrivals.empty()) {
          delays.push_back(MillisecondsBetween(sent, arrivals.front()));
          seen = true;
        }
      }
      if (!seen) delays.push_back(500);
    }
    std::sort(delays.begin(), delays.end());
    *median = delays[delays.size() / 2];
    *worst = delays.back();
  }
};

int Measure(pid_t pid) {
  Meter meter;
  meter.X = XOpenDisplay(nullptr);
  if (!meter.X) return 2;
  XSetErrorHandler(IgnoreErrors);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(meter.X, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "window_meter: the X server has no XTEST extension\n");
    return 2;
  }
  meter.DamageEvent = DamageEventBase(meter.X);
  meter.Pid = pid;
  for (int i = 0; i < 100 && !meter.Target; ++i) {
    meter.Target = FindWindowOf(meter.X, pid);
    if (!meter.Target) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!meter.Target) {
    std::fprintf(stderr, "window_meter: no window of process %d\n", pid);
    return 1;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(meter.X, meter.Target, &attributes);
  Window child = 0;
  XTranslateCoordinates(meter.X, meter.Target, DefaultRootWindow(meter.X), 0, 0, &meter.Left, &meter.Top, &child);
  meter.Width = attributes.width;
  meter.Height = attributes.height;
  meter.Watch = XDamageCreate(meter.X, meter.Target, XDamageReportNonEmpty);
  meter.MovePointer(meter.Width / 2, meter.Height / 2);

  // Idle: the pointer rests in the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  meter.TakeDamage(nullptr);
  const double before = CpuSeconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double idle =
      meter.CpuPercent(CpuSeconds(pid) - before, std::chrono::duration<double>(Clock::now() - start).count());

  double cpu200 = 0, presents200 = 0, cpu1000 = 0, presents1000 = 0, median = 0, worst = 0;
  meter.Motion(200, 5, &cpu200, &presents200);
  meter.Motion(1000, 5, &cpu1000, &presents1000);
  meter.InputToScreen(&median, &worst);
  std::printf(
      "idle=%.2f cpu200=%.2f presents200=%.0f cpu1000=%.2f presents1000=%.0f latency=%.1f latency_max=%.1f "
      "rss=%.1f\n",
      idle, cpu200, presents200, cpu1000, presents1000, median, worst, PeakMegabytes(pid));
  XCloseDisplay(meter.X);
  return 0;
}

}   // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "first-frame") == 0) return FirstFrame(argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "measure") == 0) return Measure(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: window_meter first-frame PROGRAM [ARGS...] | measure PID\n");
  return 2;
}
