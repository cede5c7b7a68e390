// The initialisers as an operator runs them: the built programs in a folder.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "common/exit_status.h"

#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "fixtures/sample.h"
#include "tests/support/started_program.h"

namespace suite {
namespace {

using testing::TempDir;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a built program in folder to its end, with standard input empty as a
// scheduler starts it; standard output and error are kept apart.
Outcome RunIn(const std::string& folder, const std::string& program,
              const testing::StartOptions& options = {}) {
  testing::StartedProgram run(folder, program, options);
  int status = run.Wait();
  return {status, run.Output(), run.Errors()};
}

testing::StartOptions With(std::vector<std::string> arguments, std::vector<std::string> settings = {}) {
  testing::StartOptions options;
  options.arguments = std::move(arguments);
  options.settings = std::move(settings);
  return options;
}

std::string Program(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir))
      if (std::string(d->d_name) != "." && std::string(d->d_name) != "..") names.push_back(d->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kAuditDefaults = "1111  " + std::string(122, '0');
const std::string kGroupDefaults =
    "1" + std::string(127, '0') + std::string(40, ' ') + "Servidor  " + std::string(78, ' ');

TEST(Talnew, WritesTheDefaultRecordAndRunsTwiceTheSame) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH).status, 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults);
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH).status, 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults);
}

TEST(Talnew2, WritesBothRecordsAndRunsTwiceTheSame) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH).status, 0);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults);
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH).status, 0);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults);
}

TEST(Initialisers, KeepTheLaterRecordsOfALongerOlderFile) {
  TempDir dir;
  std::string tail(128, 'Z');
  dir.Write("PARAME.QUE", std::string(128, 'x') + tail);
  dir.Write("PARAMT.QUE", std::string(256, 'x') + tail);
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH).status, 0);
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH).status, 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults + tail);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults + tail);
}

TEST(Initialisers, AnUnwritableFolderIsReportedAndFails) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0555);  // anyone may enter, nobody may write
  testing::StartOptions as_user;
  as_user.as_user = true;
  Outcome talnew = RunIn(dir.path(), TALNEW_PATH, as_user);
  EXPECT_EQ(talnew.status, kExitFatal);
  EXPECT_NE(talnew.err.find("cannot write PARAME.QUE"), std::string::npos) << talnew.err;
  Outcome talnew2 = RunIn(dir.path(), TALNEW2_PATH, as_user);
  EXPECT_EQ(talnew2.status, kExitFatal);
  EXPECT_NE(talnew2.err.find("PARAMT.QUE"), std::string::npos) << talnew2.err;
}

TEST(ScreenPrograms, WithoutATerminalTheFinalScreenIsWrittenAsTextAndEndOfInputEnds) {
  // Standard input is empty: the wait for the last key ends the run normally.
  TempDir dir;
  std::string command = std::string(SCREEN_DEMO_PATH) + " </dev/null >" + dir.File("out.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string out = dir.Read("out.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25);
  EXPECT_NE(out.find("\n  DEMO"), std::string::npos) << out;
  EXPECT_NE(out.find("SISTEMA TARVO\n"), std::string::npos);  // trailing blanks removed
  EXPECT_NE(out.find("│ Imprimiendo...  12.50% │"), std::string::npos);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);  // no terminal sequences in a log
}

TEST(ScreenPrograms, ClosedStandardFilesAreNotTakenForData) {
  // Started with standard input closed, TALSEN must not take its first
  // data file for the keyboard: the ingredient file, opened first and held,
  // holds a "P" and a "C" that would cancel the run in the index build.
  TempDir dir;
  testing::InventoryBuilder b;
  b.Company("LA FONDA").Ingredient({"1010001", "PC"});
  testing::QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 1; i <= 12; ++i) {
    std::string code = "60100" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    std::string plu = std::to_string(11110 + i);
    b.Concept({code, "PLATO", plu});
    q.Sale({plu, '1', "VISA"});
  }
  b.Write(dir.path());
  dir.Write("VENTAS.QUE", q.bytes());
  dir.Write("PARAME.QUE", "1000  " + std::string(122, '0'));
  std::string command = "cd " + dir.path() + " && " + TALSEN_PATH + " <&- >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(dir.Read("LPT1").find("VENTA DE PLUS POR TARJETA"), std::string::npos);
}

