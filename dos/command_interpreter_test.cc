#include "dos/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "common/error_codes.h"
#include "common/null_devices.h"
#include "dos/dos_path.h"
#include "tests/support/command_station.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::CommandFixture;
using testing::ProgramRun;
using testing::TempDir;

TEST(DosPath, Table) {
  DriveRoots roots;
  roots.network = "/srv/net";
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
  for (const Case& c : cases) EXPECT_EQ(DosToLinuxPath(c.dos, roots).value_or(""), c.linux_path) << c.dos;
  EXPECT_EQ(DosToLinuxPath("\\\\CAJA1\\C\\POS\\POS-B", DriveRoots{}).value_or(""), "/net/CAJA1/C/POS/POS-B");
}

TEST(DosPath, PathsFromTheDriveRootLieBelowTheDriveRoot) {
  DriveRoots roots;
  roots.drive = "/srv/station/";
  struct Case { const char* dos; const char* linux_path; };
  const Case cases[] = {
      {"\\KALALM2\\KALPRE", "/srv/station/KALALM2/KALPRE"},
      {"C:\\INV\\ART.ALM", "/srv/station/INV/ART.ALM"},
      {"\\INV\\..\\ART.ALM", "/srv/station/ART.ALM"},
      {"\\..\\etc\\passwd", ""},  // no climbing out of the drive root
      {"\\INV\\..\\..\\etc", ""},
      {"ORDER.QUE", "ORDER.QUE"},     // relative names stay relative
  };
  for (const Case& c : cases) EXPECT_EQ(DosToLinuxPath(c.dos, roots).value_or(""), c.linux_path) << c.dos;
  EXPECT_EQ(DosToLinuxPath("\\KALALM2\\KALPRE", DriveRoots{}).value_or(""), "/KALALM2/KALPRE");
}

// Records when the terminal is handed over and taken back.
struct HandOverDisplay : Display {
  void Update(Console&, bool) override {}
  void Suspend() override { events->push_back("suspend"); }
  void Resume() override { events->push_back("resume"); }
  std::vector<std::string>* events = nullptr;
};

TEST_F(CommandFixture, CopiesOverTheDestination) {
  dir.Write("ORDER.QUE", "new queue");
  dir.Write("VENTAS.QUE", "old queue, longer");
  EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE"), 0);
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "new queue");
  EXPECT_EQ(console.Text(1, 1, 24), "        1 file(s) copied");
  EXPECT_EQ(Others({"ORDER.QUE", "VENTAS.QUE"}), std::vector<std::string>{});
}

TEST_F(CommandFixture, AMissingSourceLeavesTheDestinationWhole) {
  dir.Write("VENTAS.QUE", "old queue");
  Run("copy ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old queue");
  EXPECT_EQ(console.Text(1, 1, 26), "File not found - ORDER.QUE");
  EXPECT_EQ(console.Text(2, 1, 24), "        0 file(s) copied");
}

TEST_F(CommandFixture, AFailedWriteLeavesTheOldDestinationWhole) {
  // The destination's folder is a file: the temporary copy cannot be made.
  dir.Write("ORDER.QUE", "new queue");
  dir.Write("NOTADIR", "x");
  Run("COPY ORDER.QUE NOTADIR\\VENTAS.QUE");
  EXPECT_EQ(dir.Read("NOTADIR"), "x");
  EXPECT_NE(Screen().find("0 file(s) copied"), std::string::npos);
  // No temporary file is left behind.
  ::mkdir(dir.File("OUT").c_str(), 0700);
  dir.Write("OUT/VENTAS.QUE", "old");
  ::chmod(dir.File("OUT").c_str(), 0500);
  if (::geteuid() != 0) {
    Run("COPY ORDER.QUE OUT\\VENTAS.QUE");
    EXPECT_EQ(dir.Read("OUT/VENTAS.QUE"), "old");
  }
}

