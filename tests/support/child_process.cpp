/*
 * Runs helper programs for tests through fork and exec. Environment builds a variable list for
 * Spawn, whose process id goes to WaitForExit; StartXvfb calls Spawn itself and reads the display
 * number back through a pipe. The server is left running, so ending it by its Pid falls to the
 * caller.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// With LANG=de and HOME=/root set, the changes {LANG, "C"} and {HOME, ""} drop both old entries
// and append only LANG=C.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& c : changes) changed = changed || c.first == name;
    if (!changed) env.push_back(entry);
  }
  for (const auto& c : changes)
    if (!c.second.empty()) env.push_back(c.first + "=" + c.second);
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
            const std::string& outputFile, int keepFd) {
  // These pointers borrow the strings of args and env, and both arrays need a closing null for
  // exec.
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A child that cannot enter the folder or start the program ends with status 127, which
    // WaitForExit returns like any other.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(outputFile.empty() ? "/dev/null" : outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    // Set before execvp, so the program is looked up on the PATH of the new environment.
    if (!env.empty()) environ = envp.data();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise stay as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Xvfb writes the display number it took to the descriptor given by -displayfd.
XvfbServer StartXvfb(const std::string& program, Clock::duration limit) {
  XvfbServer server;
  int fds[2];
  if (pipe(fds) != 0) return server;
  server.Pid =
      Spawn({program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, "",
            "", fds[1]);
  // With the parent's write end closed, a server that dies early ends the pipe, and read returns 0
  // instead of the loop running to its deadline.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline && poll(&p, 1, 100) >= 0) {
    char c = 0;
    if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) server.Name = ":" + number;
  return server;
}