TEST(Initialisers, AParameterFileThatIsAFolderIsReportedAndFails) {
  // Also as root, nobody can write a record into a folder.
  TempDir dir;
  ::mkdir(dir.File("PARAME.QUE").c_str(), 0700);
  Outcome talnew = RunIn(dir.path(), TALNEW_PATH);
  EXPECT_NE(talnew.status, 0);
  EXPECT_NE(talnew.err.find("cannot write PARAME.QUE"), std::string::npos) << talnew.err;
}

const char* const kAllPrograms[] = {"talnew", "talnew2", "talcfg", "talcfg2", "talsen",
                                    "talsen2", "talsen3", "talsen4", "talsen5", "talsen6"};

TEST(Arguments, EveryProgramAnswersHelpAndVersionAndRefusesOthersTouchingNoFile) {
  for (const char* name : kAllPrograms) {
    TempDir dir;
    Outcome help = RunIn(dir.path(), Program(name), With({"--help"}));
    EXPECT_EQ(help.status, kExitNormal) << name;
    EXPECT_EQ(help.out.rfind("usage: " + std::string(name) + " [--help | --version]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status:\n  0      normal end\n"), std::string::npos) << help.out;
    Outcome version = RunIn(dir.path(), Program(name), With({"--version"}));
    EXPECT_EQ(version.status, kExitNormal);
    EXPECT_EQ(version.out, std::string(name) + " 1.0.0\n");
    Outcome bogus = RunIn(dir.path(), Program(name), With({"--bogus"}));
    EXPECT_EQ(bogus.status, kExitUsage) << name;
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.err, std::string(name) + ": unknown argument --bogus; usage: " + name +
                             " [--help | --version]\n");
    EXPECT_EQ(RunIn(dir.path(), Program(name), With({"--help", "x"})).status, kExitUsage);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{}) << name << " created a file";
  }
}

TEST(Arguments, TalnewHelpAndARefusedArgumentLeaveTheParameterFileAlone) {
  TempDir dir;
  const std::string edited = "0101  " + std::string(122, '1');
  dir.Write("PARAME.QUE", edited);
  dir.Write("PARAMT.QUE", edited + edited);
  EXPECT_EQ(RunIn(dir.path(), TALNEW_PATH, With({"--help"})).status, kExitNormal);
  EXPECT_EQ(RunIn(dir.path(), TALNEW_PATH, With({"--bogus"})).status, kExitUsage);
  EXPECT_EQ(RunIn(dir.path(), TALNEW2_PATH, With({"--help"})).status, kExitNormal);
  EXPECT_EQ(dir.Read("PARAME.QUE"), edited);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), edited + edited);
}

// A station for TALSEN: two concepts, a day's queue in VENTAS.QUE (or with
// the given date), PARAME.QUE asking for the sales report and, with copy,
// for the queue copy.
void InstallTalsen(const TempDir& dir, bool copy, const std::string& date = "122226") {
  testing::InventoryBuilder b;
  b.Company("LA FONDA").Concept({"6010001", "TACOS", "11111"}).Concept({"6010002", "SOPA", "11112"});
  b.Write(dir.path());
  testing::QueueBuilder q;
  q.DateRecord(date).Sale({"11111", '2', "VISA"}).Sale({"11112", '1', "AMEX"});
  dir.Write("VENTAS.QUE", q.bytes());
  dir.Write("PARAME.QUE", std::string("100") + (copy ? '1' : '0') + "  " + std::string(122, '0'));
}

// The folder of a station's drive root, with the start program stand-in.
void LayOutDriveRoot(const TempDir& drive) {
  ::mkdir(drive.File("KALALM2").c_str(), 0755);
  drive.Write("KALALM2/KALPRE", "#!/bin/sh\nexit 0\n");
  ::chmod(drive.File("KALALM2/KALPRE").c_str(), 0755);
}

