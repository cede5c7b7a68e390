#include "os/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace suite {
namespace {

// What a signal handler may touch: the pending signal, the terminal's
// original and raw settings, the screen's terminal and the bytes that leave
// it, and the pipe that wakes a key wait.
volatile sig_atomic_t g_pending_signal = 0;
struct termios g_original_termios;
struct termios g_raw_termios;
volatile sig_atomic_t g_have_original = 0;
volatile sig_atomic_t g_raw = 0;         // the program holds the terminal in raw mode
volatile sig_atomic_t g_screen_fd = -1;  // the screen's terminal while the program draws on it
char g_leave_bytes[64];
volatile sig_atomic_t g_leave_size = 0;
volatile sig_atomic_t g_continued = 0;   // stopped and continued since the last update
volatile sig_atomic_t g_resized = 0;     // the window changed since the last update
int g_wake_pipe[2] = {-1, -1};

void WakeKeyWait() {
  if (g_wake_pipe[1] < 0) return;
  ssize_t ignored = ::write(g_wake_pipe[1], "", 1);
  (void)ignored;
}

void RestoreTerminalFromSignal() {
  if (g_raw && g_have_original) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_original_termios);
  if (g_screen_fd >= 0) {
    ssize_t ignored = ::write(g_screen_fd, g_leave_bytes, static_cast<size_t>(g_leave_size));
    (void)ignored;
  }
}

void OnStopSignal(int signal) {
  if (g_pending_signal != 0) {
    RestoreTerminalFromSignal();
    ::_exit(128 + signal);
  }
  g_pending_signal = signal;
  int saved_errno = errno;
  WakeKeyWait();
  errno = saved_errno;
}

void CatchJobSignal(int signal, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Reads and writes of files go on by themselves; a key wait is woken by
  // the pipe.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, old);
}

void OnTerminalStop(int) {
  int saved_errno = errno;
  RestoreTerminalFromSignal();
  // Stop as the default action would, then catch the next Ctrl-Z again.
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // Here the program has been continued.
  CatchJobSignal(SIGTSTP, OnTerminalStop, nullptr);
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (g_raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_termios);
  g_continued = 1;
  WakeKeyWait();
  errno = saved_errno;
}

void OnWindowChange(int) {
  int saved_errno = errno;
  g_resized = 1;
  WakeKeyWait();
  errno = saved_errno;
}

// Ctrl-C and Ctrl-\ are the keys that stop a program from the keyboard
// (Ctrl-Z stops it for a while); SIGTERM and SIGHUP come from outside.
constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
struct sigaction g_old_actions[kStopSignalCount];
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_old_job_actions[3];

// Ctrl-Z and SIGCONT stay out while the terminal's mode changes or a frame is
// being written, so that a stop never cuts a sequence in two.
class JobSignalsHeld {
 public:
  JobSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~JobSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

bool TakeFlag(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

// A lone Esc is told from the start of a sequence by this wait.
constexpr int kEscapeWaitMs = 50;
// Progress updates closer together than this are coalesced.
constexpr auto kUpdateInterval = std::chrono::milliseconds(40);
// How often a print loop's key check really looks at the terminal.
constexpr auto kPollInterval = std::chrono::milliseconds(15);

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
  JobSignalsHeld held;
  struct termios raw = original_;
  // Keys one at a time, no echo, no flow control, CR kept as CR. ISIG stays
  // on, so that Ctrl-C still stops the program through its signal handler.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW, never a flush: keys typed ahead while the program started or
  // a child program ran are still there to be read.
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    raw_ = true;
    g_raw_termios = raw;
    g_raw = 1;
  }
}

void TerminalMode::Leave() {
  if (!raw_) return;
  JobSignalsHeld held;
  g_raw = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &original_);
  raw_ = false;
}

ScreenTerminal::ScreenTerminal() {
  if (::isatty(STDOUT_FILENO)) {
    fd_ = STDOUT_FILENO;
  } else if (::isatty(STDIN_FILENO)) {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    owned_ = fd_ >= 0;
  }
}

ScreenTerminal::~ScreenTerminal() {
  if (owned_) ::close(fd_);
}

namespace {

// The window's size; 0 by 0 when the terminal does not tell.
void ReadWindowSize(int fd, ScreenPainter& painter) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
  painter.SetWindowSize(size.ws_row, size.ws_col);
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalMode& mode, int fd, TerminalKind kind)
    : mode_(mode), fd_(fd), kind_(kind), painter_(kind) {
  std::string leave = LeaveSequence(kind);
  size_t size = std::min(leave.size(), sizeof g_leave_bytes);
  std::copy(leave.begin(), leave.begin() + static_cast<long>(size), g_leave_bytes);
  g_leave_size = static_cast<sig_atomic_t>(size);
  ReadWindowSize(fd_, painter_);
}

