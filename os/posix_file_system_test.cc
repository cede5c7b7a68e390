/*
 * Runs the file system against real entries, made with system calls in temporary folders, and
 * checks both the result codes and what is left on disk. The earlier tests cover kinds of entry,
 * case matching, DOS and Linux names, and the temporary file of a replacement. The last two put
 * pipes, sockets, devices and links in a file's place and pass the names through TryEveryWay,
 * which turns six calls into six strings. Those are compared with what AllRefused builds, after
 * the fields expected to succeed have been overwritten. Refused calls must change nothing, so the
 * entries themselves are looked at again afterwards.
 */
#include "os/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

// List passes on the order readdir gives, which is not defined, so names are sorted before they
// are compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The refusal of a chain of links names the real path of its end, so the expected text needs the
// same form; the temporary folder's own path may hold links.
std::string RealPathFor(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) != nullptr ? real : "";
}

TEST(PosixFileSystem, InspectTellsTheKindOfWhatANameStandsFor) {
  TempDir dir;
  dir.Write("PLUS.TXT", "p");
  // No content is needed: whether a file is executable comes from access(X_OK), not from its
  // bytes.
  dir.Write("KALPRE", "");
  ::chmod(dir.File("KALPRE").c_str(), 0755);
  ::mkdir(dir.File("SUB").c_str(), 0700);
  ::mkfifo(dir.File("LPT1").c_str(), 0600);
  ::symlink("PLUS.TXT", dir.File("LINK").c_str());
  ::symlink("NOWHERE", dir.File("DANGLING").c_str());
  PosixFileSystem files(dir.path());
  struct Case { const char* name; FileFacts::Kind kind; bool executable; };
  // A missing name is no error for Inspect: a name that resolves to nothing, a dangling link and a
  // missing parent folder each give code 0 and the kind kMissing.
  const Case cases[] = {
      {"PLUS.TXT", FileFacts::kRegular, false}, {"plus.txt", FileFacts::kRegular, false},
      {"KALPRE", FileFacts::kRegular, true}, {"SUB", FileFacts::kFolder, false},
      {"LPT1", FileFacts::kNamedPipe, false},      {"LINK", FileFacts::kRegular, false},
      {"DANGLING", FileFacts::kMissing, false}, {"NONE", FileFacts::kMissing, false},
      {"NONE\\X", FileFacts::kMissing, false},  {"\\\\..\\X", FileFacts::kMissing, false},
  };
  for (const Case& c : cases) {
    FileFacts facts;
    ASSERT_EQ(files.Inspect(c.name, &facts).code, 0) << c.name;
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    // SUB has the execute bit for its owner too, yet is expected as false, because Inspect asks
    // for it on regular files only.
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
  // Only "." and ".." are left out of the list; other names that start with a dot, such as .B,
  // stay in.
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{".B", "A"}));
  EXPECT_NE(files.List("NONE", &names).code, 0);
  // The source a finds the entry A without regard to case. The target C matches nothing in SUB, so
  // it is created as written.
  ASSERT_EQ(files.Rename("SUB\\a", "SUB\\C").code, 0);
  EXPECT_EQ(dir.Read("SUB/C"), "a");
  EXPECT_NE(files.Rename("SUB\\A", "SUB\\D").code, 0);
  ::symlink("SUB", dir.File("LINK").c_str());
  std::string real, top;
  ASSERT_EQ(files.RealPath("link\\C", &real).code, 0);
  ASSERT_EQ(files.RealPath(".", &top).code, 0);
  // Both sides go through RealPath, so the comparison holds even when the temporary folder itself
  // is reached through a link.
  EXPECT_EQ(real, top + "/SUB/C");
  // A missing file gives success and an empty path. The variable still holds the path found above,
  // so this also shows that RealPath clears it.
  ASSERT_EQ(files.RealPath("NONE", &real).code, 0);
  EXPECT_EQ(real, "");
}