// A copy reads no named pipe, which would keep it waiting for a writer,
// and writes over no such thing or a link that leads out of the working
// folder: each is refused naming the file and what it is, and stays. A link
// inside the folder is replaced by the copy, as it always was.
TEST_F(CommandFixture, ACopyFromOrOntoWhatIsNoFileOrOntoALinkOutIsRefused) {
  TempDir outside;
  outside.Write("victim", "victim's bytes");
  dir.Write("ORDER.QUE", "new queue");
  ::mkfifo(dir.File("PIPE").c_str(), 0600);
  ::symlink(outside.File("victim").c_str(), dir.File("OUT").c_str());
  ::mkdir(dir.File("SUB").c_str(), 0700);
  ::symlink(outside.File("victim").c_str(), dir.File("SUB/ORDER.QUE").c_str());
  const std::string out = " is a link to " + outside.File("victim") + ", outside the working folder";
  struct Case { const char* line; std::string message; };
  const Case cases[] = {
      {"COPY PIPE VENTAS.QUE", "PIPE is a named pipe, not a file"},
      {"COPY ORDER.QUE PIPE", "PIPE is a named pipe, not a file"},
      {"COPY ORDER.QUE out", "out" + out},
      {"COPY ORDER.QUE SUB", "ORDER.QUE" + out},
  };
  for (const Case& c : cases) {
    log.faults.clear();
    log.shown.clear();
    EXPECT_EQ(Run(c.line), 1) << c.line;
    EXPECT_EQ(log.shown, (std::vector<std::string>{c.message, "        0 file(s) copied"})) << c.line;
    EXPECT_EQ(log.faults, std::vector<std::string>{std::string(c.line) + ": " + c.message});
  }
  EXPECT_FALSE(dir.Exists("VENTAS.QUE"));
  struct stat st;
  EXPECT_TRUE(::stat(dir.File("PIPE").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(outside.Read("victim"), "victim's bytes");
  EXPECT_EQ(Others({"ORDER.QUE", "PIPE", "OUT", "SUB"}), std::vector<std::string>{});
  ::symlink("SUB/KEPT", dir.File("INSIDE").c_str());
  dir.Write("SUB/KEPT", "kept");
  EXPECT_EQ(Run("COPY ORDER.QUE INSIDE"), 0);
  EXPECT_EQ(dir.Read("INSIDE"), "new queue");
  EXPECT_EQ(dir.Read("SUB/KEPT"), "kept");
}

// Every file call of a copy fails in turn: the copy says so, and the
// destination is the old one (or, once renamed, the new one whole), with no
// temporary file beside it.
TEST_F(CommandFixture, EachFailingFileCallOfACopyLeavesTheDestinationWhole) {
  const std::string queue(200 * 1024 + 5, 'n');  // four pieces
  dir.Write("ORDER.QUE", queue);
  dir.Write("VENTAS.QUE", "old queue");
  ASSERT_EQ(Run("COPY ORDER.QUE VENTAS.QUE"), 0);
  const std::vector<std::string> calls = files.faults().made;
  ASSERT_GT(calls.size(), 8u);
  for (size_t n = 1; n <= calls.size(); ++n) {
    dir.Write("VENTAS.QUE", "old queue");
    log.faults.clear();
    testing::FaultyFileSystem failing(linux_files);
    failing.FailCall(static_cast<int>(n), kDeviceIoError);
    const std::string& call = calls[n - 1];
    EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE", &failing), 1) << call;
    std::string now = dir.Read("VENTAS.QUE");
    bool renamed = call.rfind("SyncFolder", 0) == 0;
    EXPECT_EQ(now, renamed ? queue : "old queue") << call;
    EXPECT_EQ(Others({"ORDER.QUE", "VENTAS.QUE"}), std::vector<std::string>{}) << call;
    ASSERT_EQ(log.faults.size(), 1u) << call;
    // A failure with no errno behind it is a plain read or write error: a
    // read when it was about the source, a write when about the copy; the
    // looks at the folder and at the destination may be either.
    std::string kind = call.substr(0, call.find(' '));
    bool of_source = call.find("ORDER.QUE") != std::string::npos;
    bool writing = kind == "WriteAt" || kind == "Sync" || kind == "OpenTemporary" || kind == "Rename" ||
                   kind == "SyncFolder";
    const std::string read_error = "COPY ORDER.QUE VENTAS.QUE: Read error";
    const std::string write_error = "COPY ORDER.QUE VENTAS.QUE: Write error";
    if (of_source) {
      EXPECT_EQ(log.faults[0], read_error) << call;
    } else if (writing) {
      EXPECT_EQ(log.faults[0], write_error) << call;
    } else {
      EXPECT_TRUE(log.faults[0] == read_error || log.faults[0] == write_error) << call << ": " << log.faults[0];
    }
  }
}

// Asks are counted; from the n-th on, a stop signal is pending.
struct StopAfter : Interrupts {
  explicit StopAfter(int n) : left(n) {}
  int Pending() override { return --left <= 0 ? SIGINT : 0; }
  int left;
};

TEST_F(CommandFixture, AStoppedCopyLeavesTheOldFileWholeAndAnotherCopiesEveryByte) {
  std::string queue(3 * 1024 * 1024 + 17, 'q');
  dir.Write("ORDER.QUE", queue);
  dir.Write("VENTAS.QUE", "old");
  StopAfter stop(3);
  Env env{none.display, none.keyboard, none.printer, none.files, none.shell, none.clock,
          none.sleeper, stop,          log,          none.runner};
  DosCommandInterpreter stopped(console, env, files, dir.path());
  EXPECT_EQ(stopped.Run("COPY ORDER.QUE VENTAS.QUE"), 1);
  EXPECT_EQ(stop.left, 0);  // stopped at the first ask after the signal
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "old");
  EXPECT_EQ(Others({"ORDER.QUE", "VENTAS.QUE"}), std::vector<std::string>{});
  EXPECT_EQ(console.Text(1, 1, 24), "        0 file(s) copied");
  EXPECT_EQ(log.faults, std::vector<std::string>{});  // a stop is no fault
  EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE"), 0);
  EXPECT_EQ(dir.Read("VENTAS.QUE"), queue);
}

TEST_F(CommandFixture, UnsafeServerNamesCopyNothing) {
  settings.roots.network = dir.path();
  ::mkdir(dir.File("CAJA1").c_str(), 0700);
  dir.Write("CAJA1/ORDER.QUE", "from the server");
  dir.Write("SECRET", "not to be copied");
  Run("COPY \\\\CAJA1\\ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(dir.Read("VENTAS.QUE"), "from the server");
  for (const char* line : {"COPY \\\\CAJA\"\"1\\ORDER.QUE BAD1", "COPY \\\\..\\SECRET BAD2",
                           "COPY \\\\CAJA1\\..\\SECRET BAD3", "COPY \\\\\\SECRET BAD4"}) {
    Run(line);
  }
  for (const char* bad : {"BAD1", "BAD2", "BAD3", "BAD4"}) EXPECT_FALSE(dir.Exists(bad)) << bad;
}

TEST_F(CommandFixture, ProgramsRunDirectlyWithTheirWordsNeverThroughAShell) {
  // A command line full of shell syntax names a program that does not exist.
  Run("PLUPRU.BAT; touch HACKED");
  Run("NOSUCH `touch HACKED` $(touch HACKED) && touch HACKED | x");
  EXPECT_EQ(runner.runs, std::vector<ProgramRun>{});
  EXPECT_EQ(console.Text(1, 1, 24), "Bad command or file name");
  EXPECT_EQ(console.Text(2, 1, 24), "Bad command or file name");
  // A program below the drive root, found without regard to case, runs in
  // the working folder with its words as they are.
  ::mkdir(dir.File("drive").c_str(), 0700);
  ::mkdir(dir.File("drive/KALALM2").c_str(), 0700);
  dir.Write("drive/KALALM2/kalpre", "");
  ::chmod(dir.File("drive/KALALM2/kalpre").c_str(), 0755);
  EXPECT_EQ(Run("\\KALALM2\\KALPRE \"A B\" ;x"), 0);
  EXPECT_EQ(runner.runs.back(), (ProgramRun{dir.File("drive/KALALM2/kalpre"), {"A B", ";x"}, dir.path()}));
  // One that may not be executed is no program.
  ::chmod(dir.File("drive/KALALM2/kalpre").c_str(), 0644);
  EXPECT_EQ(Run("\\KALALM2\\KALPRE"), 1);
  EXPECT_EQ(runner.runs.size(), 1u);
}

// A program's name lies in the places like any other; a link there may
// lead to the program wherever the station keeps it.
TEST_F(CommandFixture, AProgramIsNamedInThePlacesAndMayBeALinkToElsewhere) {
  TempDir elsewhere;
  elsewhere.Write("kalpre", "");
  ::chmod(elsewhere.File("kalpre").c_str(), 0755);
  elsewhere.Write("OTHER", "");
  ::chmod(elsewhere.File("OTHER").c_str(), 0755);
  ::mkdir(dir.File("drive").c_str(), 0700);
  ::mkdir(dir.File("drive/KALALM2").c_str(), 0700);
  ::symlink(elsewhere.File("kalpre").c_str(), dir.File("drive/KALALM2/KALPRE").c_str());
  ::symlink(elsewhere.path().c_str(), dir.File("OUT").c_str());
  EXPECT_EQ(Run("\\KALALM2\\KALPRE"), 0);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].program, Real("drive/KALALM2") + "/KALPRE");
  std::string up = "..\\" + BaseName(elsewhere.path()) + "\\OTHER";
  EXPECT_EQ(Run(up), 1);
  EXPECT_EQ(Run("OUT\\OTHER"), 1);
  EXPECT_EQ(runner.runs.size(), 1u);
}