// A signal must not write to the terminal once its descriptor may be closed.
TerminalDisplay::~TerminalDisplay() { g_screen_fd = -1; }

void TerminalDisplay::Write(const std::string& bytes) {
  if (bytes.empty()) return;
  JobSignalsHeld held;
  WriteAll(fd_, bytes);
  if (painter_.painted()) g_screen_fd = fd_;
}

void TerminalDisplay::Update(Console& console, bool urgent) {
  if (handed_over_) return;
  if (TakeFlag(g_resized)) ReadWindowSize(fd_, painter_);
  if (TakeFlag(g_continued)) painter_.StartAfresh();
  auto now = std::chrono::steady_clock::now();
  if (!urgent && !painter_.RepaintPending() && now - last_update_ < kUpdateInterval) return;
  last_update_ = now;
  Write(painter_.Paint(console));
}

void TerminalDisplay::Suspend() {
  if (handed_over_) return;
  {
    JobSignalsHeld held;
    g_screen_fd = -1;  // the child program draws now
    WriteAll(fd_, ResetSequence(kind_));
  }
  mode_.Leave();
  handed_over_ = true;
}

void TerminalDisplay::Resume() {
  if (!handed_over_) return;
  mode_.Enter();
  // Whatever the child wrote goes up into the history; the cursor shape is
  // sent again with the next paint.
  painter_.StartAfresh();
  handed_over_ = false;
}

void TerminalDisplay::Leave() {
  if (handed_over_) return;
  JobSignalsHeld held;
  g_screen_fd = -1;
  if (painter_.painted()) WriteAll(fd_, LeaveSequence(kind_));
  handed_over_ = true;
}

TerminalKeyboard::TerminalKeyboard(int fd, int wake_fd) : fd_(fd), wake_fd_(wake_fd) {}

bool TerminalKeyboard::ReadInput(int timeout_ms) {
  struct pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int ready = ::poll(p, wake_fd_ >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0) return errno != EINTR;
  bool woken = wake_fd_ >= 0 && (p[1].revents & POLLIN) != 0;
  if (woken) {
    char drain[64];  // one read: the wakes pending, and no wait for more
    ssize_t ignored = ::read(wake_fd_, drain, sizeof drain);
    (void)ignored;
  }
  if (p[0].revents == 0) {
    if (!woken && decoder_.Pending()) decoder_.Timeout();
    return !woken;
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
  return !woken;
}

std::string TerminalKeyboard::Poll() {
  if (!decoder_.HasKey() && !ended_) {
    auto now = std::chrono::steady_clock::now();
    if (now - last_poll_ >= kPollInterval || decoder_.Pending()) {
      last_poll_ = now;
      ReadInput(decoder_.Pending() ? kEscapeWaitMs : 0);
    }
  }
  // No key, as nearly every time a print loop asks: an empty text made
  // without reading a literal.
  return decoder_.HasKey() ? decoder_.TakeKey() : std::string();
}

std::string TerminalKeyboard::Wait() {
  while (!decoder_.HasKey() && !ended_) {
    if (!ReadInput(decoder_.Pending() ? kEscapeWaitMs : -1)) break;  // a signal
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

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

JobControlSignals::JobControlSignals() {
  if (::pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_wake_pipe[0] = g_wake_pipe[1] = -1;
  void (*handlers[3])(int) = {OnTerminalStop, OnContinue, OnWindowChange};
  for (size_t i = 0; i < 3; ++i) {
    ::sigaction(kJobSignals[i], nullptr, &g_old_job_actions[i]);
    // A program started with Ctrl-Z ignored (as a job of a shell without
    // job control) keeps ignoring it.
    if (kJobSignals[i] == SIGTSTP && g_old_job_actions[i].sa_handler == SIG_IGN) continue;
    CatchJobSignal(kJobSignals[i], handlers[i], nullptr);
  }
}

JobControlSignals::~JobControlSignals() {
  for (size_t i = 0; i < 3; ++i) ::sigaction(kJobSignals[i], &g_old_job_actions[i], nullptr);
  g_screen_fd = -1;
  int read_end = g_wake_pipe[0], write_end = g_wake_pipe[1];
  g_wake_pipe[0] = g_wake_pipe[1] = -1;
  if (read_end >= 0) ::close(read_end);
  if (write_end >= 0) ::close(write_end);
}

int JobControlSignals::wake_fd() const { return g_wake_pipe[0]; }

}  // namespace suite
