// Other programs started on Linux for the command interpreter: spawned
// directly (never through a shell) in their folder, with every signal put
// back to its default and none held, and waited for without polling.
#pragma once

#include <sys/types.h>

#include "common/devices.h"

namespace suite {

class PosixProcessRunner : public ProcessRunner {
 public:
  // `stop` reports the stop signals (those of StopSignalSet) that arrive;
  // one that arrives while a program runs is passed on to it.
  explicit PosixProcessRunner(Interrupts* stop) : stop_(stop) {}
  ProgramOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) override;

 private:
  ProgramOutcome WaitFor(pid_t pid);
  // Sleeps until the program has ended (its pidfd is readable), passing on
  // each stop signal that wakes it.
  void SleepUntilEnded(pid_t pid, int pidfd);
  void PassOnStop(pid_t pid);

  Interrupts* stop_;
  bool passed_on_ = false;
};

}  // namespace suite
