// COPY as a DOS user knows it: the right reason when it fails, its
// switches, and no name that leads out of the working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error_codes.h"
#include "dos/dos_path.h"
#include "tests/support/command_station.h"

namespace suite {
namespace {

using testing::CommandFixture;
using testing::TempDir;

// The writes of a handle fail with an errno, or its reads give other bytes
// than the file holds.
class FailingHandle : public testing::FileHandleWrapper {
 public:
  FailingHandle(std::unique_ptr<FileHandle> base, int write_errno, bool garbles)
      : FileHandleWrapper(std::move(base)), write_errno_(write_errno), garbles_(garbles) {}
  FileError WriteAt(uint64_t offset, const char* data, size_t size) override {
    if (write_errno_ != 0) return FileError{FileErrorFromErrno(write_errno_), write_errno_, "copy"};
    return FileHandleWrapper::WriteAt(offset, data, size);
  }
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    FileError error = FileHandleWrapper::ReadAt(offset, data, size, got);
    if (garbles_ && *got > 0) data[0] ^= 1;
    return error;
  }

 private:
  int write_errno_;
  bool garbles_;
};

// A file system on which the copy's temporary file cannot be made, or
// cannot be written, with the errno the system would give; or whose copy
// reads back wrong.
class RefusingFiles : public testing::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file, std::string* name) override {
    if (create_errno != 0) return FileError{FileErrorFromErrno(create_errno), create_errno, target};
    std::unique_ptr<FileHandle> base;
    FileError error = FileSystemWrapper::OpenTemporary(target, &base, name);
    if (!error.failed()) *file = std::make_unique<FailingHandle>(std::move(base), write_errno, garbles);
    return error;
  }
  int create_errno = 0;
  int write_errno = 0;
  bool garbles = false;
};

TEST_F(CommandFixture, AFailedCopySaysTheSystemsReasonAsDosWordsIt) {
  dir.Write("ORDER.QUE", "new queue");
  dir.Write("VENTAS.QUE", "old queue");
  struct Case { int create_errno, write_errno; bool garbles; const char* reason; };
  const Case cases[] = {
      {EACCES, 0, false, "Access denied"},  {EPERM, 0, false, "Access denied"},
      {EROFS, 0, false, "Access denied"},   {ENOSPC, 0, false, "Insufficient disk space"},
      {EDQUOT, 0, false, "Insufficient disk space"}, {EIO, 0, false, "Write error"},
      {0, ENOSPC, false, "Insufficient disk space"}, {0, EIO, false, "Write error"},
      {0, EROFS, false, "Access denied"},
  };
  for (const Case& c : cases) {
    log.faults.clear();
    RefusingFiles refusing(files);
    refusing.create_errno = c.create_errno;
    refusing.write_errno = c.write_errno;
    EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE", &refusing), 1);
    EXPECT_EQ(log.faults, std::vector<std::string>{std::string("COPY ORDER.QUE VENTAS.QUE: ") + c.reason});
    EXPECT_EQ(dir.Read("VENTAS.QUE"), "old queue");
    EXPECT_EQ(Others({"ORDER.QUE", "VENTAS.QUE"}), std::vector<std::string>{});
  }
  // /V reads the copy back: one that reads back wrong keeps the old file.
  log.faults.clear();
  RefusingFiles garbling(files);
  garbling.garbles = true;
  EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE", &garbling), 0);  // without /V nobody looks
  dir.Write("VENTAS.QUE", "old queue");
  EXPECT_EQ(Run("COPY /V ORDER.QUE VENTAS.QUE", &garbling), 1);
  EXPECT_EQ(log.faults, std::vector<std::string>{"COPY /V ORDER.QUE VENTAS.QUE: Verify error"});
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old queue");
  EXPECT_EQ(Run("COPY /V ORDER.QUE VENTAS.QUE"), 0);
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "new queue");
}

TEST_F(CommandFixture, ACopyIntoAFolderTheUserMayNotWriteIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  dir.Write("ORDER.QUE", "new queue");
  ::mkdir(dir.File("OUT").c_str(), 0500);
  EXPECT_EQ(Run("COPY ORDER.QUE OUT"), 1);
  EXPECT_EQ(log.faults, std::vector<std::string>{"COPY ORDER.QUE OUT: Access denied"});
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"Access denied", "        0 file(s) copied"}));
}

