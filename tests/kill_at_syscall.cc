// Runs a program and kills it with SIGKILL as it enters its n-th system
// call, for the crash sweep: a crash at an exact point of a run, the same
// point every time. With n = 0 the program runs to its end and the number
// of system calls it made is written to standard error; with n < 0 it is
// never stopped. With --signal the program is sent that signal there
// instead (--signal 15, a SIGTERM) and left to end as it ends on it.
//
//   kill_at_syscall [--signal SIGNAL] N PROGRAM [ARGUMENT...]
//
// The exit status is the program's, 128 + the signal that ended it, or 125
// when it could not be traced.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  int signal_sent = SIGKILL;
  if (argc > 2 && std::strcmp(argv[1], "--signal") == 0) {
    signal_sent = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc < 3 || signal_sent <= 0) {
    std::fprintf(stderr, "usage: kill_at_syscall [--signal SIGNAL] N PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  long target = std::atol(argv[1]);
  pid_t pid = ::fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::raise(SIGSTOP);
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) return 125;
  // Stops at system calls are told from signals by bit 0x80; the traced
  // program dies with this tracer.
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
  long calls = 0;
  bool entering = true;
  int pass_signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_signal))) != 0)
      return 125;
    pass_signal = 0;
    if (::waitpid(pid, &status, 0) < 0) return 125;
    if (WIFEXITED(status)) break;
    if (WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      if (entering && ++calls == target) {
        ::kill(pid, signal_sent);
        if (signal_sent == SIGKILL) {
          ::waitpid(pid, &status, 0);
          break;
        }
      }
      entering = !entering;
    } else if (stop != SIGTRAP && stop != SIGSTOP) {
      pass_signal = stop;  // the program's own signals reach it
    }
  }
  if (target == 0) std::fprintf(stderr, "%ld\n", calls);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 125;
}
