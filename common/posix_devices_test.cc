/*
 * Checks the printer against real files in a temporary directory, the errno tables against fixed
 * numbers, and the clock by the form of its strings. The printer cases prepare LPT1 first, as a
 * file or a link, then read back its content or the error code.
 */
#include "common/posix_devices.h"

#include <gtest/gtest.h>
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
  // The count is of the last call alone, not the 5 bytes of both.
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(dir.Read("LPT1"), "earlier run\r\nabcde");
}

TEST(LptPrinter, APrinterOutOfPaperIsError27) {
  TempDir dir;
  // /dev/full opens normally but fails each write with ENOSPC, which the printer reports as 27.
  ASSERT_EQ(::symlink("/dev/full", dir.File("LPT1").c_str()), 0);
  LptPrinter printer(dir.path());
  // Starts at 1 so that the 0 below shows Write reset it.
  size_t written = 1;
  EXPECT_EQ(printer.Write("abc", 3, &written), kOutOfPaper);
  EXPECT_EQ(written, 0u);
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
