#include "common/terminal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/cp437.h"

namespace suite {
namespace {

// What a signal handler may touch: the pending signal and the terminal's
// original settings, for the second signal that cannot wait.
volatile sig_atomic_t g_pending_signal = 0;
struct termios g_original_termios;
volatile sig_atomic_t g_have_original = 0;

constexpr const char kShowCursorAndReset[] = "\x1b[0m\x1b[?25h\x1b[0 q";

void RestoreTerminalFromSignal() {
  if (g_have_original) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_original_termios);
  ssize_t ignored = ::write(STDOUT_FILENO, kShowCursorAndReset, sizeof kShowCursorAndReset - 1);
  (void)ignored;
}

void OnStopSignal(int signal) {
  if (g_pending_signal != 0) {
    RestoreTerminalFromSignal();
    ::_exit(128 + signal);
  }
  g_pending_signal = signal;
}

// Ctrl-C and Ctrl-\ are the keys that stop a program from the keyboard
// (Ctrl-Z stops it for a while); SIGTERM and SIGHUP come from outside.
constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
struct sigaction g_old_actions[kStopSignalCount];

// A lone Esc is told from the start of a sequence by this wait.
constexpr int kEscapeWaitMs = 50;
// Progress updates closer together than this are coalesced.
constexpr auto kUpdateInterval = std::chrono::milliseconds(40);
// How often a print loop's key check really looks at the terminal.
constexpr auto kPollInterval = std::chrono::milliseconds(15);

const int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that went away: nothing to tell
    done += static_cast<size_t>(n);
  }
}

TerminalMode::TerminalMode() {
  is_terminal_ = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &original_) == 0;
  if (is_terminal_) {
    g_original_termios = original_;
    g_have_original = 1;
  }
}

TerminalMode::~TerminalMode() { Leave(); }

void TerminalMode::Enter() {
  if (!is_terminal_ || raw_) return;
  struct termios raw = original_;
  // Keys one at a time, no echo, no flow control, CR kept as CR. ISIG stays
  // on, so that Ctrl-C still stops the program through its signal handler.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) raw_ = true;
}

void TerminalMode::Leave() {
  if (!raw_) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original_);
  raw_ = false;
}

std::string SgrForColour(unsigned char colour) {
  int fg = colour & 0x07;
  bool bright = (colour & 0x08) != 0;
  int bg = (colour >> 4) & 0x07;
  bool blink = (colour & 0x80) != 0;
  std::string sgr = "\x1b[0;" + std::to_string((bright ? 90 : 30) + kAnsiOrder[fg]) + ";" +
                    std::to_string(40 + kAnsiOrder[bg]);
  if (blink) sgr += ";5";
  return sgr + "m";
}

std::string ScreenPainter::Paint(Console& console, bool whole) {
  std::string out;
  if (console.repaint_generation() != generation_) whole = true;
  generation_ = console.repaint_generation();
  const ScreenCells& cells = console.cells();
  int colour = -1;
  int at_row = -1, at_col = -1;  // where the terminal's cursor stands
  bool first = first_;
  first_ = false;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      size_t i = static_cast<size_t>((row - 1) * kColumns + (col - 1));
      if (!whole && cells[i] == shown_[i]) continue;
      if (at_row != row || at_col != col) {
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
      }
      if (cells[i].colour != colour) {
        colour = cells[i].colour;
        out += SgrForColour(cells[i].colour);
      }
      AppendCp437AsUtf8(out, cells[i].ch);
      at_row = row;
      at_col = col + 1;
      // Writing the last column leaves the terminal's cursor in doubt.
      if (col == kColumns) at_row = -1;
    }
  }
  shown_ = cells;
  for (int b = console.TakeBells(); b > 0; --b) out += "\a";
  int row = console.row(), col = std::min(console.column(), kColumns);
  out += "\x1b[0m\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  if (first || console.cursor_shape() != shape_) {
    shape_ = console.cursor_shape();
    if (shape_ == CursorShape::kHidden) {
      out += "\x1b[?25l";
    } else {
      out += shape_ == CursorShape::kThin ? "\x1b[5 q" : "\x1b[1 q";
      out += "\x1b[?25h";
    }
  }
  return out;
}

TerminalDisplay::TerminalDisplay(TerminalMode& mode, int fd) : mode_(mode), fd_(fd) {}

void TerminalDisplay::Update(Console& console, bool urgent) {
  auto now = std::chrono::steady_clock::now();
  if (!urgent && now - last_update_ < kUpdateInterval) return;
  last_update_ = now;
  WriteAll(fd_, painter_.Paint(console, false));
}

void TerminalDisplay::Suspend() {
  WriteAll(fd_, kShowCursorAndReset);
  mode_.Leave();
}

void TerminalDisplay::Resume() { mode_.Enter(); }

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {}

bool TerminalKeyboard::ReadInput(int timeout_ms) {
  struct pollfd p = {fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, timeout_ms);
  if (ready < 0) return errno != EINTR;
  if (ready == 0) {
    if (decoder_.Pending()) decoder_.Timeout();
    return true;
  }
  unsigned char buf[256];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0) return errno != EINTR ? (ended_ = true) : false;
  if (n == 0) {
    ended_ = true;
    decoder_.Timeout();
    return true;
  }
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
  return true;
}

std::string TerminalKeyboard::Poll() {
  if (!decoder_.HasKey() && !ended_) {
    auto now = std::chrono::steady_clock::now();
    if (now - last_poll_ >= kPollInterval || decoder_.Pending()) {
      last_poll_ = now;
      ReadInput(decoder_.Pending() ? kEscapeWaitMs : 0);
    }
  }
  return decoder_.HasKey() ? decoder_.TakeKey() : "";
}

std::string TerminalKeyboard::Wait() {
  while (!decoder_.HasKey() && !ended_) {
    if (!ReadInput(decoder_.Pending() ? kEscapeWaitMs : -1)) return "";  // a signal
  }
  return decoder_.HasKey() ? decoder_.TakeKey() : "";
}

StopSignals::StopSignals(TerminalMode* /*mode*/) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns and sees the flag
  for (size_t i = 0; i < kStopSignalCount; ++i) ::sigaction(kStopSignals[i], &action, &g_old_actions[i]);
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < kStopSignalCount; ++i) ::sigaction(kStopSignals[i], &g_old_actions[i], nullptr);
}

int StopSignals::Pending() { return g_pending_signal; }

}  // namespace suite
