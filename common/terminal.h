// The Linux terminal under the console and the keyboard: raw mode entered
// and left in one place, the grid drawn with VT sequences, keys read and
// decoded, and the stop signals caught so that the terminal is always put
// back the way it was found.
#pragma once

#include <chrono>
#include <string>
#include <termios.h>

#include "common/console.h"
#include "common/devices.h"
#include "common/key_decoder.h"

namespace suite {

// Raw mode of the terminal on standard input. Entering and leaving are
// idempotent; the destructor leaves.
class TerminalMode {
 public:
  TerminalMode();
  ~TerminalMode();
  void Enter();
  void Leave();
  bool is_terminal() const { return is_terminal_; }

 private:
  bool is_terminal_ = false;
  bool raw_ = false;
  struct termios original_ {};
};

// The VT sequences that bring a terminal from one grid to the next: only
// changed cells, colours sent only when they change, CP437 as UTF-8.
class ScreenPainter {
 public:
  // Everything the terminal needs to show `console`; repaints whole when
  // `whole` or after the console's grid was replaced.
  std::string Paint(Console& console, bool whole);

 private:
  ScreenCells shown_{};
  unsigned generation_ = 0;
  bool first_ = true;
  CursorShape shape_ = CursorShape::kThin;
};

// Colour byte as an SGR sequence: DOS colour order mapped onto ANSI.
std::string SgrForColour(unsigned char colour);

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalMode& mode, int fd);
  void Update(Console& console, bool urgent) override;
  void Suspend() override;
  void Resume() override;

 private:
  TerminalMode& mode_;
  int fd_;
  ScreenPainter painter_;
  std::chrono::steady_clock::time_point last_update_{};
};

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd);
  std::string Poll() override;
  std::string Wait() override;
  bool Ended() const override { return ended_ && !decoder_.HasKey(); }

 private:
  // Reads what is there; waits up to timeout_ms (-1: without end). False on
  // a signal.
  bool ReadInput(int timeout_ms);

  int fd_;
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

// Writes all bytes to fd, retrying interrupted and partial writes.
void WriteAll(int fd, const std::string& bytes);

}  // namespace suite