TEST(ExitStatus, AFailedQueueCopyIsReportedAndTheRunEndsStale) {
  TempDir dir, drive;
  LayOutDriveRoot(drive);
  InstallTalsen(dir, true);  // no ORDER.QUE: the copy fails, yesterday's VENTAS.QUE is read
  Outcome stale = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
  EXPECT_EQ(stale.status, kExitStaleQueue);
  EXPECT_EQ(stale.err, "talsen: COPY ORDER.QUE VENTAS.QUE: File not found - ORDER.QUE\n");
  // The log has COPY's message as it happened, before the final screen,
  // though the screen restore took it away.
  size_t message = stale.out.find("File not found - ORDER.QUE\n        0 file(s) copied\n");
  size_t final_screen = stale.out.find("SISTEMA TARVO");
  EXPECT_LT(message, final_screen) << stale.out;
  EXPECT_NE(dir.Read("LPT1").find("VENTA DE PLUS POR TARJETA"), std::string::npos);
  // With the queue there, the same run is a fresh audit.
  dir.Write("ORDER.QUE", dir.Read("VENTAS.QUE"));
  Outcome fresh = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
  EXPECT_EQ(fresh.status, kExitNormal);
  EXPECT_EQ(fresh.err, "");
}

TEST(ExitStatus, AWrongQueueDateIsReportedAndHasItsStatus) {
  TempDir dir, drive;
  LayOutDriveRoot(drive);
  InstallTalsen(dir, false, "133126");
  Outcome run = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
  EXPECT_EQ(run.status, kExitNoQueueDate);
  EXPECT_EQ(run.err, "talsen: La fecha de archivo VENTAS.QUE es incorrecta...\n");
  EXPECT_EQ(run.out.rfind("La fecha de archivo VENTAS.QUE es incorrecta...\n", 0), 0u) << run.out;
}

TEST(ExitStatus, TheErrorLineGoesToStandardErrorWithTheSystemsReason) {
  // A folder where a file should be: also as root, nothing can be opened.
  struct Case { const char* folder; const char* fault; const char* error_line; };
  const Case cases[] = {
      {"VTAPLU.VTA", "talsen: error 75 (path/file access error) opening VTAPLU.VTA: Is a directory\n",
       "Error en los datos  75  Linea  10 . Llame a KALDER.\n"},
      // With no keyboard left, nobody can mend the printer: the fatal path.
      {"LPT1", "talsen: error 25 (device fault) printing on LPT1: Is a directory\n",
       "Error en los datos  25  Linea  0 . Llame a KALDER.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir, drive;
    LayOutDriveRoot(drive);
    InstallTalsen(dir, false);
    ::mkdir(dir.File(c.folder).c_str(), 0700);
    Outcome run = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
    EXPECT_EQ(run.status, kExitFatal) << c.folder;
    EXPECT_EQ(run.err.rfind(c.fault, 0), 0u) << run.err;  // its first line
    EXPECT_NE(run.out.find(c.error_line), std::string::npos) << run.out;
  }
}

TEST(DriveRoot, TheStartProgramIsFoundBelowTheDriveRoot) {
  TempDir dir, drive, empty_drive;
  LayOutDriveRoot(drive);
  InstallTalsen(dir, false);
  Outcome clean = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
  EXPECT_EQ(clean.status, kExitNormal);
  EXPECT_EQ(clean.out.find("Bad command or file name"), std::string::npos) << clean.out;
  EXPECT_EQ(clean.err, "");
  // A station without the start program says so, and the run goes on.
  Outcome missing = RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + empty_drive.path()}));
  EXPECT_EQ(missing.status, kExitNormal);
  EXPECT_NE(missing.out.find("Bad command or file name"), std::string::npos);
  EXPECT_EQ(missing.err, "talsen: \\KALALM2\\KALPRE: Bad command or file name\n");
}

