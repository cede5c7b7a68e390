#include "os/posix_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/cp437.h"
#include "common/error_codes.h"
#include "os/posix_file_system.h"
#include "os/terminal.h"

namespace suite {

namespace {

// SIGPIPE is caught by a handler that does nothing rather than ignored, so
// that the programs started through the command interpreter get the usual
// default back when they start.
void OnBrokenPipe(int) {}

// A pipe or a terminal that holds a page it has not taken is looked at this
// often: neither can tell when its reader took some.
constexpr int kTakenPollMilliseconds = 20;

std::string Seconds(int ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", ms / 1000.0);
  return buf;
}

// "LPT1", or "LPT1 (/dev/usb/lp0)" when LPT1 is a link, so that a message
// names the device the operator has to look at.
std::string PrinterName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  char target[4096];
  ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0) name += " (" + std::string(target, static_cast<size_t>(n)) + ")";
  return name;
}

}  // namespace

LptPrinter::LptPrinter(std::string working_directory, int timeout_ms)
    : working_directory_(std::move(working_directory)), timeout_ms_(timeout_ms) {
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &action, &old_pipe_action_);
}

LptPrinter::~LptPrinter() {
  Close();
  ::sigaction(SIGPIPE, &old_pipe_action_, nullptr);
}

void LptPrinter::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_back_ = false;
  recent_.clear();
  unread_bound_ = 0;
}

int LptPrinter::Fail(int code, const std::string& reason) {
  reason_ = name_ + ": " + reason;
  stalled_ = false;
  return code;
}

bool LptPrinter::Open(int* code) {
  *code = kOk;
  std::string path = MatchPathCase(working_directory_ + "/LPT1");
  name_ = PrinterName(path);
  // A link to a printer that is not plugged in must not become a plain
  // file in its place: only a missing LPT1 is created.
  struct stat entry;
  bool exists = ::lstat(path.c_str(), &entry) == 0;
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (exists ? 0 : O_CREAT);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ >= 0) {
    struct stat opened;
    bool known = ::fstat(fd_, &opened) == 0;
    if (known && S_ISREG(opened.st_mode)) {
      kind_ = Kind::kPlainFile;
    } else if (known && S_ISFIFO(opened.st_mode)) {
      kind_ = Kind::kPipe;
    } else {
      kind_ = ::isatty(fd_) ? Kind::kTerminal : Kind::kOtherDevice;
    }
    return true;
  }
  int err = errno;
  struct stat target;
  bool fifo = ::stat(path.c_str(), &target) == 0 && S_ISFIFO(target.st_mode);
  if (err == ENXIO && fifo) {
    waiting_for_ = "no reader";
  } else if (err == EBUSY || err == EAGAIN || err == EINTR) {
    waiting_for_ = std::strerror(err);
  } else {
    *code = Fail(PrinterErrorFromErrno(err), std::strerror(err));
  }
  return false;
}

void LptPrinter::NoteNothingTaken() {
  if (stalled_) return;
  stalled_ = true;
  stalled_since_ = std::chrono::steady_clock::now();
}

int LptPrinter::TimeLeft() const {
  auto waited = std::chrono::steady_clock::now() - stalled_since_;
  return timeout_ms_ -
         static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
}

size_t LptPrinter::Unread() const {
  if (fd_ < 0 || !TracksTaken()) return 0;
  int unread = 0;
  if (::ioctl(fd_, kind_ == Kind::kPipe ? FIONREAD : TIOCOUTQ, &unread) != 0 || unread < 0) return 0;
  return static_cast<size_t>(unread);
}

size_t LptPrinter::RoomFor(size_t wanted) {
  if (!TracksTaken()) return wanted;
  // Asked only when the bound would stop the write: with a reader that
  // keeps up, once a page.
  if (unread_bound_ + wanted > kBytesInFlight) unread_bound_ = Unread();
  return std::min(wanted, kBytesInFlight - std::min(kBytesInFlight, unread_bound_));
}