// The temporary file of a replacement lies beside its target, under a name
// in the target's form, held while it is open: a left-over of a crash goes,
// a held one stays.
TEST(PosixFileSystem, ATemporaryFileBesideItsTargetIsRenamedOverIt) {
  // The target lies on the drive, outside the working folder. That is allowed for a plain file:
  // only a link in its place is held to the working folder.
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
  // The folder part keeps the caller's DOS spelling, while the file part follows the entry on
  // disk: VENTAS.QUE comes back as ventas.que plus the suffix.
  EXPECT_EQ(name.rfind("C:\\POS\\ventas.que.tarvo-tmp-", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("C:\\POS\\ventas.que.tarvo-tmp-").size() + 6);
  EXPECT_FALSE(drive.Exists("POS/ventas.que.tarvo-tmp-a1b2c3"));
  ASSERT_EQ(files.OpenTemporary("C:\\POS\\VENTAS.QUE", &other, &other_name).code, 0);
  EXPECT_TRUE(files.Exists(name));  // held: not taken for a left-over
  ASSERT_EQ(other->WriteAt(0, "new", 3).code, 0);
  // The bytes are synced before the rename and the folder after it, so that the name does not
  // reach the disk ahead of the contents it stands for.
  ASSERT_EQ(other->Sync().code, 0);
  ASSERT_EQ(files.Rename(other_name, "C:\\POS\\VENTAS.QUE").code, 0);
  ASSERT_EQ(files.SyncFolder("C:\\POS\\VENTAS.QUE").code, 0);
  EXPECT_EQ(drive.Read("POS/ventas.que"), "new");
  struct stat st;
  ASSERT_EQ(::stat(drive.File("POS/ventas.que").c_str(), &st), 0);
  // A rename brings the temporary file's own mode along, so 0640 must already have been set on
  // that file when it was made.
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
  // With DOS names a leading slash means the drive root, so a full Linux path is placed below the
  // root once more. Nothing exists there, and the components that match nothing stay as written.
  EXPECT_EQ(below.Resolve(dir.File("ORDER.QUE")), dir.path() + dir.File("ORDER.QUE"));
  std::unique_ptr<FileHandle> file;
  std::string name;
  ASSERT_EQ(linux_paths.OpenTemporary(dir.File("order.que"), &file, &name).code, 0);
  EXPECT_EQ(name.rfind(dir.File("ORDER.QUE.tarvo-tmp-"), 0), 0u) << name;
  linux_paths.Remove(name);
}

// Success reads "0 ", with the space, because the reason is then empty; the expected values below
// rely on that.
std::string Reason(const FileError& error) { return std::to_string(error.code) + " " + error.reason; }

// Every way of opening, reading and replacing, on a name: what it came to.
struct Attempts {
  std::string read_only, read_write, read_created, replaced, temporary, renamed_over;
};

// The order matters: the first two calls only open, while the later ones may create the file or
// replace it. SPARE is made afresh just before the rename, so that a refusal comes from the target
// and not from a missing source.
Attempts TryEveryWay(FileSystem& files, const std::string& name) {
  Attempts a;
  std::unique_ptr<FileHandle> file;
  a.read_only = Reason(files.Open(name, OpenMode::kReadOnly, FileLock::kShared, &file));
  a.read_write = Reason(files.Open(name, OpenMode::kReadWrite, FileLock::kNone, &file));
  // A refused Open leaves the handle as it was, so this may still be the one from the read-only
  // opening. The write then fails on it, and its result is not looked at.
  if (file) file->WriteAt(0, "written", 7);
  file.reset();
  a.read_created = Reason(files.Open(name, OpenMode::kReadCreated, FileLock::kShared, &file));
  a.replaced = Reason(files.ReplaceWhole(name, "replaced"));
  std::string temporary;
  a.temporary = Reason(files.OpenTemporary(name, &file, &temporary));
  // The name stays empty when OpenTemporary refuses, and then there is nothing to remove.
  if (!temporary.empty()) files.Remove(temporary);
  files.ReplaceWhole("SPARE", "spare");
  a.renamed_over = Reason(files.Rename("SPARE", name));
  // A refused rename leaves SPARE behind, where it would show up in the next round.
  files.Remove("SPARE");
  return a;
}

bool operator==(const Attempts& a, const Attempts& b) {
  return a.read_only == b.read_only && a.read_write == b.read_write && a.read_created == b.read_created &&
         a.replaced == b.replaced && a.temporary == b.temporary && a.renamed_over == b.renamed_over;
}

// GoogleTest finds this by its name and uses it to show both values when a comparison fails.
void PrintTo(const Attempts& a, std::ostream* os) {
  *os << "{" << a.read_only << " | " << a.read_write << " | " << a.read_created << " | " << a.replaced << " | "
      << a.temporary << " | " << a.renamed_over << "}";
}

// The values are set by position, in the order of the fields of Attempts. Callers then overwrite
// the fields where they expect something else.
Attempts AllRefused(const std::string& reason) {
  std::string refused = "75 " + reason;
  return {refused, refused, refused, refused, refused, refused};
}

// A named pipe, a socket or a device in a file's place would make a read or
// a write wait for good: each is refused at once, whatever the call, and
// stays as it was. /dev/null may stand for a file that is only read.
TEST(PosixFileSystem, WhatIsNoFileIsRefusedEveryWayAndStaysWhatItIs) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0600), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, dir.File("SOCKET").c_str(), sizeof address.sun_path - 1);
  // Binding is enough to create the socket's entry in the folder; nothing needs to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::symlink("/dev/zero", dir.File("ZERO").c_str());
  ::symlink("/dev/null", dir.File("NULL").c_str());
  PosixFileSystem files(dir.path());
  EXPECT_EQ(TryEveryWay(files, "PIPE"), AllRefused("is a named pipe, not a file"));
  EXPECT_EQ(TryEveryWay(files, "SOCKET"), AllRefused("is a socket, not a file"));
  // ZERO is also a link out of the working folder, but the kind of what it leads to is checked
  // first, so the message speaks of a device.
  EXPECT_EQ(TryEveryWay(files, "zero"), AllRefused("is a device, not a file"));
  Attempts null = AllRefused("is a device, not a file");
  null.read_only = "0 ";
  EXPECT_EQ(TryEveryWay(files, "NULL"), null);
  struct stat st;
  ASSERT_EQ(::stat(dir.File("PIPE").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat(dir.File("SOCKET").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files.Open("NULL", OpenMode::kReadOnly, FileLock::kShared, &file).code, 0);
  char byte;
  // Starts at 1 so that the zero expected below can only come from ReadAt.
  size_t got = 1;
  EXPECT_EQ(file->ReadAt(0, &byte, 1, &got).code, 0);
  EXPECT_EQ(got, 0u);
  FileFacts facts;
  ASSERT_EQ(files.Inspect("PIPE", &facts).code, 0);
  EXPECT_EQ(facts.kind, FileFacts::kNamedPipe);
  ASSERT_EQ(files.Inspect("SOCKET", &facts).code, 0);
  EXPECT_EQ(facts.kind, FileFacts::kSocket);
  ASSERT_EQ(files.Inspect("ZERO", &facts).code, 0);
  EXPECT_EQ(facts.kind, FileFacts::kDevice);
  ::close(sock);
}

// A link in a file's place may be read through wherever it leads; what is
// written or created through it must stay in the working folder. Inside,
// Open writes through the link, and a replacement takes the link's place.
TEST(PosixFileSystem, NothingIsWrittenThroughALinkOutOfTheWorkingFolder) {
  TempDir station, outside;
  outside.Write("victim", "victim's bytes");
  // Gives "../" and the last part of the other folder's path, for example "../abc" for "/tmp/abc".
  // It leads there only because both temporary folders share a parent.
  std::string away = "../" + outside.path().substr(outside.path().rfind('/') + 1);
  ::symlink((away + "/victim").c_str(), station.File("RELATIVE").c_str());
  ::symlink(outside.File("victim").c_str(), station.File("ABSOLUTE").c_str());
  ::symlink((away + "/none").c_str(), station.File("DANGLING").c_str());
  ::symlink("RELATIVE", station.File("CHAIN").c_str());
  ::symlink("LOOP", station.File("LOOP").c_str());
  ::mkdir(station.File("SUB").c_str(), 0700);
  station.Write("SUB/KEPT", "kept");
  ::symlink("SUB/KEPT", station.File("INSIDE").c_str());
  ::symlink(station.File("SUB/NEW").c_str(), station.File("INSIDE_NEW").c_str());
  PosixFileSystem files(station.path());

  auto out = [](const std::string& target) { return "is a link to " + target + ", outside the working folder"; };
  Attempts relative = AllRefused(out(away + "/victim"));
  relative.read_only = relative.read_created = "0 ";  // only read: it exists
  EXPECT_EQ(TryEveryWay(files, "RELATIVE"), relative);
  Attempts absolute = AllRefused(out(outside.File("victim")));
  absolute.read_only = absolute.read_created = "0 ";
  EXPECT_EQ(TryEveryWay(files, "absolute"), absolute);
  // Opening with kReadCreated is refused here, unlike for RELATIVE: the file is missing, so it
  // would have to be created outside.
  Attempts dangling = AllRefused(out(away + "/none"));
  dangling.read_only = "0 ";  // a missing file that is only read is not made
  EXPECT_EQ(TryEveryWay(files, "DANGLING"), dangling);
  // Following CHAIN takes two hops, first to RELATIVE and then to the victim. With more than one
  // hop the message names the first target and the real end.
  Attempts chain = AllRefused(out("RELATIVE, which leads to " + RealPathFor(outside.File("victim"))));
  chain.read_only = chain.read_created = "0 ";
  EXPECT_EQ(TryEveryWay(files, "CHAIN"), chain);
  // Following stops after 40 hops without a path, hence "nowhere". Only this field is compared,
  // since a read-only opening does not go through the link check and fails with the system's own
  // error.
  EXPECT_EQ(TryEveryWay(files, "LOOP").read_write, "75 is a link to LOOP, which leads nowhere");
  EXPECT_EQ(outside.Read("victim"), "victim's bytes");
  EXPECT_FALSE(outside.Exists("none"));

  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files.Open("INSIDE", OpenMode::kReadWrite, FileLock::kExclusive, &file).code, 0);
  ASSERT_EQ(file->WriteAt(0, "KEPT", 4).code, 0);
  EXPECT_EQ(station.Read("SUB/KEPT"), "KEPT");
  // The link dangles, but its folder SUB exists inside the working folder, so the path it would
  // create is known and allowed.
  ASSERT_EQ(files.Open("INSIDE_NEW", OpenMode::kReadCreated, FileLock::kShared, &file).code, 0);
  EXPECT_TRUE(station.Exists("SUB/NEW"));
  ASSERT_EQ(files.ReplaceWhole("INSIDE", "whole").code, 0);
  struct stat st;
  ASSERT_EQ(::lstat(station.File("INSIDE").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Still the bytes written through the link above: the replacement took the place of INSIDE and
  // did not reach the file it led to.
  EXPECT_EQ(station.Read("SUB/KEPT"), "KEPT");

  FileFacts facts;
  ASSERT_EQ(files.Inspect("RELATIVE", &facts).code, 0);
  EXPECT_EQ(facts.kind, FileFacts::kRegular);
  // The kind and the outside link are reported independently: a link that leads out still shows
  // the kind of its end, and the target is given as the link spells it.
  EXPECT_EQ(facts.outside_link, away + "/victim");
  ASSERT_EQ(files.Inspect("DANGLING", &facts).code, 0);
  EXPECT_EQ(facts.kind, FileFacts::kMissing);
  EXPECT_EQ(facts.outside_link, away + "/none");
  ASSERT_EQ(files.Inspect("INSIDE_NEW", &facts).code, 0);
  EXPECT_EQ(facts.outside_link, "");
}

}  // namespace
}  // namespace suite