TEST_F(CommandFixture, AScriptBatchFileRunsThroughTheInterpreterItsFirstLineNames) {
  struct Case { const char* text; std::vector<std::string> argv; };
  const Case cases[] = {
      {"#!/bin/sh\nprintf x\n", {"/bin/sh"}},
      {"#! /usr/bin/env  python3 -u \r\nprint()\n", {"/usr/bin/env", "python3 -u"}},
      {"#!\n", {}},  // names nothing: no program
  };
  for (const Case& c : cases) {
    runner.runs.clear();
    dir.Write("plupru.bat", c.text);  // need not be executable
    int status = Run("PLUPRU \";touch HACKED\"");  // found with the .BAT left out
    if (c.argv.empty()) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(runner.runs, std::vector<ProgramRun>{});
      EXPECT_EQ(log.faults.back(), "PLUPRU \";touch HACKED\": Bad command or file name");
      continue;
    }
    std::vector<std::string> arguments(c.argv.begin() + 1, c.argv.end());
    arguments.push_back(dir.File("plupru.bat"));
    arguments.push_back(";touch HACKED");
    EXPECT_EQ(runner.runs, (std::vector<ProgramRun>{{c.argv[0], arguments, dir.path()}})) << c.text;
  }
}

// The status of a command is the program's exit status; a program that a
// signal ended, that could not start or whose end is not known failed.
TEST_F(CommandFixture, TheProgramsEndIsTheCommandsStatus) {
  dir.Write("TOOL", "");
  ::chmod(dir.File("TOOL").c_str(), 0755);
  struct Case { ProgramOutcome::End end; int status; int expected; const char* fault; };
  const Case cases[] = {
      {ProgramOutcome::kExited, 0, 0, nullptr},
      {ProgramOutcome::kExited, 3, 3, nullptr},
      {ProgramOutcome::kSignalled, SIGTERM, 1, nullptr},
      {ProgramOutcome::kNotStarted, 0, 1, "TOOL: Bad command or file name"},
      {ProgramOutcome::kNotWaited, 0, 1, "TOOL: no exit status: No child processes"},
  };
  for (const Case& c : cases) {
    log.faults.clear();
    runner.outcome.end = c.end;
    runner.outcome.status = c.status;
    runner.outcome.system_error = ECHILD;
    EXPECT_EQ(Run("TOOL"), c.expected) << c.end;
    EXPECT_EQ(log.faults, c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{}) << c.end;
  }
}