int LptPrinter::Put(const char* data, size_t size, size_t* put) {
  *put = 0;
  while (*put < size) {
    size_t room = RoomFor(size - *put);
    if (room == 0) {
      held_back_ = true;
      return 0;
    }
    ssize_t n = ::write(fd_, data + *put, room);
    if (n > 0) {
      if (TracksTaken()) {
        recent_.append(data + *put, static_cast<size_t>(n));
        unread_bound_ += static_cast<size_t>(n);
        // Kept: the last page, which the printer may not have taken.
        if (recent_.size() >= 2 * kBytesInFlight) recent_.erase(0, recent_.size() - kBytesInFlight);
      }
      *put += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    return n < 0 ? errno : EIO;
  }
  return 0;
}

void LptPrinter::LoseNotTaken() {
  size_t lost = std::min(Unread(), recent_.size());
  // The lost bytes came before those still waiting to be sent again.
  resend_.insert(0, recent_, recent_.size() - lost, lost);
  Close();
}

int LptPrinter::Write(const char* data, size_t size, size_t* written) {
  *written = 0;
  if (fd_ < 0) {
    int code = kOk;
    if (!Open(&code)) {
      if (code == kOk) NoteNothingTaken();
      return code;
    }
  }
  held_back_ = false;
  size_t resent = 0;
  int err = Put(resend_.data(), resend_.size(), &resent);
  resend_.erase(0, resent);
  if (err == 0 && resend_.empty()) err = Put(data, size, written);
  if (err != 0) {
    LoseNotTaken();
    return Fail(PrinterErrorFromErrno(err), std::strerror(err));
  }
  if (*written > 0 || resent > 0) {
    stalled_ = false;
  } else if (size > 0 || !resend_.empty()) {
    waiting_for_ = "no byte taken";
    NoteNothingTaken();
  }
  return kOk;
}

int LptPrinter::WaitUntilReady(int ms) {
  if (!stalled_) return kOk;
  int left = TimeLeft();
  if (left <= 0) return Fail(kDeviceTimeout, waiting_for_ + " for " + Seconds(timeout_ms_));
  if (fd_ < 0) {
    ::poll(nullptr, 0, std::min(ms, left));
    return kOk;
  }
  // A pipe that holds its page has room all the same: it is looked at
  // again after a moment.
  if (held_back_) return WaitOnPrinter(0, std::min({ms, left, kTakenPollMilliseconds}));
  return WaitOnPrinter(POLLOUT, std::min(ms, left));
}

int LptPrinter::WaitOnPrinter(short events, int ms) {
  // A stop signal ends the wait early (EINTR); the caller sees it.
  struct pollfd p = {fd_, events, 0};
  // A pipe whose reader went away, a line that hung up: the bytes they
  // had not taken are lost now. Other printers say why on the next write.
  if (::poll(&p, 1, ms) > 0 && TracksTaken() && (p.revents & (POLLERR | POLLHUP)) != 0) {
    int err = kind_ == Kind::kPipe ? EPIPE : EIO;
    LoseNotTaken();
    return Fail(PrinterErrorFromErrno(err), std::strerror(err));
  }
  return kOk;
}

int LptPrinter::WaitUntilTaken(int ms) {
  if (!resend_.empty()) {
    size_t none = 0;
    int code = Write(nullptr, 0, &none);
    if (code != kOk) return code;
    if (!resend_.empty()) return WaitUntilReady(ms);
  }
  size_t unread = Unread();
  if (unread == 0) return kOk;
  // The timeout counts from the last byte taken.
  if (unread < unread_seen_) stalled_ = false;
  unread_seen_ = unread;
  waiting_for_ = "no byte taken";
  NoteNothingTaken();
  int left = TimeLeft();
  if (left <= 0) return Fail(kDeviceTimeout, waiting_for_ + " for " + Seconds(timeout_ms_));
  return WaitOnPrinter(0, std::min({ms, left, kTakenPollMilliseconds}));
}

size_t LptPrinter::EmptyPipe() {
  // The pipe's own bytes, read through a second opening of it.
  int reader = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return 0;
  size_t emptied = 0;
  char buf[kBytesInFlight];
  for (;;) {
    ssize_t n = ::read(reader, buf, sizeof buf);
    if (n > 0) {
      emptied += static_cast<size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  ::close(reader);
  return emptied;
}

size_t LptPrinter::DropNotTaken() {
  size_t dropped = resend_.size();
  resend_.clear();
  if (fd_ < 0) return dropped;
  if (kind_ == Kind::kPipe) {
    dropped += EmptyPipe();
  } else if (kind_ == Kind::kTerminal) {
    dropped += Unread();
    ::tcflush(fd_, TCOFLUSH);
  }
  recent_.clear();
  unread_bound_ = 0;
  return dropped;
}

int PrinterTimeoutMilliseconds(const char* setting) {
  if (setting == nullptr) return LptPrinter::kDefaultPrinterTimeoutMs;
  char* end = nullptr;
  double seconds = std::strtod(setting, &end);
  if (end == setting || *end != '\0' || !(seconds > 0) || seconds > 86400)
    return LptPrinter::kDefaultPrinterTimeoutMs;
  return std::max(1, static_cast<int>(seconds * 1000));
}

struct tm LocalClock::Now() {
  time_t now = ::time(nullptr);
  if (now != last_second_) {
    last_local_ = {};
    ::localtime_r(&now, &last_local_);
    last_second_ = now;
  }
  return last_local_;
}

std::string LocalClock::Date() {
  struct tm t = Now();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string LocalClock::Time() {
  struct tm t = Now();
  // hh:mm:ss, each of two digits (a leap second's 60 too).
  char text[8];
  int parts[3] = {t.tm_hour, t.tm_min, t.tm_sec};
  for (int i = 0; i < 3; ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) text[3 * i + 2] = ':';
  }
  return std::string(text, sizeof text);
}

void RealSleeper::SleepMilliseconds(int ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void StandardStreamsLog::Fault(const std::string& line) {
  std::string text = program_ + ": " + Cp437ToUtf8(line) + "\n";
  if (hold_faults_) {
    held_ += text;
  } else {
    WriteAll(STDERR_FILENO, text);
  }
}

void StandardStreamsLog::EndOfRun() {
  hold_faults_ = false;
  WriteAll(STDERR_FILENO, held_);
  held_.clear();
}

void StandardStreamsLog::Shown(const std::string& line) {
  if (output_is_log_) WriteAll(STDOUT_FILENO, Cp437ToUtf8(line) + "\n");
}

}  // namespace suite
