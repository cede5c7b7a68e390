/*
 * Carries output to the system: printer bytes to LPT1, fault and shown lines to the standard
 * streams, and gives local time and waits. The printer keeps one descriptor from its first
 * successful open until destruction. Fault lines go out at once or gather in held_ until EndOfRun.
 */
#include "common/posix_devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "common/cp437.h"
#include "common/error_codes.h"
#include "common/posix_file_system.h"
#include "common/terminal.h"

namespace suite {

LptPrinter::LptPrinter(std::string working_directory)
    : working_directory_(std::move(working_directory)) {}

LptPrinter::~LptPrinter() {
  if (fd_ >= 0) ::close(fd_);
}

int LptPrinter::Write(const char* data, size_t size, size_t* written) {
  *written = 0;
  // A failed open leaves fd_ negative, so the next call tries again.
  if (fd_ < 0) {
    std::string path = MatchPathCase(working_directory_ + "/LPT1");
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      last_error_ = errno;
      return PrinterErrorFromErrno(last_error_);
    }
  }
  // One write may take only part of the bytes; *written counts them even when a later one fails,
  // so the caller can resend just the rest.
  while (*written < size) {
    ssize_t n = ::write(fd_, data + *written, size - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      last_error_ = errno;
      return PrinterErrorFromErrno(last_error_);
    }
    *written += static_cast<size_t>(n);
  }
  return kOk;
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
  // 1500 ms becomes 1 s and 500000000 ns. When a signal interrupts, nanosleep puts the time left
  // in ts, and the loop sleeps only that.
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
  // Faults reported from here on go straight out, after the held ones.
  hold_faults_ = false;
  WriteAll(STDERR_FILENO, held_);
  held_.clear();
}

void StandardStreamsLog::Shown(const std::string& line) {
  if (output_is_log_) WriteAll(STDOUT_FILENO, Cp437ToUtf8(line) + "\n");
}

}  // namespace suite
