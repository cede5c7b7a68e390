// TALSEN printing through the real Linux printer device: LPT1 a named pipe
// whose reader leaves or reads slowly, and an LPT1 the user may not write.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/started_program.h"
#include "os/posix_devices.h"

namespace suite {
namespace {

using testing::StartedProgram;
using testing::StartOptions;
using testing::TempDir;

// An installation whose sales report runs to some 70 KB: 400 concepts,
// each sold once.
void WriteInstallation(const std::string& folder) {
  testing::InventoryBuilder b;
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, 400, 1, 50});
  b.Company("LA FONDA");
  testing::QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 1; i <= 400; ++i) {
    char code[16], plu[16];
    std::snprintf(code, sizeof code, "601%04d", i);
    std::snprintf(plu, sizeof plu, "1%04d", i);
    b.Concept({code, "CONCEPTO " + std::to_string(i), plu});
    q.Sale({plu, '1', "VISA"});
  }
  b.Write(folder);
  testing::WriteFile(folder + "/VENTAS.QUE", q.bytes());
  // The sales report only; no queue copy.
  testing::WriteFile(folder + "/PARAME.QUE", "1000  " + std::string(122, '0'));
}

const StartOptions kShortTimeout = {false, false, {"TARVO_PRINTER_TIMEOUT=1"}};
// A printer timeout no wait of these tests comes near, on a busy machine too.
const StartOptions kLongTimeout = {false, false, {"TARVO_PRINTER_TIMEOUT=60"}};
const StartOptions kKeysLongTimeout = {true, false, {"TARVO_PRINTER_TIMEOUT=60"}};