// A station for TALSEN2 whose PLU list comes from PLUS.TXT through the
// installation's batch file.
void InstallTalsen2(const TempDir& dir) {
  std::string plus;
  for (const char* plu : {"11111", "11112"}) {
    plus += std::string("1,\"P") + plu + "\",\"NPLATO " + plu + "\"";
    for (int i = 4; i <= 28; ++i) plus += ",0";
    plus += "\r\n";
  }
  dir.Write("PLUS.TXT", plus);
  testing::QueueBuilder q;
  q.DateRecord("122226").Sale({"11111", '2', "VISA"}).Sale({"11112", '1', "AMEX"});
  dir.Write("VENTAS.QUE", q.bytes());
  dir.Write("PARAMT.QUE", "0" + std::string(127, '0') + "LA FONDA" + std::string(32, ' ') +
                              "CAJA1     " + std::string(78, ' '));
}

// The printed report without the time of day it was printed at.
std::string ReportOf(const TempDir& dir) {
  return std::regex_replace(dir.Read("LPT1"), std::regex("HORA: [0-9:]{8}"), "HORA: ");
}

TEST(BatchFile, ADosBatchFileGivesTheReportOfAScript) {
  TempDir dos, script, drive;
  LayOutDriveRoot(drive);
  testing::StartOptions station = With({}, {"TARVO_DRIVE_ROOT=" + drive.path()});
  InstallTalsen2(dos);
  dos.Write("PLUPRU.BAT", "@ECHO OFF\r\nREM La lista de PLUs del punto de venta\r\nCOPY PLUS.TXT ASC-B\r\n");
  InstallTalsen2(script);
  script.Write("PLUPRU.BAT", "#!/bin/sh\ncp PLUS.TXT ASC-B\n");
  ASSERT_EQ(RunIn(dos.path(), Program("talsen2"), station).status, kExitNormal);
  ASSERT_EQ(RunIn(script.path(), Program("talsen2"), station).status, kExitNormal);
  EXPECT_FALSE(dos.Exists("ASC-B\r"));
  EXPECT_NE(ReportOf(dos).find("PLATO 11111"), std::string::npos);
  EXPECT_EQ(ReportOf(dos), ReportOf(script));
}

// The batch file as the point of sale's export writes it: an old list
// removed first, the copy's message sent to NUL.
TEST(BatchFile, TheExportsOwnBatchFileGivesTheReport) {
  TempDir dir, drive;
  LayOutDriveRoot(drive);
  InstallTalsen2(dir);
  dir.Write("ASC-B", "viejo");
  dir.Write("PLUPRU.BAT", "@ECHO OFF\r\nIF EXIST ASC-B DEL ASC-B\r\nCOPY /Y PLUS.TXT ASC-B >NUL\r\n");
  Outcome run = RunIn(dir.path(), Program("talsen2"), With({}, {"TARVO_DRIVE_ROOT=" + drive.path()}));
  EXPECT_EQ(run.status, kExitNormal) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("Bad command or file name"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("file(s) copied"), std::string::npos) << run.out;
  EXPECT_EQ(dir.Read("ASC-B"), dir.Read("PLUS.TXT"));
  EXPECT_NE(ReportOf(dir).find("PLATO 11112"), std::string::npos);
}

// A drive letter reaches the folder its setting names, and no other.
TEST(BatchFile, ADriveLetterReachesOnlyTheFolderItsSettingNames) {
  TempDir dir, drive, exports;
  LayOutDriveRoot(drive);
  InstallTalsen2(dir);
  exports.Write("PLUS.TXT", dir.Read("PLUS.TXT"));
  ::unlink(dir.File("PLUS.TXT").c_str());
  dir.Write("PLUPRU.BAT", "@ECHO OFF\r\nCOPY E:\\PLUS.TXT ASC-B >NUL\r\n");
  testing::StartOptions without = With({}, {"TARVO_DRIVE_ROOT=" + drive.path()});
  Outcome none = RunIn(dir.path(), Program("talsen2"), without);
  EXPECT_EQ(none.status, kExitFatal);
  EXPECT_NE(none.err.find("talsen2: COPY E:\\PLUS.TXT ASC-B >NUL: Invalid drive letter\n"), std::string::npos)
      << none.err;
  Outcome with = RunIn(dir.path(), Program("talsen2"),
                       With({}, {"TARVO_DRIVE_ROOT=" + drive.path(), "TARVO_DRIVE_E=" + exports.path()}));
  EXPECT_EQ(with.status, kExitNormal) << with.err;
  EXPECT_NE(ReportOf(dir).find("PLATO 11112"), std::string::npos);
}

