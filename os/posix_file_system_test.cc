#include "os/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PosixFileSystem, InspectTellsTheKindOfWhatANameStandsFor) {
  TempDir dir;
  dir.Write("PLUS.TXT", "p");
  dir.Write("KALPRE", "");
  ::chmod(dir.File("KALPRE").c_str(), 0755);
  ::mkdir(dir.File("SUB").c_str(), 0700);
  ::mkfifo(dir.File("LPT1").c_str(), 0600);
  ::symlink("PLUS.TXT", dir.File("LINK").c_str());
  ::symlink("NOWHERE", dir.File("DANGLING").c_str());
  PosixFileSystem files(dir.path());
  struct Case { const char* name; FileFacts::Kind kind; bool executable; };
  const Case cases[] = {
      {"PLUS.TXT", FileFacts::kRegular, false}, {"plus.txt", FileFacts::kRegular, false},
      {"KALPRE", FileFacts::kRegular, true}, {"SUB", FileFacts::kFolder, false},
      {"LPT1", FileFacts::kOther, false},       {"LINK", FileFacts::kRegular, false},
      {"DANGLING", FileFacts::kMissing, false}, {"NONE", FileFacts::kMissing, false},
      {"NONE\\X", FileFacts::kMissing, false},  {"\\\\..\\X", FileFacts::kMissing, false},
  };
  for (const Case& c : cases) {
    FileFacts facts;
    ASSERT_EQ(files.Inspect(c.name, &facts).code, 0) << c.name;
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    EXPECT_EQ(facts.executable, c.executable) << c.name;
  }
}

TEST(PosixFileSystem, ListRenameAndRealPath) {
  TempDir dir;
  ::mkdir(dir.File("SUB").c_str(), 0700);
  dir.Write("SUB/A", "a");
  dir.Write("SUB/.B", "b");
  PosixFileSystem files(dir.path());
  std::vector<std::string> names;
  ASSERT_EQ(files.List("sub", &names).code, 0);
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{".B", "A"}));
  EXPECT_NE(files.List("NONE", &names).code, 0);
  ASSERT_EQ(files.Rename("SUB\\a", "SUB\\C").code, 0);
  EXPECT_EQ(dir.Read("SUB/C"), "a");
  EXPECT_NE(files.Rename("SUB\\A", "SUB\\D").code, 0);
  ::symlink("SUB", dir.File("LINK").c_str());
  std::string real, top;
  ASSERT_EQ(files.RealPath("link\\C", &real).code, 0);
  ASSERT_EQ(files.RealPath(".", &top).code, 0);
  EXPECT_EQ(real, top + "/SUB/C");
  ASSERT_EQ(files.RealPath("NONE", &real).code, 0);
  EXPECT_EQ(real, "");
}

// The temporary file of a replacement lies beside its target, under a name
// in the target's form, held while it is open: a left-over of a crash goes,
// a held one stays.
TEST(PosixFileSystem, ATemporaryFileBesideItsTargetIsRenamedOverIt) {
  TempDir station, drive;
  ::mkdir(drive.File("POS").c_str(), 0700);
  drive.Write("POS/ventas.que", "old");
  ::chmod(drive.File("POS/ventas.que").c_str(), 0640);
  drive.Write("POS/ventas.que.tarvo-tmp-a1b2c3", "left by a crash");
  DriveRoots roots;
  roots.drive = drive.path();
  PosixFileSystem files(station.path(), roots);

  std::unique_ptr<FileHandle> file, other;
  std::string name, other_name;
  ASSERT_EQ(files.OpenTemporary("C:\\POS\\VENTAS.QUE", &file, &name).code, 0);
  EXPECT_EQ(name.rfind("C:\\POS\\ventas.que.tarvo-tmp-", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("C:\\POS\\ventas.que.tarvo-tmp-").size() + 6);
  EXPECT_FALSE(drive.Exists("POS/ventas.que.tarvo-tmp-a1b2c3"));
  ASSERT_EQ(files.OpenTemporary("C:\\POS\\VENTAS.QUE", &other, &other_name).code, 0);
  EXPECT_TRUE(files.Exists(name));  // held: not taken for a left-over
  ASSERT_EQ(other->WriteAt(0, "new", 3).code, 0);
  ASSERT_EQ(other->Sync().code, 0);
  ASSERT_EQ(files.Rename(other_name, "C:\\POS\\VENTAS.QUE").code, 0);
  ASSERT_EQ(files.SyncFolder("C:\\POS\\VENTAS.QUE").code, 0);
  EXPECT_EQ(drive.Read("POS/ventas.que"), "new");
  struct stat st;
  ASSERT_EQ(::stat(drive.File("POS/ventas.que").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the target's permissions
  ASSERT_EQ(files.Remove(name).code, 0);
}

TEST(PosixFileSystem, LinuxPathsAreTakenAsTheyAre) {
  TempDir dir;
  dir.Write("ORDER.QUE", "q");
  PosixFileSystem dos(dir.path());
  PosixFileSystem linux_paths = PosixFileSystem::LinuxPaths();
  EXPECT_EQ(linux_paths.Resolve(dir.File("order.que")), dir.File("ORDER.QUE"));
  EXPECT_EQ(dos.Resolve(dir.File("order.que")), dir.File("ORDER.QUE"));  // the drive root is /
  DriveRoots roots;
  roots.drive = dir.path();
  PosixFileSystem below(dir.path(), roots);
  EXPECT_EQ(below.Resolve("\\ORDER.QUE"), dir.File("ORDER.QUE"));
  EXPECT_EQ(below.Resolve(dir.File("ORDER.QUE")), dir.path() + dir.File("ORDER.QUE"));
  std::unique_ptr<FileHandle> file;
  std::string name;
  ASSERT_EQ(linux_paths.OpenTemporary(dir.File("order.que"), &file, &name).code, 0);
  EXPECT_EQ(name.rfind(dir.File("ORDER.QUE.tarvo-tmp-"), 0), 0u) << name;
  linux_paths.Remove(name);
}

}  // namespace
}  // namespace suite
