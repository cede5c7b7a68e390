#include "os/process_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "os/terminal.h"

namespace suite {
namespace {

// While a program runs, its end must stay to be waited for: a SIGCHLD that
// the suite was started with ignored (or with SA_NOCLDWAIT) would have the
// kernel reap the program and take its status away.
class ChildStatusKept {
 public:
  ChildStatusKept() {
    ::sigaction(SIGCHLD, nullptr, &old_);
    changed_ = old_.sa_handler == SIG_IGN || (old_.sa_flags & SA_NOCLDWAIT) != 0;
    if (!changed_) return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGCHLD, &standard, nullptr);
  }
  ~ChildStatusKept() {
    if (changed_) ::sigaction(SIGCHLD, &old_, nullptr);
  }
  ChildStatusKept(const ChildStatusKept&) = delete;
  ChildStatusKept& operator=(const ChildStatusKept&) = delete;

 private:
  struct sigaction old_ {};
  bool changed_ = false;
};

// Spawns the program in folder. Every signal is held across the start, and
// the child has every one put back to its default and none held before it
// runs the program: a stop signal that comes at once ends the child, never
// this program's handler in it, and an ignored SIGPIPE is not inherited.
int Start(char* const argv[], const std::string& folder, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  int err = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  sigset_t none, every;
  sigemptyset(&none);
  sigfillset(&every);
  sigdelset(&every, SIGKILL);
  sigdelset(&every, SIGSTOP);
  if (err == 0) err = ::posix_spawnattr_setsigmask(&attributes, &none);
  if (err == 0) err = ::posix_spawnattr_setsigdefault(&attributes, &every);
  if (err == 0) err = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (err == 0) {
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &before);
    err = ::posix_spawn(pid, argv[0], &actions, &attributes, argv, environ);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return err;
}

// A descriptor that becomes readable when the process ends; -1 on a kernel
// without pidfds.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

ProgramOutcome OutcomeOf(int status) {
  ProgramOutcome outcome;
  if (WIFEXITED(status)) {
    outcome.end = ProgramOutcome::kExited;
    outcome.status = WEXITSTATUS(status);
  } else {
    outcome.end = ProgramOutcome::kSignalled;
    outcome.status = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return outcome;
}

}  // namespace

ProgramOutcome PosixProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& folder) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ChildStatusKept kept;
  pid_t pid = -1;
  if (int err = Start(argv.data(), folder, &pid)) {
    ProgramOutcome not_started;
    not_started.system_error = err;
    return not_started;
  }
  return WaitFor(pid);
}

void PosixProcessRunner::PassOnStop(pid_t pid) {
  int signal = stop_ != nullptr ? stop_->Pending() : 0;
  // A stop signal sent to this program alone reaches the child too, so that
  // one signal ends both; once is enough.
  if (signal != 0 && !passed_on_) passed_on_ = ::kill(pid, signal) == 0;
}

void PosixProcessRunner::SleepUntilEnded(pid_t pid, int pidfd) {
  // The stop signals are held between the look at the pending signal and
  // the sleep, and ppoll lets them in only while it sleeps: one that comes
  // in between wakes the sleep at once instead of going unseen.
  sigset_t stops = StopSignalSet(), before;
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  for (;;) {
    PassOnStop(pid);
    struct pollfd ended = {pidfd, POLLIN, 0};
    int ready = ::ppoll(&ended, 1, nullptr, &before);
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;  // a failed sleep: waitpid waits
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

ProgramOutcome PosixProcessRunner::WaitFor(pid_t pid) {
  passed_on_ = false;
  int pidfd = OpenPidFd(pid);
  if (pidfd >= 0) {
    SleepUntilEnded(pid, pidfd);
    ::close(pidfd);
  }
  // The program has ended. Without a pidfd this wait is the sleep: a stop
  // signal cuts it short, as the stop signal handlers restart no call.
  for (;;) {
    int status = 0;
    pid_t ended = ::waitpid(pid, &status, 0);
    if (ended == pid) return OutcomeOf(status);
    if (ended < 0 && errno == EINTR) {
      PassOnStop(pid);
      continue;
    }
    ProgramOutcome not_waited;
    not_waited.end = ProgramOutcome::kNotWaited;
    not_waited.system_error = ended < 0 ? errno : ECHILD;
    return not_waited;
  }
}

}  // namespace suite