TEST(BatchFile, ABatchFileOnlyOnTheSearchPathRuns) {
  TempDir dir, tools, drive;
  LayOutDriveRoot(drive);
  InstallTalsen2(dir);
  tools.Write("plupru.bat", "@echo off\r\ncopy PLUS.TXT ASC-B\r\n");
  Outcome run = RunIn(dir.path(), Program("talsen2"),
                      With({}, {"TARVO_DRIVE_ROOT=" + drive.path(),
                                "PATH=" + tools.path() + ":" + std::getenv("PATH")}));
  EXPECT_EQ(run.status, kExitNormal) << run.err;
  EXPECT_NE(ReportOf(dir).find("PLATO 11112"), std::string::npos);
}

TEST(Talcsv, ExitStatusesAndStandardOutputOfTheBuiltProgram) {
  TempDir dir;
  Outcome version = RunIn(dir.path(), TALCSV_PATH, With({"--version"}));
  EXPECT_EQ(version.status, kExitNormal);
  EXPECT_EQ(version.out, "talcsv 1.0.0\n");
  Outcome bogus = RunIn(dir.path(), TALCSV_PATH, With({"nada"}));
  EXPECT_EQ(bogus.status, kExitUsage);
  EXPECT_EQ(bogus.err.rfind("talcsv: unknown table 'nada'\n", 0), 0u) << bogus.err;
  // No run has left a result in an empty folder, and talcsv makes no file.
  for (const char* table : {"ventas", "consumo", "grupos"}) {
    Outcome none = RunIn(dir.path(), TALCSV_PATH, With({table}));
    EXPECT_EQ(none.status, kExitFatal) << table;
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("is missing"), std::string::npos) << none.err;
  }
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
}

TEST(Talcsv, AWorkFileThatCannotBeReadEndsWithStatusOneNamingIt) {
  TempDir dir;
  testing::WriteSample(dir.path());
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH).status, kExitNormal);
  ASSERT_EQ(RunIn(dir.path(), TALSEN_PATH, With({}, {"TARVO_DRIVE_ROOT=" + dir.File("drive")})).status,
            kExitNormal);
  // Every file readable but one, a folder in its place (also as root,
  // nothing reads a folder as a file) or a file nobody may read: talcsv
  // runs as "nobody" when the tests run as root.
  ::chmod(dir.path().c_str(), 0755);
  for (const std::string& name : Listing(dir.path())) {
    struct stat st;
    if (::stat(dir.File(name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      ::chmod(dir.File(name).c_str(), 0644);
  }
  struct Case { const char* file; bool folder; const char* fault; };
  const Case cases[] = {
      {"VTAPLU.VTA", true, "reading VTAPLU.VTA: Is a directory"},
      {"TARJET.VTA", true, "reading TARJET.VTA: Is a directory"},
      {"VTAINS.VTA", true, "reading VTAINS.VTA: Is a directory"},
      {"VTAINS.VTA", false, "opening VTAINS.VTA: Permission denied"},
  };
  testing::StartOptions consumo = With({"consumo"});
  consumo.as_user = true;
  ASSERT_EQ(RunIn(dir.path(), TALCSV_PATH, consumo).status, kExitNormal);
  for (const Case& c : cases) {
    std::string kept = dir.Read(c.file);
    if (c.folder) {
      ::unlink(dir.File(c.file).c_str());
      ::mkdir(dir.File(c.file).c_str(), 0755);
    } else {
      ::chmod(dir.File(c.file).c_str(), 0);
    }
    Outcome run = RunIn(dir.path(), TALCSV_PATH, consumo);
    EXPECT_EQ(run.status, kExitFatal) << c.fault;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("talcsv: error 75 (path/file access error) ") + c.fault +
                           "\ntalcsv: Error en los datos  75  Linea  0 . Llame a KALDER.\n");
    ::rmdir(dir.File(c.file).c_str());
    dir.Write(c.file, kept);
    ::chmod(dir.File(c.file).c_str(), 0644);
  }
}

}  // namespace
}  // namespace suite
