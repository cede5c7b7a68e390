#include "os/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.path().c_str());
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// Asks are counted; from the n-th on, a stop signal is pending.
struct StopAfter : Interrupts {
  explicit StopAfter(int n) : left(n) {}
  int Pending() override { return --left <= 0 ? SIGINT : 0; }
  int left;
};

// A temporary file that nobody holds was left by a crash and goes at the
// next replace of its target; one a live writer holds, or one of another
// target, stays.
TEST(AtomicFile, StaleTemporariesOfTheTargetGoAtTheNextReplace) {
  TempDir dir;
  std::string target = dir.File("VENTAS.QUE");
  dir.Write("VENTAS.QUE", "old");
  dir.Write("VENTAS.QUE.tarvo-tmp-a1b2c3", "left by a crash");
  dir.Write("VENTAS.QUE.tarvo-tmp-held01", "being written");
  dir.Write("PARAME.QUE.tarvo-tmp-a1b2c3", "another target");
  dir.Write("VENTAS.QUE.tarvo-tmp-x", "not a temporary name");
  int held = ::open(dir.File("VENTAS.QUE.tarvo-tmp-held01").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_EQ(WriteFileAtomically(target, "new"), 0);
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "new");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"PARAME.QUE.tarvo-tmp-a1b2c3", "VENTAS.QUE",
                                                    "VENTAS.QUE.tarvo-tmp-held01",
                                                    "VENTAS.QUE.tarvo-tmp-x"}));
  ::close(held);
  ASSERT_EQ(WriteFileAtomically(target, "newer"), 0);
  EXPECT_FALSE(dir.Exists("VENTAS.QUE.tarvo-tmp-held01"));
}

// A copy stopped half-way leaves the old destination whole and no temporary
// file; one that is not stopped copies every byte.
TEST(AtomicFile, AStoppedCopyLeavesTheOldFileWhole) {
  TempDir dir;
  std::string queue(3 * 1024 * 1024 + 17, 'q');
  dir.Write("ORDER.QUE", queue);
  dir.Write("VENTAS.QUE", "old");
  int source = ::open(dir.File("ORDER.QUE").c_str(), O_RDONLY);
  StopAfter stop(3);
  EXPECT_EQ(CopyFileAtomically(source, dir.File("VENTAS.QUE"), stop), EINTR);
  EXPECT_EQ(stop.left, 0);  // stopped at the first ask after the signal
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"ORDER.QUE", "VENTAS.QUE"}));

  ASSERT_EQ(::lseek(source, 0, SEEK_SET), 0);
  StopAfter never(1 << 30);
  EXPECT_EQ(CopyFileAtomically(source, dir.File("VENTAS.QUE"), never), 0);
  ::close(source);
  EXPECT_EQ(dir.Read("VENTAS.QUE"), queue);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"ORDER.QUE", "VENTAS.QUE"}));
}

}  // namespace
}  // namespace suite