// A spooler's end of the pipe LPT1, opened before the program starts (or
// before it opens the printer again): with a pipe of one page, as a slow
// reader may make it, or of the pipe's own size (64 KiB), as most spoolers
// leave it. It keeps the paper it read.
class PipeReader {
 public:
  explicit PipeReader(const std::string& folder, bool one_page_pipe = true) {
    std::string path = folder + "/LPT1";
    ::mkfifo(path.c_str(), 0666);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (one_page_pipe) ::fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~PipeReader() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Reads up to n bytes in pieces of `piece`, pausing after each as a slow
  // printer does, and waiting for them until `give_up` says so or none
  // came for a minute.
  size_t Read(size_t n, const std::function<bool()>& give_up, size_t piece = 128) {
    size_t got = 0;
    char buf[4096];
    int idle = 0;
    while (got < n) {
      ssize_t r = ::read(fd_, buf, std::min({sizeof buf, piece, n - got}));
      if (r > 0) {
        got += static_cast<size_t>(r);
        paper_.append(buf, static_cast<size_t>(r));
        idle = 0;
        ::usleep(3000);
      } else if (give_up() || ++idle > 30000) {
        break;
      } else {
        ::usleep(2000);
      }
    }
    return got;
  }
  size_t Read(size_t n, const std::atomic<bool>& program_ended, size_t piece = 128) {
    return Read(n, [&] { return program_ended.load(); }, piece);
  }
  // What the pipe holds now, read without waiting.
  size_t ReadWhatIsThere() {
    return Read(SIZE_MAX, [] { return true; }, sizeof(char[4096]));
  }
  // Bytes the program has put into the pipe that were not read yet.
  size_t Unread() const {
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? static_cast<size_t>(n) : 0;
  }
  const std::string& paper() const { return paper_; }

 private:
  int fd_ = -1;
  std::string paper_;
};

// HORA on the report heading is the time of the run.
std::string WithoutTimes(const std::string& paper) {
  static const std::regex kTime("HORA: \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(paper, kTime, "HORA: --:--:--");
}

// Waits (60 s at most) until the program has logged `text` or ended.
bool WaitForOutput(const StartedProgram& run, const std::string& text) {
  for (int i = 0; i < 6000; ++i) {
    if (run.Output().find(text) != std::string::npos) return true;
    ::usleep(10000);
  }
  return false;
}

// Reads the paper while the run goes on to its end box, where the keys end;
// the run's exit status. The end box comes once the paper was taken.
int ReadToTheEnd(StartedProgram& run, PipeReader& reader) {
  std::atomic<bool> ended{false};
  std::thread spooler([&] { reader.Read(SIZE_MAX, ended, 4096); });
  EXPECT_TRUE(WaitForOutput(run, "ENTER para continuar"));
  EXPECT_EQ(reader.Unread(), 0u);
  run.EndKeys();
  int status = run.Wait();
  ended = true;
  spooler.join();
  return status;
}

// The count of "N bytes not printed were dropped" on standard error, or -1.
long DroppedCount(const std::string& errors) {
  std::smatch m;
  static const std::regex kDropped("(\\d+) bytes not printed were dropped");
  return std::regex_search(errors, m, kDropped) ? std::stol(m[1]) : -1;
}

std::string WorkFiles(const TempDir& dir) { return dir.Read("VTAPLU.VTA") + "|" + dir.Read("TARJET.VTA"); }

// The same installation twice: one run into a plain file LPT1 to compare
// with, one folder for the run through the pipe.
struct PrinterPipe : ::testing::Test {
  TempDir plain, piped;
  std::string plain_paper;
  void SetUp() override {
    WriteInstallation(plain.path());
    WriteInstallation(piped.path());
    StartedProgram reference(plain.path(), TALSEN_PATH, kShortTimeout);
    ASSERT_EQ(reference.Wait(), 0);
    plain_paper = WithoutTimes(plain.Read("LPT1"));
  }
};

TEST_F(PrinterPipe, AReaderThatLeavesIsAPrinterFaultAndTheWorkFilesStayWhole) {
  PipeReader reader(piped.path());
  std::atomic<bool> ended{false};
  StartedProgram run(piped.path(), TALSEN_PATH, kShortTimeout);
  std::thread spooler([&] {
    reader.Read(100, ended);
    reader.Close();
  });
  int status = run.Wait();
  ended = true;
  spooler.join();
  EXPECT_EQ(run.end_signal(), 0);  // not ended by SIGPIPE
  EXPECT_EQ(status, 1);            // the fatal path: no key left to mend the printer
  EXPECT_NE(run.Output().find("Error en los datos  25"), std::string::npos) << run.Output();
  EXPECT_NE(run.Errors().find("error 25 (device fault) printing on LPT1: Broken pipe"), std::string::npos)
      << run.Errors();
  // The work files hold all that the run had counted, as after a full run.
  EXPECT_GT(piped.Read("VTAPLU.VTA").size(), 0u);
  EXPECT_EQ(WorkFiles(piped), WorkFiles(plain));
}

TEST(PrinterFile, AnUnwritablePrinterFileIsNamedWithTheReason) {
  TempDir dir;
  WriteInstallation(dir.path());
  dir.Write("LPT1", "");
  ::chmod(dir.path().c_str(), 0777);
  if (::geteuid() == 0) {
    // As root the program runs as "nobody", who owns the files and may
    // write all of them but LPT1.
    if (DIR* d = ::opendir(dir.path().c_str())) {
      while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') (void)::chown(dir.File(e->d_name).c_str(), testing::kNobody, testing::kNobody);
      ::closedir(d);
    }
  }
  ::chmod(dir.File("LPT1").c_str(), 0444);
  StartOptions options = kShortTimeout;
  options.as_user = true;
  StartedProgram run(dir.path(), TALSEN_PATH, options);
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.Output().find("Error en los datos  25"), std::string::npos) << run.Output();
  EXPECT_NE(run.Errors().find("error 25 (device fault) printing on LPT1: Permission denied"), std::string::npos)
      << run.Errors();
}

TEST_F(PrinterPipe, PThenCOnASlowPrinterStopsTheReportWhereItStands) {
  size_t whole_report = plain.Read("LPT1").size();

  // The spooler takes 2 KB and holds; the program fills the pipe behind it.
  // "P" and "C" are typed then, and the spooler goes on slowly.
  PipeReader reader(piped.path());
  std::atomic<bool> ended{false};
  StartOptions options = kShortTimeout;
  options.keys = true;
  StartedProgram run(piped.path(), TALSEN_PATH, options);
  size_t before_keys = reader.Read(2048, ended);
  run.Type("PC");
  size_t total = before_keys;
  std::thread spooler([&] { total += reader.Read(SIZE_MAX, ended); });
  // The end box waits for a key; none will come.
  run.EndKeys();
  EXPECT_EQ(run.Wait(), 0);
  ended = true;
  spooler.join();
  EXPECT_NE(run.Output().find("FIN DE PROCESO"), std::string::npos) << run.Output();
  // What the pipe held, the line being printed, then the report's totals
  // and the end of its page: nowhere near the whole report.
  EXPECT_LE(total, before_keys + 4096 + 1500) << "of " << whole_report;
  EXPECT_GT(whole_report, 8 * (before_keys + 4096 + 1500));
}

// A spooler restarted in the middle of a report: the paper the first reader
// did not read goes to the second one, after the operator's key.
TEST_F(PrinterPipe, AReaderThatLeavesMidReportAndOneAfterTheKeyGetThePaperOfAPlainRun) {
  auto first = std::make_unique<PipeReader>(piped.path(), false);
  StartedProgram run(piped.path(), TALSEN_PATH, kKeysLongTimeout);
  std::atomic<bool> ended{false};
  ASSERT_EQ(first->Read(10000, ended), 10000u);
  std::string first_paper = first->paper();
  first.reset();
  ASSERT_TRUE(WaitForOutput(run, "Verifique el impresor")) << run.Output();
  PipeReader second(piped.path(), false);
  run.Type("x");
  EXPECT_EQ(ReadToTheEnd(run, second), 0) << run.Errors();
  EXPECT_NE(run.Errors().find("error 25 (device fault) printing on LPT1: Broken pipe"), std::string::npos)
      << run.Errors();
  EXPECT_LT(first_paper.size(), plain_paper.size() / 4);
  EXPECT_TRUE(WithoutTimes(first_paper + second.paper()) == plain_paper)
      << first_paper.size() << " + " << second.paper().size() << " bytes of " << plain_paper.size();
}

// All was handed over, but the reader left before it read the last page:
// that page is not paper, and the run does not end as if it were.
TEST_F(PrinterPipe, AReaderThatLeavesAfterTheLastByteWasHandedIsAFault) {
  PipeReader reader(piped.path(), false);
  StartedProgram run(piped.path(), TALSEN_PATH, kLongTimeout);
  std::atomic<bool> ended{false};
  size_t got = reader.Read(plain_paper.size() - 2000, ended, 4096);
  // Every byte is in the pipe once it holds all the reader has not read.
  for (int i = 0; i < 6000 && reader.Unread() < plain_paper.size() - got; ++i) ::usleep(10000);
  ASSERT_EQ(reader.Unread(), plain_paper.size() - got);
  reader.Close();
  EXPECT_EQ(run.Wait(), 1);  // the fatal path: no key left to mend the printer
  EXPECT_NE(run.Output().find("Error en los datos  25"), std::string::npos) << run.Output();
  EXPECT_NE(run.Errors().find("error 25 (device fault) printing on LPT1: Broken pipe"), std::string::npos)
      << run.Errors();
  EXPECT_EQ(DroppedCount(run.Errors()), static_cast<long>(plain_paper.size() - got)) << run.Errors();
}

// "P" on a slow printer: by the time the pause prompt shows, the printer
// has been handed at most about a page more, and nothing more comes while
// the prompt waits; after Enter the report goes on, no byte lost.
TEST_F(PrinterPipe, PStopsThePaperWithinAPage) {
  PipeReader reader(piped.path(), false);
  StartedProgram run(piped.path(), TALSEN_PATH, kKeysLongTimeout);
  std::atomic<bool> ended{false};
  ASSERT_EQ(reader.Read(8000, ended), 8000u);
  run.Type("P");
  size_t at_p = reader.paper().size();
  reader.Read(SIZE_MAX, [&] { return run.Output().find("<CR> para continuar") != std::string::npos; });
  ASSERT_NE(run.Output().find("<CR> para continuar"), std::string::npos) << run.Output();
  reader.ReadWhatIsThere();
  size_t after_p = reader.paper().size() - at_p;
  // A page, and the lines of one record with a page heading before them.
  EXPECT_LE(after_p, LptPrinter::kBytesInFlight + 2048) << "of " << plain_paper.size();
  ::usleep(200000);
  EXPECT_EQ(reader.Unread(), 0u);  // the prompt holds the paper
  run.Type("\r");
  EXPECT_EQ(ReadToTheEnd(run, reader), 0) << run.Errors();
  EXPECT_TRUE(WithoutTimes(reader.paper()) == plain_paper) << reader.paper().size() << " of " << plain_paper.size();
}

// SIGTERM while a slow reader holds: the run ends at once, the reader gets
// nothing more, and standard error counts the bytes the run had made that
// the reader never got.
TEST_F(PrinterPipe, ASignalStopsThePaperAndCountsWhatTheReaderNeverGot) {
  PipeReader reader(piped.path(), false);
  StartedProgram run(piped.path(), TALSEN_PATH, kLongTimeout);
  std::atomic<bool> ended{false};
  ASSERT_EQ(reader.Read(8000, ended), 8000u);
  for (int i = 0; i < 6000 && reader.Unread() == 0; ++i) ::usleep(10000);
  ::usleep(100000);
  size_t unread = reader.Unread();
  ASSERT_GT(unread, 0u);
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), 143);
  reader.ReadWhatIsThere();
  size_t got = reader.paper().size();
  EXPECT_EQ(got, 8000u);
  long dropped = DroppedCount(run.Errors());
  ASSERT_GE(dropped, static_cast<long>(unread)) << run.Errors();
  size_t made = got + static_cast<size_t>(dropped);
  ASSERT_LE(made, plain_paper.size());
  EXPECT_TRUE(WithoutTimes(reader.paper()) == plain_paper.substr(0, got));
  // What the run had made ends where a line ends.
  EXPECT_EQ(plain_paper.substr(made - 2, 2), "\r\n") << made;
}

}  // namespace
}  // namespace suite
