#include "dos/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdlib>

#include "common/null_devices.h"
#include "dos/dos_path.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

TEST(DosPath, Table) {
  ::setenv(kNetworkRootSetting, "/srv/net", 1);
  struct Case { const char* dos; const char* linux_path; };
  const Case cases[] = {
      {"ORDER.QUE", "ORDER.QUE"},
      {"\\KALALM2\\KALPRE", "/KALALM2/KALPRE"},
      {"C:\\INV\\ART.ALM", "/INV/ART.ALM"},
      {"C:ART.ALM", "ART.ALM"},
      {"\\\\CAJA1\\C\\POS\\ORDER.QUE", "/srv/net/CAJA1/C/POS/ORDER.QUE"},
      {"\\\\CAJA 1\\C\\POS\\ORDER.QUE", ""},  // a blank in the server name
      {"\\\\..\\C\\POS\\ORDER.QUE", ""},
      {"\\\\CA/JA\\C\\POS\\ORDER.QUE", ""},
      {"\\\\\\C\\POS\\ORDER.QUE", ""},        // no server name
      {"\\\\CAJA1\\..\\..\\etc\\passwd", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DosToLinuxPath(c.dos).value_or(""), c.linux_path) << c.dos;
  ::unsetenv(kNetworkRootSetting);
  EXPECT_EQ(DosToLinuxPath("\\\\CAJA1\\C\\POS\\POS-B").value_or(""), "/net/CAJA1/C/POS/POS-B");
}

TEST(DosPath, PathsFromTheDriveRootLieBelowTheDriveRootSetting) {
  ::setenv(kDriveRootSetting, "/srv/station/", 1);
  struct Case { const char* dos; const char* linux_path; };
  const Case cases[] = {
      {"\\KALALM2\\KALPRE", "/srv/station/KALALM2/KALPRE"},
      {"C:\\INV\\ART.ALM", "/srv/station/INV/ART.ALM"},
      {"\\INV\\..\\ART.ALM", "/srv/station/ART.ALM"},
      {"\\..\\etc\\passwd", ""},  // no climbing out of the drive root
      {"\\INV\\..\\..\\etc", ""},
      {"ORDER.QUE", "ORDER.QUE"},     // relative names stay relative
  };
  for (const Case& c : cases) EXPECT_EQ(DosToLinuxPath(c.dos).value_or(""), c.linux_path) << c.dos;
  ::unsetenv(kDriveRootSetting);
  EXPECT_EQ(DosToLinuxPath("\\KALALM2\\KALPRE").value_or(""), "/KALALM2/KALPRE");
}

struct CopyFixture : ::testing::Test {
  TempDir dir;
  NoDisplay nothing_shown;
  Console console{nothing_shown};
  testing::RecordingLog log;
  NoInterrupts no_signal;
  DosCommandInterpreter shell{console, nothing_shown, log, no_signal, dir.path()};
  std::string Screen() {
    std::string s;
    for (int row = 1; row <= 3; ++row) s += console.Text(row) + "|";
    return s;
  }
};

TEST_F(CopyFixture, CopiesOverTheDestination) {
  dir.Write("ORDER.QUE", "new queue");
  dir.Write("VENTAS.QUE", "old queue, longer");
  shell.Run("COPY ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "new queue");
  EXPECT_EQ(console.Text(1, 1, 24), "        1 file(s) copied");
}

TEST_F(CopyFixture, AMissingSourceLeavesTheDestinationWhole) {
  dir.Write("VENTAS.QUE", "old queue");
  shell.Run("copy ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old queue");
  EXPECT_EQ(console.Text(1, 1, 26), "File not found - ORDER.QUE");
  EXPECT_EQ(console.Text(2, 1, 24), "        0 file(s) copied");
}

TEST_F(CopyFixture, AFailedWriteLeavesTheOldDestinationWhole) {
  // The destination's folder is a file: the temporary copy cannot be made.
  dir.Write("ORDER.QUE", "new queue");
  dir.Write("NOTADIR", "x");
  shell.Run("COPY ORDER.QUE NOTADIR\\VENTAS.QUE");
  EXPECT_EQ(dir.Read("NOTADIR"), "x");
  EXPECT_NE(Screen().find("0 file(s) copied"), std::string::npos);
  // No temporary file is left behind.
  ::mkdir(dir.File("OUT").c_str(), 0700);
  dir.Write("OUT/VENTAS.QUE", "old");
  ::chmod(dir.File("OUT").c_str(), 0500);
  if (::geteuid() != 0) {
    shell.Run("COPY ORDER.QUE OUT\\VENTAS.QUE");
    EXPECT_EQ(dir.Read("OUT/VENTAS.QUE"), "old");
  }
}

TEST_F(CopyFixture, ACopyCutOffHalfWayLeavesTheOldDestinationWhole) {
  // A child process whose files may not grow past 64 KiB copies 1 MiB: the
  // write fails half-way through the temporary file.
  dir.Write("ORDER.QUE", std::string(1 << 20, 'n'));
  dir.Write("VENTAS.QUE", "old queue");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    shell.Run("COPY ORDER.QUE VENTAS.QUE");
    ::_exit(console.Text(2).find("0 file(s) copied") != std::string::npos ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy did not report its failure";
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old queue");
  // No temporary file is left beside it.
  std::string leftovers = "ls -A " + dir.path() + " | grep -c tmp > " + dir.File("count");
  (void)std::system(leftovers.c_str());
  EXPECT_EQ(dir.Read("count"), "0\n");
}

TEST_F(CopyFixture, UnsafeServerNamesCopyNothing) {
  ::setenv(kNetworkRootSetting, dir.path().c_str(), 1);
  ::mkdir(dir.File("CAJA1").c_str(), 0700);
  dir.Write("CAJA1/ORDER.QUE", "from the server");
  dir.Write("SECRET", "not to be copied");
  shell.Run("COPY \\\\CAJA1\\ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "from the server");
  for (const char* line : {"COPY \\\\CAJA\"\"1\\ORDER.QUE BAD1", "COPY \\\\..\\SECRET BAD2",
                           "COPY \\\\CAJA1\\..\\SECRET BAD3", "COPY \\\\\\SECRET BAD4"}) {
    shell.Run(line);
  }
  for (const char* bad : {"BAD1", "BAD2", "BAD3", "BAD4"}) EXPECT_FALSE(dir.Exists(bad)) << bad;
  ::unsetenv(kNetworkRootSetting);
}

TEST_F(CopyFixture, ProgramsRunDirectlyNeverThroughAShell) {
  // A command line full of shell syntax names a program that does not exist.
  shell.Run("PLUPRU.BAT; touch HACKED");
  shell.Run("NOSUCH `touch HACKED` $(touch HACKED) && touch HACKED | x");
  EXPECT_FALSE(dir.Exists("HACKED"));
  EXPECT_EQ(console.Text(1, 1, 24), "Bad command or file name");
  EXPECT_EQ(console.Text(2, 1, 24), "Bad command or file name");
  // A script batch file runs with its arguments as plain words, in the
  // working folder, also when it may not be executed.
  dir.Write("plupru.bat", "#!/bin/sh\nprintf '%s' \"$1\" > ASC-B\n");
  shell.Run("PLUPRU.BAT \";touch HACKED\"");
  EXPECT_EQ(dir.Read("ASC-B"), ";touch HACKED");
  EXPECT_FALSE(dir.Exists("HACKED"));
  shell.Run("PLUPRU");  // found with the .BAT the DOS user leaves out
  EXPECT_EQ(dir.Read("ASC-B"), "");
}

TEST_F(CopyFixture, FailedCommandsAreReportedAndWhatTheyPrintIsLogged) {
  shell.Run("COPY ORDER.QUE VENTAS.QUE");
  shell.Run("NOSUCH");
  EXPECT_EQ(log.faults, (std::vector<std::string>{"COPY ORDER.QUE VENTAS.QUE: File not found - ORDER.QUE",
                                                  "NOSUCH: Bad command or file name"}));
  EXPECT_EQ(log.shown, (std::vector<std::string>{"File not found - ORDER.QUE", "        0 file(s) copied",
                                                 "Bad command or file name"}));
  dir.Write("ORDER.QUE", "q");
  EXPECT_EQ(shell.Run("COPY ORDER.QUE VENTAS.QUE"), 0);
  EXPECT_EQ(log.faults.size(), 2u);  // a copy that works is no fault
  EXPECT_EQ(log.shown.back(), "        1 file(s) copied");
}

// A DOS batch file as an installation leaves it: CR LF line ends, "@", REM,
// ECHO, blank lines, COPY.
const char kDosBatch[] =
    "@ECHO OFF\r\n"
    "REM Lista de PLUs para los reportes\r\n"
    "\r\n"
    "COPY PLUS.TXT ASC-B\r\n";

TEST_F(CopyFixture, ADosBatchFileRunsLineByLine) {
  dir.Write("PLUS.TXT", "11111,TACO\r\n");
  dir.Write("PLUPRU.BAT", kDosBatch);
  EXPECT_EQ(shell.Run("PLUPRU.BAT"), 0);
  EXPECT_EQ(dir.Read("ASC-B"), "11111,TACO\r\n");
  EXPECT_FALSE(dir.Exists("ASC-B\r"));
  // With ECHO OFF only the command's own message shows.
  EXPECT_EQ(Screen(), "        1 file(s) copied" + std::string(56, ' ') + "|" + std::string(80, ' ') +
                          "|" + std::string(80, ' ') + "|");
}

TEST_F(CopyFixture, BatchLinesThatAreNotUnderstoodShowBadCommandAndTheBatchGoesOn) {
  dir.Write("PLUS.TXT", "p");
  dir.Write("RUN.BAT",
            "ECHO Inicio\n"
            "SET X=1\n"
            "TYPE PLUS.TXT > HACKED\n"
            "@COPY PLUS.TXT ASC-B\n"
            "ECHO.\n"
            ":fin\n");
  shell.Run("run");
  EXPECT_FALSE(dir.Exists("HACKED"));
  EXPECT_EQ(dir.Read("ASC-B"), "p");
  std::vector<std::string> rows;
  for (int row = 1; row <= 9; ++row) {
    std::string text = console.Text(row);
    rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  // ECHO is on: each line is shown before it runs, except after "@".
  EXPECT_EQ(rows, (std::vector<std::string>{"ECHO Inicio", "Inicio", "SET X=1", "Bad command or file name",
                                            "TYPE PLUS.TXT > HACKED", "Bad command or file name",
                                            "        1 file(s) copied", "ECHO.", ""}));
}

TEST_F(CopyFixture, BatchFilesDeleteAndChangeFolderOnlyBelowTheWorkingFolder) {
  ::mkdir(dir.File("SUB").c_str(), 0700);
  dir.Write("OLD.TMP", "x");
  dir.Write("old2.tmp", "x");
  dir.Write("KEEP.TXT", "k");
  dir.Write("PLUS.TXT", "p");
  dir.Write("MOVE.BAT",
            "@echo off\n"
            "del *.TMP\n"
            "erase ..\\outside\n"
            "cd \\\n"
            "cd ..\n"
            "cd sub\n"
            "copy ..\\PLUS.TXT ASC-B\n");
  shell.Run("MOVE.BAT");
  EXPECT_FALSE(dir.Exists("OLD.TMP"));
  EXPECT_FALSE(dir.Exists("old2.tmp"));
  EXPECT_EQ(dir.Read("KEEP.TXT"), "k");
  EXPECT_EQ(dir.Read("SUB/ASC-B"), "p");  // the copy ran in the folder of the CD
  EXPECT_EQ(log.faults, (std::vector<std::string>{"erase ..\\outside: Access denied - ..\\outside",
                                                  "cd \\: Invalid directory", "cd ..: Invalid directory"}));
}

TEST_F(CopyFixture, TheBatchFileIsFoundOnThePathWithoutRegardToCaseAndRunsHere) {
  TempDir tools;
  tools.Write("plupru.bat", kDosBatch);
  dir.Write("PLUS.TXT", "on the path");
  std::string saved = std::getenv("PATH");
  ::setenv("PATH", ("/nonexistent::" + tools.path()).c_str(), 1);
  int status = shell.Run("PLUPRU.BAT");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("ASC-B"), "on the path");
  EXPECT_FALSE(tools.Exists("ASC-B"));
}

TEST_F(CopyFixture, ABatchFileThatRunsItselfStops) {
  dir.Write("LOOP.BAT", "@LOOP.BAT\n");
  EXPECT_NE(shell.Run("LOOP.BAT"), 0);
  EXPECT_EQ(log.faults, (std::vector<std::string>{"LOOP.BAT: Batch files nested too deep"}));
}

TEST(SplitCommandLine, BlanksAndQuotes) {
  EXPECT_EQ(SplitCommandLine("  COPY  A \"B C\" "), (std::vector<std::string>{"COPY", "A", "B C"}));
}

}  // namespace
}  // namespace suite
