// Programs started by the tests that drive a real window: a child process with its
// output in a file, waiting for it with a limit, and a private X server (Xvfb).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// This process's environment with some names set to new values, or removed when the
// value is empty.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& changes);

// Starts `args` (the program found on PATH when not a path) in `folder` (or here),
// with `env` (or this process's environment when empty), its standard input empty and
// its output in `outputFile` (or nowhere); of this process's descriptors only `keepFd`
// is passed on.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
            const std::string& folder = "", const std::string& outputFile = "", int keepFd = -1);

// The exit status of the process, or -1 when it died of a signal or had to be killed
// when `limit` was up.
int WaitForExit(pid_t pid, std::chrono::steady_clock::duration limit);

// The whole of a file's bytes ("" when it cannot be read).
std::string Slurp(const std::filesystem::path& file);

// A private X server, 1280x1024 in true colour, on the first free display number.
struct XvfbServer {
  pid_t Pid = -1;
  std::string Name;   // ":N", or empty when it did not start in time
};
XvfbServer StartXvfb(const std::string& program, std::chrono::steady_clock::duration limit);
