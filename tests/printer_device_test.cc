// TALSEN printing through the real Linux printer device: LPT1 a named pipe
// whose reader leaves or reads slowly, and an LPT1 the user may not write.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/started_program.h"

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

// A spooler's end of the pipe LPT1: opened before the program starts, with
// a pipe of one page, so that the program cannot run far ahead of it.
class PipeReader {
 public:
  explicit PipeReader(const std::string& folder) {
    std::string path = folder + "/LPT1";
    ::mkfifo(path.c_str(), 0666);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~PipeReader() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Reads up to n bytes, waiting for them while the program lives.
  size_t Read(size_t n, const std::atomic<bool>& program_ended) {
    size_t got = 0;
    char buf[128];
    while (got < n) {
      ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got));
      if (r > 0) {
        got += static_cast<size_t>(r);
        ::usleep(3000);  // a slow printer
      } else if (program_ended) {
        break;
      } else {
        ::usleep(2000);
      }
    }
    return got;
  }

 private:
  int fd_ = -1;
};

std::string WorkFiles(const TempDir& dir) { return dir.Read("VTAPLU.VTA") + "|" + dir.Read("TARJET.VTA"); }

// The same installation twice: one run into a plain file LPT1 to compare
// with, one folder for the run through the pipe.
struct PrinterPipe : ::testing::Test {
  TempDir plain, piped;
  void SetUp() override {
    WriteInstallation(plain.path());
    WriteInstallation(piped.path());
    StartedProgram reference(plain.path(), TALSEN_PATH, kShortTimeout);
    ASSERT_EQ(reference.Wait(), 0);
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

}  // namespace
}  // namespace suite
