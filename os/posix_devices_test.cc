#include "os/posix_devices.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "common/error_codes.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

TEST(LptPrinter, OpensForAppendingAtTheFirstByte) {
  TempDir dir;
  {
    LptPrinter printer(dir.path());
  }
  EXPECT_FALSE(dir.Exists("LPT1"));  // a run that prints nothing leaves no trace
  dir.Write("LPT1", "earlier run\r\n");
  LptPrinter printer(dir.path());
  size_t written = 0;
  EXPECT_EQ(printer.Write("abc", 3, &written), 0);
  EXPECT_EQ(printer.Write("de", 2, &written), 0);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(dir.Read("LPT1"), "earlier run\r\nabcde");
}

TEST(LptPrinter, APrinterOutOfPaperIsError27) {
  TempDir dir;
  ASSERT_EQ(::symlink("/dev/full", dir.File("LPT1").c_str()), 0);
  LptPrinter printer(dir.path());
  size_t written = 1;
  EXPECT_EQ(printer.Write("abc", 3, &written), kOutOfPaper);
  EXPECT_EQ(written, 0u);
}

// A named pipe as LPT1 and the reading end a spooler would hold.
struct PipePrinter {
  TempDir dir;
  LptPrinter printer{dir.path(), 200};
  int reader = -1;
  PipePrinter() { ::mkfifo(dir.File("LPT1").c_str(), 0600); }
  ~PipePrinter() { StopReading(); }
  // A reader may make the pipe one page, as the slow ones of these tests
  // do, or leave it at its size (64 KiB), as most spoolers do.
  void StartReading(bool one_page_pipe = true) {
    reader = ::open(dir.File("LPT1").c_str(), O_RDONLY | O_NONBLOCK);
    if (one_page_pipe) ::fcntl(reader, F_SETPIPE_SZ, 4096);
  }
  void StopReading() {
    if (reader >= 0) ::close(reader);
    reader = -1;
  }
  std::string Take(size_t at_most = 65536) {
    char buf[65536];
    ssize_t n = ::read(reader, buf, std::min(sizeof buf, at_most));
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
  }
  // Waits as a program does at the end of a report.
  int WaitUntilTaken() {
    int code = 0;
    while (code == 0 && printer.NotTaken() > 0) code = printer.WaitUntilTaken(50);
    return code;
  }
  // Waits as a program does until the printer takes bytes or times out.
  int WriteOrTimeOut(const std::string& bytes, size_t* written) {
    for (;;) {
      int code = printer.Write(bytes.data(), bytes.size(), written);
      if (code != 0 || *written > 0) return code;
      code = printer.WaitUntilReady(50);
      if (code != 0) return code;
    }
  }
};