TEST_F(CommandFixture, TheTerminalIsHandedOverWhileAProgramRuns) {
  std::vector<std::string> events;
  HandOverDisplay hand_over;
  hand_over.events = &events;
  display = &hand_over;
  runner.on_run = [&](const ProgramRun&) { events.push_back("run"); };
  dir.Write("TOOL", "");
  ::chmod(dir.File("TOOL").c_str(), 0755);
  Run("TOOL");
  EXPECT_EQ(events, (std::vector<std::string>{"suspend", "run", "resume"}));
}

TEST_F(CommandFixture, FailedCommandsAreReportedAndWhatTheyPrintIsLogged) {
  Run("COPY ORDER.QUE VENTAS.QUE");
  Run("NOSUCH");
  EXPECT_EQ(log.faults, (std::vector<std::string>{"COPY ORDER.QUE VENTAS.QUE: File not found - ORDER.QUE",
                                                  "NOSUCH: Bad command or file name"}));
  EXPECT_EQ(log.shown, (std::vector<std::string>{"File not found - ORDER.QUE", "        0 file(s) copied",
                                                 "Bad command or file name"}));
  dir.Write("ORDER.QUE", "q");
  EXPECT_EQ(Run("COPY ORDER.QUE VENTAS.QUE"), 0);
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

TEST_F(CommandFixture, ADosBatchFileRunsLineByLine) {
  dir.Write("PLUS.TXT", "11111,TACO\r\n");
  dir.Write("PLUPRU.BAT", kDosBatch);
  EXPECT_EQ(Run("PLUPRU.BAT"), 0);
  EXPECT_EQ(dir.Read("ASC-B"), "11111,TACO\r\n");
  EXPECT_FALSE(dir.Exists("ASC-B\r"));
  // With ECHO OFF only the command's own message shows.
  EXPECT_EQ(Screen(), "        1 file(s) copied" + std::string(56, ' ') + "|" + std::string(80, ' ') +
                          "|" + std::string(80, ' ') + "|");
  EXPECT_EQ(runner.runs, std::vector<ProgramRun>{});
}

TEST_F(CommandFixture, BatchLinesThatAreNotUnderstoodShowBadCommandAndTheBatchGoesOn) {
  dir.Write("PLUS.TXT", "p");
  dir.Write("RUN.BAT",
            "ECHO Inicio\n"
            "LISTAR X=1\n"
            "TYPE PLUS.TXT | FIND \"p\" > HACKED\n"
            "SORT < PLUS.TXT\n"
            "@COPY PLUS.TXT ASC-B\n"
            "ECHO.\n"
            ":fin\n");
  Run("run");
  EXPECT_FALSE(dir.Exists("HACKED"));
  EXPECT_EQ(dir.Read("ASC-B"), "p");
  // ECHO is on: each line is shown before it runs, except after "@".
  EXPECT_EQ(Rows(10), (std::vector<std::string>{"ECHO Inicio", "Inicio", "LISTAR X=1", "Bad command or file name",
                                                "TYPE PLUS.TXT | FIND \"p\" > HACKED", "Bad command or file name",
                                                "SORT < PLUS.TXT", "Bad command or file name",
                                                "        1 file(s) copied", "ECHO."}));
}

TEST_F(CommandFixture, BatchFilesDeleteAndChangeFolderOnlyBelowTheWorkingFolder) {
  ::mkdir(dir.File("SUB").c_str(), 0700);
  ASSERT_EQ(::symlink("/tmp", dir.File("OUT").c_str()), 0);
  dir.Write("OLD.TMP", "x");
  dir.Write("old2.tmp", "x");
  dir.Write(".hidden.tmp", "x");
  dir.Write("KEEP.TXT", "k");
  dir.Write("PLUS.TXT", "p");
  dir.Write("SUB/TOOL", "");
  ::chmod(dir.File("SUB/TOOL").c_str(), 0755);
  dir.Write("MOVE.BAT",
            "@echo off\n"
            "del *.TMP\n"
            "erase ..\\outside\n"
            "cd \\\n"
            "cd ..\n"
            "cd out\n"
            "cd sub\n"
            "copy ..\\PLUS.TXT ASC-B\n"
            "tool x\n");
  Run("MOVE.BAT");
  EXPECT_FALSE(dir.Exists("OLD.TMP"));
  EXPECT_FALSE(dir.Exists("old2.tmp"));
  EXPECT_TRUE(dir.Exists(".hidden.tmp"));
  EXPECT_EQ(dir.Read("KEEP.TXT"), "k");
  EXPECT_EQ(dir.Read("SUB/ASC-B"), "p");  // the copy ran in the folder of the CD
  // And so did the program, found there.
  EXPECT_EQ(runner.runs, (std::vector<ProgramRun>{{Real("SUB") + "/TOOL", {"x"}, Real("SUB")}}));
  EXPECT_EQ(log.faults, (std::vector<std::string>{"erase ..\\outside: Access denied - ..\\outside",
                                                  "cd \\: Invalid directory", "cd ..: Invalid directory",
                                                  "cd out: Invalid directory"}));
}

TEST_F(CommandFixture, TheBatchFileIsFoundOnThePathWithoutRegardToCaseAndRunsHere) {
  TempDir tools;
  tools.Write("plupru.bat", kDosBatch);
  dir.Write("PLUS.TXT", "on the path");
  settings.program_path = "/nonexistent::" + tools.path();
  EXPECT_EQ(Run("PLUPRU.BAT"), 0);
  EXPECT_EQ(dir.Read("ASC-B"), "on the path");
  EXPECT_FALSE(tools.Exists("ASC-B"));
}

TEST_F(CommandFixture, ABatchFileThatCallsItselfStopsAtTheDepthBound) {
  dir.Write("LOOP.BAT", "@CALL LOOP.BAT\n");
  EXPECT_NE(Run("LOOP.BAT"), 0);
  EXPECT_EQ(log.faults, (std::vector<std::string>{"CALL LOOP.BAT: Batch files nested too deep"}));
}

TEST_F(CommandFixture, AStopSignalEndsABatchFileBeforeItsNextLine) {
  dir.Write("TOOL", "");
  ::chmod(dir.File("TOOL").c_str(), 0755);
  dir.Write("TWICE.BAT", "@TOOL 1\r\n@TOOL 2\r\n");
  runner.on_run = [&](const ProgramRun&) { interrupts.signal = SIGTERM; };
  Run("TWICE");
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].arguments, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace suite
