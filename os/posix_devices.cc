#include "os/posix_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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
    plain_file_ = ::fstat(fd_, &opened) == 0 && S_ISREG(opened.st_mode);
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

int LptPrinter::Write(const char* data, size_t size, size_t* written) {
  *written = 0;
  if (fd_ < 0) {
    int code = kOk;
    if (!Open(&code)) {
      if (code == kOk) NoteNothingTaken();
      return code;
    }
  }
  while (*written < size) {
    ssize_t n = ::write(fd_, data + *written, size - *written);
    if (n > 0) {
      *written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    int err = n < 0 ? errno : EIO;
    Close();
    return Fail(PrinterErrorFromErrno(err), std::strerror(err));
  }
  if (*written > 0) {
    stalled_ = false;
  } else if (size > 0) {
    waiting_for_ = "no byte taken";
    NoteNothingTaken();
  }
  return kOk;
}

int LptPrinter::WaitUntilReady(int ms) {
  if (!stalled_) return kOk;
  auto waited = std::chrono::steady_clock::now() - stalled_since_;
  int left = timeout_ms_ -
             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
  if (left <= 0) return Fail(kDeviceTimeout, waiting_for_ + " for " + Seconds(timeout_ms_));
  // A stop signal ends the wait early (EINTR); the caller sees it.
  struct pollfd p = {fd_, POLLOUT, 0};
  ::poll(fd_ >= 0 ? &p : nullptr, fd_ >= 0 ? 1 : 0, std::min(ms, left));
  return kOk;
}

int PrinterTimeoutMilliseconds(const char* setting) {
  if (setting == nullptr) return LptPrinter::kDefaultPrinterTimeoutMs;
  char* end = nullptr;
  double seconds = std::strtod(setting, &end);
  if (end == setting || *end != '\0' || !(seconds > 0) || seconds > 86400)
    return LptPrinter::kDefaultPrinterTimeoutMs;
  return std::max(1, static_cast<int>(seconds * 1000));
}

namespace {

struct tm LocalNow() {
  time_t now = ::time(nullptr);
  struct tm t {};
  ::localtime_r(&now, &t);
  return t;
}

}  // namespace

std::string LocalClock::Date() {
  struct tm t = LocalNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string LocalClock::Time() {
  struct tm t = LocalNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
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
