// How long a page waits for a file another process holds: a report run
// holds its work files locked while it writes them, and the error handler
// waits for such a file in pauses of the sleeper, asking the interrupts
// between them whether to stop. A page waits a few seconds, not for ever:
// past kLockPatienceMs it "stops" as if on SIGALRM, and the site answers
// 503, to be tried again.
#pragma once

#include <csignal>

#include "common/devices.h"

namespace talweb {

constexpr int kLockPatienceMs = 3000;

class LockPatience : public suite::Sleeper, public suite::Interrupts {
 public:
  explicit LockPatience(suite::Sleeper& sleeper) : sleeper_(sleeper) {}
  void SleepMilliseconds(int ms) override {
    slept_ += ms;
    sleeper_.SleepMilliseconds(ms);
  }
  int Pending() override { return slept_ > kLockPatienceMs ? SIGALRM : 0; }
  bool ran_out() const { return slept_ > kLockPatienceMs; }

 private:
  suite::Sleeper& sleeper_;
  int slept_ = 0;
};

}  // namespace talweb
