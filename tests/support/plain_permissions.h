#pragma once
// While a PlainPermissions lives, this thread's file permission checks apply to
// root as to any other user: a read-only file refuses to be opened for writing.
// Tests of read-only files use it, since they often run as root. Active() is false
// where the capabilities cannot be changed (and then nothing changes).

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

class PlainPermissions {
 public:
  PlainPermissions() {
    if (::syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    Changed = ::syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~PlainPermissions() {
    if (Changed) ::syscall(SYS_capset, &Header, Saved);
  }
  PlainPermissions(const PlainPermissions&) = delete;
  PlainPermissions& operator=(const PlainPermissions&) = delete;

  // True when `name` now refuses to be opened for writing.
  static bool RefusesWriting(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved[2] = {};
  bool Changed = false;
};
