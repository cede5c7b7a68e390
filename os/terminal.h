// The Linux terminal under the console and the keyboard: raw mode entered
// and left in one place, the grid drawn with VT sequences, keys read and
// decoded, and the stop and job-control signals caught so that the terminal
// is always put back the way it was found, and taken up again after fg.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "common/console.h"
#include "common/devices.h"
#include "os/key_decoder.h"
#include "os/screen_painter.h"

namespace suite {

// Raw mode of the terminal on standard input. Entering and leaving are
// idempotent; the destructor leaves.
class TerminalMode {
 public:
  TerminalMode();
  ~TerminalMode();
  void Enter();
  void Leave();

 private:
  bool is_terminal_ = false;
  bool raw_ = false;
  struct termios original_ {};
};

// The terminal the screen is drawn on: standard output when it is one, the
// controlling terminal when only standard input is one (the output goes to a
// log through a pipe), else none.
class ScreenTerminal {
 public:
  ScreenTerminal();
  ~ScreenTerminal();
  ScreenTerminal(const ScreenTerminal&) = delete;
  ScreenTerminal& operator=(const ScreenTerminal&) = delete;
  int fd() const { return fd_; }
  bool is_standard_output() const { return fd_ == STDOUT_FILENO; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// Shows the console on the screen's terminal. Each update first takes up
// what the signals reported (stopped and continued, a new window size), so
// that the screen is repainted at the program's next refresh or key wait.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalMode& mode, int fd, TerminalKind kind);
  ~TerminalDisplay() override;
  void Update(Console& console, bool urgent) override;
  // Not while a child program has the terminal or the window is too small.
  bool ShowsScreen() override { return !handed_over_ && painter_.ShowsScreen(); }
  void Suspend() override;
  void Resume() override;
  // Gives the terminal back to the shell for good: normal colours and
  // cursor, the cursor below the screen. Nothing is drawn afterwards.
  void Leave();

 private:
  void Write(const std::string& bytes);

  TerminalMode& mode_;
  int fd_;
  TerminalKind kind_;
  ScreenPainter painter_;
  bool handed_over_ = false;  // a child program or the shell has the terminal
  std::chrono::steady_clock::time_point last_update_{};
};

class TerminalKeyboard : public Keyboard {
 public:
  // A byte on wake_fd (-1: none) ends a wait early, so that the program
  // sees a signal that arrived just before the wait began.
  explicit TerminalKeyboard(int fd, int wake_fd = -1);
  std::string Poll() override;
  std::string Wait() override;
  bool Ended() const override { return ended_ && !decoder_.HasKey(); }

 private:
  // Reads what is there; waits up to timeout_ms (-1: without end). False on
  // a signal.
  bool ReadInput(int timeout_ms);

  int fd_;
  int wake_fd_;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_poll_{};
};

// SIGINT, SIGQUIT, SIGTERM and SIGHUP set a flag that the program checks at its
// next key, record or printer step. A second signal, or one that arrives
// while nothing checks, puts the terminal back at once and ends the program.
class StopSignals : public Interrupts {
 public:
  explicit StopSignals(TerminalMode* mode);
  ~StopSignals() override;
  int Pending() override;
};

// The signals StopSignals catches, as a set to hold or wait for.
sigset_t StopSignalSet();

// Job control and window changes. Ctrl-Z (SIGTSTP) gives the terminal back in
// its normal mode, with the cursor below the screen, and stops the program;
// SIGCONT takes raw mode again and the next update repaints the screen whole.
// SIGWINCH has the next update read the window's size. Each of them, and the
// stop signals, also write a byte to a pipe that a key wait watches.
class JobControlSignals {
 public:
  JobControlSignals();
  ~JobControlSignals();
  JobControlSignals(const JobControlSignals&) = delete;
  JobControlSignals& operator=(const JobControlSignals&) = delete;
  int wake_fd() const;
};

// Writes all bytes to fd, retrying interrupted and partial writes.
void WriteAll(int fd, const std::string& bytes);

}  // namespace suite