TEST(LptPrinter, APipeWithoutReaderTimesOutAndIsOpenedOnceAReaderComes) {
  PipePrinter p;
  size_t written = 1;
  EXPECT_EQ(p.WriteOrTimeOut("abc", &written), kDeviceTimeout);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: no reader for 0.2 s");
  p.StartReading();
  EXPECT_EQ(p.WriteOrTimeOut("abc", &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(p.Take(), "abc");
}

TEST(LptPrinter, AReaderThatLeavesIsADeviceFaultAndTheNextReaderGetsWhatItDidNotRead) {
  PipePrinter p;
  p.StartReading();
  size_t written = 0;
  ASSERT_EQ(p.printer.Write("abcdef", 6, &written), 0);
  EXPECT_EQ(p.printer.NotTaken(), 6u);
  EXPECT_EQ(p.Take(2), "ab");
  EXPECT_EQ(p.printer.NotTaken(), 4u);
  p.StopReading();
  // Without the printer's handling, SIGPIPE would end this test program here.
  EXPECT_EQ(p.printer.Write("gh", 2, &written), kDeviceFault);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: Broken pipe");
  EXPECT_EQ(p.printer.NotTaken(), 4u);  // lost with the pipe, to be sent again
  p.StartReading();
  EXPECT_EQ(p.WriteOrTimeOut("gh", &written), 0);
  EXPECT_EQ(p.Take(), "cdefgh");
}

TEST(LptPrinter, APipeGetsOnePageMoreThanItsReaderTook) {
  PipePrinter p;
  p.StartReading(false);
  std::string bytes(10000, 'x');
  size_t written = 0;
  ASSERT_EQ(p.printer.Write(bytes.data(), bytes.size(), &written), 0);
  EXPECT_EQ(written, LptPrinter::kBytesInFlight);  // the pipe itself would take 64 KiB
  EXPECT_EQ(p.printer.NotTaken(), written);
  size_t sent = written;
  ASSERT_EQ(p.printer.Write(bytes.data() + sent, bytes.size() - sent, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(p.Take(1000).size(), 1000u);
  EXPECT_EQ(p.printer.NotTaken(), sent - 1000);
  ASSERT_EQ(p.printer.Write(bytes.data() + sent, bytes.size() - sent, &written), 0);
  EXPECT_EQ(written, 1000u);
  // A reader that takes nothing more is a timeout, also while the run
  // waits for the paper at the end.
  EXPECT_EQ(p.WriteOrTimeOut(bytes.substr(sent + written), &written), kDeviceTimeout);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: no byte taken for 0.2 s");
  EXPECT_EQ(p.WaitUntilTaken(), kDeviceTimeout);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: no byte taken for 0.2 s");
  EXPECT_EQ(p.Take().size(), LptPrinter::kBytesInFlight);
  EXPECT_EQ(p.WaitUntilTaken(), 0);
  // A reader that leaves while a page waits for it: no write is tried that
  // would fail, and the wait for room finds it gone.
  ASSERT_EQ(p.printer.Write(bytes.data(), bytes.size(), &written), 0);
  p.StopReading();
  ASSERT_EQ(p.printer.Write(bytes.data() + written, bytes.size() - written, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(p.printer.WaitUntilReady(50), kDeviceFault);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: Broken pipe");
  EXPECT_EQ(p.printer.NotTaken(), LptPrinter::kBytesInFlight);
}

TEST(LptPrinter, AReaderThatLeavesBeforeItTookTheLastBytesIsAFaultOfTheWaitForThem) {
  PipePrinter p;
  p.StartReading(false);
  size_t written = 0;
  ASSERT_EQ(p.printer.Write("the end\r\n", 9, &written), 0);
  EXPECT_EQ(p.Take(4), "the ");
  p.StopReading();
  EXPECT_EQ(p.WaitUntilTaken(), kDeviceFault);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: Broken pipe");
  EXPECT_EQ(p.printer.NotTaken(), 5u);
  // Waited for again, the printer is opened when a reader comes, and gets
  // what it lost.
  EXPECT_EQ(p.WaitUntilTaken(), kDeviceTimeout);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: no reader for 0.2 s");
  p.StartReading(false);
  std::string paper;
  int code = 0;
  while (code == 0 && p.printer.NotTaken() > 0) {
    code = p.printer.WaitUntilTaken(50);
    paper += p.Take();
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(paper, "end\r\n");
}

TEST(LptPrinter, WhatThePrinterHasNotTakenIsDroppedAtTheEnd) {
  PipePrinter p;
  p.StartReading(false);
  std::string bytes(6000, 'x');
  size_t written = 0;
  ASSERT_EQ(p.printer.Write(bytes.data(), bytes.size(), &written), 0);
  EXPECT_EQ(p.Take(96).size(), 96u);
  EXPECT_EQ(p.printer.DropNotTaken(), LptPrinter::kBytesInFlight - 96);
  EXPECT_EQ(p.Take(), "");  // the reader gets none of them
  EXPECT_EQ(p.printer.NotTaken(), 0u);
  // Also what a printer that went away lost.
  ASSERT_EQ(p.printer.Write("abc", 3, &written), 0);
  p.StopReading();
  EXPECT_EQ(p.printer.Write("d", 1, &written), kDeviceFault);
  EXPECT_EQ(p.printer.DropNotTaken(), 3u);
  EXPECT_EQ(p.printer.NotTaken(), 0u);
}

TEST(LptPrinter, ATerminalAsPrinterGetsItsBytesAndAHangUpIsAFault) {
  TempDir dir;
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ASSERT_EQ(::symlink(::ptsname(master), dir.File("LPT1").c_str()), 0);
  {
    // The line is raw, as a printer's serial line is set up.
    int line = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    struct termios mode;
    ::tcgetattr(line, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(line, TCSANOW, &mode);
    LptPrinter printer(dir.path(), 200);
    size_t written = 0;
    ASSERT_EQ(printer.Write("abc\r\n", 5, &written), 0);
    EXPECT_EQ(written, 5u);
    int code = 0;
    while (code == 0 && printer.NotTaken() > 0) code = printer.WaitUntilTaken(50);
    EXPECT_EQ(code, 0);
    char buf[16];
    EXPECT_EQ(::read(master, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "abc\r\n");
    ::close(line);
    ::close(master);
    EXPECT_EQ(printer.Write("x", 1, &written), kDeviceFault);
  }
}

TEST(LptPrinter, AFullPipeIsWaitedOnUntilTheTimeoutAndTakesTheRestOnceRead) {
  PipePrinter p;
  p.StartReading();
  std::string bytes(10000, 'x');
  size_t written = 0;
  ASSERT_EQ(p.printer.Write(bytes.data(), bytes.size(), &written), 0);
  ASSERT_GT(written, 0u);
  ASSERT_LT(written, bytes.size());
  size_t sent = written;
  std::string rest = bytes.substr(sent);
  EXPECT_EQ(p.WriteOrTimeOut(rest, &written), kDeviceTimeout);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: no byte taken for 0.2 s");
  std::string paper = p.Take();
  while (sent < bytes.size()) {
    rest = bytes.substr(sent);
    ASSERT_EQ(p.WriteOrTimeOut(rest, &written), 0);
    sent += written;
    paper += p.Take();
  }
  paper += p.Take();
  EXPECT_EQ(paper, bytes);  // every byte once
}

TEST(LptPrinter, ALinkToAMissingDeviceIsAFaultAndCreatesNothing) {
  TempDir dir;
  std::string device = dir.File("lp0");
  ASSERT_EQ(::symlink(device.c_str(), dir.File("LPT1").c_str()), 0);
  LptPrinter printer(dir.path());
  size_t written = 1;
  EXPECT_EQ(printer.Write("abc", 3, &written), kDeviceFault);
  EXPECT_EQ(printer.FailureReason(), "LPT1 (" + device + "): No such file or directory");
  EXPECT_FALSE(dir.Exists("lp0"));
}

TEST(LptPrinter, TimeoutSetting) {
  struct Case { const char* setting; int ms; };
  const Case cases[] = {
      {nullptr, 15000}, {"1", 1000}, {"0.5", 500}, {"30", 30000},
      {"0", 15000}, {"-2", 15000}, {"", 15000}, {"2s", 15000}, {"abc", 15000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrinterTimeoutMilliseconds(c.setting), c.ms) << (c.setting ? c.setting : "unset");
}

TEST(ErrorNumbers, FromErrno) {
  struct Case { int err; int file; int printer; };
  const Case cases[] = {
      {ENOENT, 53, 25}, {ENOSPC, 61, 27}, {EACCES, 75, 25}, {EBUSY, 70, 24},
      {EAGAIN, 70, 24}, {ETIMEDOUT, 57, 24}, {EIO, 57, 25}, {EMFILE, 67, 25},
      {ENOTDIR, 76, 25}, {ENAMETOOLONG, 64, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileErrorFromErrno(c.err), c.file) << c.err;
    EXPECT_EQ(PrinterErrorFromErrno(c.err), c.printer) << c.err;
  }
}

TEST(LocalClock, DateAndTimeForms) {
  LocalClock clock;
  std::string date = clock.Date(), time = clock.Time();
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  // Asked again within a second, it is that second's local time, as the
  // C library writes it; a second that passed in between is asked again.
  for (int tries = 0; tries < 5; ++tries) {
    time_t before = ::time(nullptr);
    std::string now = clock.Time();
    if (::time(nullptr) != before) continue;
    struct tm t {};
    ::localtime_r(&before, &t);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    EXPECT_EQ(now, expected);
    break;
  }
}

}  // namespace
}  // namespace suite
