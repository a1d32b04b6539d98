// The programs' command lines against hostile input: names with terminal control
// bytes, a pipe where a sprite file should be, and scripts far longer than any a
// person writes. Each run has a time limit: a program that waits is a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

struct ProgramRun {
  int Status = -1;        // exit status; -1 when it had to be killed
  std::string Err;        // its stderr
  long MaxMemoryKb = 0;   // its largest resident size
};

// Runs `arguments` (the program first) in `folder`, its stdout discarded, and kills
// it after `seconds`.
ProgramRun RunProgramIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                        int seconds = 20, const char* asanOptions = nullptr) {
  const std::string errFile = folder.string() + ".err";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    if (err < 0 || null < 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    // No window can open: the arguments are all that is looked at.
    ::setenv("DISPLAY", "", 1);
    ::setenv("WAYLAND_DISPLAY", "", 1);
    if (asanOptions) ::setenv("ASAN_OPTIONS", asanOptions, 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ProgramRun run;
  int status = 0;
  struct rusage usage {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pid_t ended = 0;
  while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::wait4(child, &status, 0, &usage);
    ADD_FAILURE() << arguments[0] << " still running after " << seconds << " s";
  } else if (WIFEXITED(status)) {
    run.Status = WEXITSTATUS(status);
  }
  run.MaxMemoryKb = usage.ru_maxrss;
  run.Err = e2e::ReadText(errFile);
  std::filesystem::remove(errFile);
  return run;
}

// The programs whose command lines are checked: the runner, and the window where
// it was built.
std::vector<std::string> Programs() {
  std::vector<std::string> programs{GRFEDIT_SCRIPT};
#ifdef GRFEDIT_PROGRAM
  programs.push_back(GRFEDIT_PROGRAM);
#endif
  return programs;
}

// The arguments that come before the start path: the runner's script.
std::vector<std::string> Start(const std::string& program, const std::filesystem::path& folder) {
  if (program != GRFEDIT_SCRIPT) return {program};
  { std::ofstream(folder / "s.txt") << "title\n"; }
  return {program, "s.txt"};
}

TEST(HostileArguments, ControlBytesInArgumentErrorsAreShownEscaped) {
  e2e::TempFolder dir;
  const std::string red = "\x1b[31mRED";
  struct Case {
    std::string Argument;
    std::string Shown;
  } cases[] = {
      {"--" + red, "--\\x1b[31mRED"},       // an unknown option
      {red + ".GRF", "\\x1b[31mRED.GRF"},   // a start path that is not there
      {"bell\x07.grf", "bell\\x07.grf"},
  };
  for (const std::string& program : Programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(program + " " + c.Shown);
      std::vector<std::string> arguments = Start(program, dir.Path());
      arguments.push_back(c.Argument);
      const ProgramRun run = RunProgramIn(dir.Path(), arguments);
      EXPECT_EQ(run.Status, 2) << run.Err;
      EXPECT_NE(run.Err.find(c.Shown), std::string::npos) << run.Err;
      for (char ch : run.Err) ASSERT_FALSE(ch == '\x1b' || ch == '\x07') << "raw control byte in: " << run.Err;
    }
  }
}

TEST(HostileArguments, APipeAsTheStartFileIsRefusedAtOnce) {
  e2e::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "X.GRF").c_str(), 0600), 0);
  for (const std::string& program : Programs()) {
    SCOPED_TRACE(program);
    std::vector<std::string> arguments = Start(program, dir.Path());
    arguments.push_back("X.GRF");
    const ProgramRun run = RunProgramIn(dir.Path(), arguments, 10);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_NE(run.Err.find("X.GRF: cannot be read: is a pipe"), std::string::npos) << run.Err;
  }
}

TEST(HostileArguments, AScriptTakesTheSameMemoryWhateverItsLength) {
  e2e::TempFolder dir;
  auto script = [&](const std::string& name, int lines) {
    std::ofstream out(dir / name);
    for (int i = 0; i < lines; ++i) out << "mouse 1 1\n";
  };
  script("short.txt", 10000);
  script("long.txt", 250000);   // 2.5 MB
  // The checked build's allocator keeps freed memory aside unless told not to.
  const char* asan = "detect_leaks=0:quarantine_size_mb=0";
  const ProgramRun shortRun = RunProgramIn(dir.Path(), {GRFEDIT_SCRIPT, "short.txt"}, 60, asan);
  const ProgramRun longRun = RunProgramIn(dir.Path(), {GRFEDIT_SCRIPT, "long.txt"}, 120, asan);
  ASSERT_EQ(shortRun.Status, 0) << shortRun.Err;
  ASSERT_EQ(longRun.Status, 0) << longRun.Err;
  // Held whole, its 250000 lines would take some 50 MB more.
  EXPECT_LT(longRun.MaxMemoryKb - shortRun.MaxMemoryKb, 16 * 1024)
      << shortRun.MaxMemoryKb << " KB for 10000 lines, " << longRun.MaxMemoryKb << " KB for 250000";
}

}   // namespace
