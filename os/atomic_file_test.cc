#include "os/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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

}  // namespace
}  // namespace suite
