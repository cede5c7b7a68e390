#include "os/posix_devices.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  void StartReading() {
    reader = ::open(dir.File("LPT1").c_str(), O_RDONLY | O_NONBLOCK);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
  }
  void StopReading() {
    if (reader >= 0) ::close(reader);
    reader = -1;
  }
  std::string Take() {
    char buf[65536];
    ssize_t n = ::read(reader, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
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

TEST(LptPrinter, AReaderThatLeavesIsADeviceFaultAndTheNextWriteOpensAgain) {
  PipePrinter p;
  p.StartReading();
  size_t written = 0;
  ASSERT_EQ(p.printer.Write("abc", 3, &written), 0);
  p.StopReading();
  // Without the printer's handling, SIGPIPE would end this test program here.
  EXPECT_EQ(p.printer.Write("de", 2, &written), kDeviceFault);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(p.printer.FailureReason(), "LPT1: Broken pipe");
  p.StartReading();
  EXPECT_EQ(p.WriteOrTimeOut("de", &written), 0);
  EXPECT_EQ(p.Take(), "de");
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
}

}  // namespace
}  // namespace suite
