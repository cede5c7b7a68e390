// The initialisers as an operator runs them: the built programs in a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/fakes.h"
#include "tests/support/installation.h"
#include "tests/support/started_program.h"

namespace suite {
namespace {

using testing::TempDir;

// Runs a built program in folder; returns its exit status and standard
// error. As root, as_user runs it as the unprivileged user "nobody", for
// whom folder permissions hold.
int RunIn(const std::string& folder, const char* program, std::string* error_text,
          bool as_user = false) {
  testing::StartOptions options;
  options.as_user = as_user;
  testing::StartedProgram run(folder, program, options);
  int status = run.Wait();
  if (error_text != nullptr) *error_text = run.Errors();
  return status;
}

const std::string kAuditDefaults = "1111  " + std::string(122, '0');
const std::string kGroupDefaults =
    "1" + std::string(127, '0') + std::string(40, ' ') + "Servidor  " + std::string(78, ' ');

TEST(Talnew, WritesTheDefaultRecordAndRunsTwiceTheSame) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH, nullptr), 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults);
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH, nullptr), 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults);
}

TEST(Talnew2, WritesBothRecordsAndRunsTwiceTheSame) {
  TempDir dir;
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH, nullptr), 0);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults);
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH, nullptr), 0);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults);
}

TEST(Initialisers, KeepTheLaterRecordsOfALongerOlderFile) {
  TempDir dir;
  std::string tail(128, 'Z');
  dir.Write("PARAME.QUE", std::string(128, 'x') + tail);
  dir.Write("PARAMT.QUE", std::string(256, 'x') + tail);
  ASSERT_EQ(RunIn(dir.path(), TALNEW_PATH, nullptr), 0);
  ASSERT_EQ(RunIn(dir.path(), TALNEW2_PATH, nullptr), 0);
  EXPECT_EQ(dir.Read("PARAME.QUE"), kAuditDefaults + tail);
  EXPECT_EQ(dir.Read("PARAMT.QUE"), kGroupDefaults + tail);
}

TEST(Initialisers, AnUnwritableFolderIsReportedAndFails) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0555);  // anyone may enter, nobody may write
  std::string error;
  EXPECT_NE(RunIn(dir.path(), TALNEW_PATH, &error, true), 0);
  EXPECT_NE(error.find("cannot write PARAME.QUE"), std::string::npos) << error;
  EXPECT_NE(RunIn(dir.path(), TALNEW2_PATH, &error, true), 0);
  EXPECT_NE(error.find("PARAMT.QUE"), std::string::npos) << error;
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
  std::string error;
  EXPECT_NE(RunIn(dir.path(), TALNEW_PATH, &error), 0);
  EXPECT_NE(error.find("cannot write PARAME.QUE"), std::string::npos) << error;
}

TEST(Talcsv, ExitStatusesAndStandardOutputOfTheBuiltProgram) {
  TempDir dir;
  auto run = [&dir](const std::string& args) {
    std::string command = "cd " + dir.path() + " && " + TALCSV_PATH + " " + args + " >" +
                          dir.File("../out-" + std::to_string(::getpid())) + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out = dir.File("../out-" + std::to_string(::getpid()));
  EXPECT_EQ(run("--version"), 0);
  std::ifstream version(out);
  std::string line;
  std::getline(version, line);
  EXPECT_EQ(line, std::string("talcsv ") + TARVO_VERSION);
  EXPECT_EQ(run("nada"), 2);
  EXPECT_EQ(run("ventas"), 1);  // no run has left a result in an empty folder
  EXPECT_EQ(run("grupos"), 1);
  ::unlink(out.c_str());
  EXPECT_FALSE(dir.Exists("VTAPLU.VTA"));  // and talcsv made none
}

}  // namespace
}  // namespace suite
