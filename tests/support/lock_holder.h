// Another process holding a file, as a point of sale, an inventory program
// or a Samba share holds it: a child process that takes a lock of one kind
// on the file and keeps it until it is let go.
#pragma once

#include <sys/types.h>

#include <string>

namespace suite::testing {

enum class LockKind {
  kPosix,  // fcntl F_SETLK, a record lock of the process (what Samba sets)
  kOfd,    // fcntl F_OFD_SETLK, a lock of the open file description
  kFlock,  // flock
};

const char* LockKindName(LockKind kind);

class LockHolder {
 public:
  // Returns once the child holds the lock (or has failed to: held() is
  // false). The child's name is "lockholder", as /proc/PID/comm gives it.
  LockHolder(const std::string& path, LockKind kind, bool exclusive);
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }
  // The child ends, and its lock with it.
  void Release();

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace suite::testing