TEST_F(CommandFixture, CopyNeverReadsOrWritesOutsideTheWorkingFolderAndTheDriveRoots) {
  TempDir outside;
  outside.Write("SECRETO", "s");
  ::mkdir(dir.File("SUB").c_str(), 0700);
  dir.Write("PLUS.TXT", "p");
  ::symlink(outside.path().c_str(), dir.File("OUT").c_str());
  ::symlink(outside.File("SECRETO").c_str(), dir.File("FUERA").c_str());
  ::symlink("PLUS.TXT", dir.File("DENTRO").c_str());
  std::string up = "..\\" + BaseName(outside.path());
  struct Case { std::string line; int status; std::string message; };
  const Case cases[] = {
      {"COPY " + up + "\\SECRETO COPIA", 1, "Access denied"},  // a source above the folder
      {"COPY PLUS.TXT " + up + "\\NUEVO", 1, "Access denied"},  // a destination above it
      {"COPY PLUS.TXT " + up, 1, "Access denied"},
      {"COPY PLUS.TXT OUT\\NUEVO", 1, "Access denied"},  // into a linked folder
      {"COPY PLUS.TXT OUT", 1, "OUT is a link to " + outside.path() + ", outside the working folder"},
      {"COPY FUERA COPIA", 0, "        1 file(s) copied"},  // read where its link leads
      {"COPY PLUS.TXT FUERA", 1, "FUERA is a link to " + outside.File("SECRETO") + ", outside the working folder"},
      {"COPY SUB\\..\\..\\PLUS.TXT COPIA", 1, "Access denied"},
      {"COPY \\..\\PLUS.TXT COPIA", 1, "Access denied"},  // above the drive root
      {"COPY DENTRO SUB", 0, "        1 file(s) copied"},  // a link that stays is followed
      {"COPY SUB\\..\\PLUS.TXT SUB\\P2", 0, "        1 file(s) copied"},
  };
  ::mkdir(dir.File("drive").c_str(), 0700);
  for (const Case& c : cases) {
    log.faults.clear();
    EXPECT_EQ(Run(c.line), c.status) << c.line;
    if (c.status != 0) {
      EXPECT_EQ(log.faults, std::vector<std::string>{c.line + ": " + c.message}) << c.line;
    } else {
      EXPECT_EQ(log.shown.back(), c.message) << c.line;
    }
  }
  EXPECT_EQ(outside.Read("SECRETO"), "s");
  EXPECT_FALSE(outside.Exists("NUEVO"));
  EXPECT_FALSE(outside.Exists("PLUS.TXT"));
  EXPECT_EQ(dir.Read("COPIA"), "s");  // an input in the folder may be a link to a share
  EXPECT_EQ(dir.Read("SUB/DENTRO"), "p");
  EXPECT_EQ(dir.Read("SUB/P2"), "p");
}

TEST_F(CommandFixture, CopyAsksBeforeOverwritingOnlyWithMinusY) {
  dir.Write("A.TXT", "new a");
  dir.Write("B.TXT", "new b");
  ::mkdir(dir.File("SUB").c_str(), 0700);
  testing::CountingDisplay screen;
  testing::ScriptedKeyboard keys;
  display = &screen;
  keyboard = &keys;
  struct Case { const char* line; std::vector<std::string> keys; const char* a; const char* b; };
  const Case cases[] = {
      {"COPY *.TXT SUB", {}, "new a", "new b"},                   // no switch: as /Y
      {"COPY /-Y *.TXT SUB", {"n", "y"}, "old", "new b"},
      {"COPY /-Y *.TXT SUB", {"x", "A"}, "new a", "new b"},        // any other key asks again; All
      {"COPY /-Y /Y *.TXT SUB", {}, "new a", "new b"},
      {"COPY /-Y *.TXT SUB", {}, "old", "old"},                    // nobody to answer: kept
  };
  for (const Case& c : cases) {
    dir.Write("SUB/A.TXT", "old");
    dir.Write("SUB/B.TXT", "old");
    keys.Type(c.keys);
    EXPECT_EQ(Run(c.line), 0) << c.line;
    EXPECT_EQ(dir.Read("SUB/A.TXT"), c.a) << c.line;
    EXPECT_EQ(dir.Read("SUB/B.TXT"), c.b) << c.line;
    EXPECT_TRUE(keys.Ended()) << c.line;
  }
  EXPECT_NE(std::find(log.shown.begin(), log.shown.end(), "Overwrite A.TXT (Yes/No/All)?"), log.shown.end());
}

TEST_F(CommandFixture, ACopyOntoItselfCopiesNothing) {
  dir.Write("PLUS.TXT", "p");
  EXPECT_EQ(Run("COPY PLUS.TXT"), 1);
  EXPECT_EQ(Run("copy plus.txt PLUS.TXT"), 1);
  EXPECT_EQ(log.faults, (std::vector<std::string>{"COPY PLUS.TXT: File cannot be copied onto itself",
                                                  "copy plus.txt PLUS.TXT: File cannot be copied onto itself"}));
  EXPECT_EQ(dir.Read("PLUS.TXT"), "p");
}

}  // namespace
}  // namespace suite
