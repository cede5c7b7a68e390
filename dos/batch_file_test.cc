// Batch files as the installations' exports write them, each against what
// DOS does with it: the files they leave, what the screen shows, what the
// log takes as faults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>

#include "tests/support/command_station.h"

namespace suite {
namespace {

using testing::CommandFixture;
using testing::CommandStation;
using testing::TempDir;

// Stands in the after map for a file that must not exist, so that one map can ask both for exact
// bytes and for absence.
const char kGone[] = "<no such file>";

// One row of the table below. The rows are filled by position, so the order of the fields matters,
// and a field added in the middle would shift the values of each row.
struct BatchCase {
  const char* what;
  std::map<std::string, std::string> files;  // before; a name ending in "/" is a folder
  std::string batch;                         // RUN.BAT
  // Empty means plain "RUN". A row gives a line of its own to pass parameters or to fix the
  // spelling that %0 repeats.
  std::string line;                          // the command line that runs it
  std::map<std::string, std::string> after;  // kGone: not there
  // The whole screen, row by row: an empty list demands that nothing is shown.
  std::vector<std::string> screen;
  // The exact faults in order, each made of the command, ": " and the message. The line "A:"
  // therefore gives "A:: Invalid drive letter", while "0 file(s) copied" is shown without being a
  // fault.
  std::vector<std::string> faults;
};

// Sets up a new station for each row, so that no file, fault or screen row passes from one case to
// the next. The status that the run returns is not looked at: a case is judged by its files, its
// screen and its faults.
void RunCase(const BatchCase& c) {
  CommandStation s;
  // A std::map goes through its names in sorted order, and a prefix sorts first, so "LLENO/" is
  // made as a folder before "LLENO/X" is written into it.
  for (const auto& [name, bytes] : c.files) {
    if (name.back() == '/') {
      ::mkdir(s.dir.File(name).c_str(), 0700);
    } else {
      s.dir.Write(name, bytes);
    }
  }
  // TOOL is a program that ends with status 2.
  s.dir.Write("TOOL", "");
  ::chmod(s.dir.File("TOOL").c_str(), 0755);
  // The status comes from the station's runner and not from TOOL, which is an empty file. With 2,
  // IF ERRORLEVEL 2 holds and IF ERRORLEVEL 3 does not.
  s.runner.outcome.status = 2;
  s.dir.Write("RUN.BAT", c.batch);
  s.Run(c.line.empty() ? "RUN" : c.line);
  // Only the names a row lists are looked at, so a file that must not appear has to be listed with
  // kGone.
  for (const auto& [name, bytes] : c.after)
    EXPECT_EQ(s.dir.Exists(name) ? s.dir.Read(name) : kGone, bytes) << c.what << ": " << name;
  EXPECT_EQ(s.ShownRows(), c.screen) << c.what;
  EXPECT_EQ(s.log.faults, c.faults) << c.what;
}

// In the SHIFT row %1 is A.TXT, then B.TXT after one SHIFT, then empty, which leaves the loop
// through GOTO :EOF. In the ECHO ON row only "ECHO OFF" and the remark appear: a batch begins with
// echo on, so its first line is shown before it takes effect, and ECHO ON is read while echo is
// still off.
TEST(BatchFile, TheExportsBatchFilesDoWhatDosDoes) {
  const std::string plus = "11111,TACO\r\n";
  // The literals with \x1a are split because a hex escape takes in each hex digit that follows,
  // and the "ba" of "basura" would be two more. The row that joins into C.TXT leaves the old C.TXT
  // out and gets "ab"; the next COPY then joins A.TXT, B.TXT and the new C.TXT to "abab" and,
  // without /B, adds the mark. ECHO keeps the blank before a redirection sign, hence "tres " in
  // NUEVA.TXT but "uno" from "uno>".
  const std::vector<BatchCase> cases = {
      {"the PLU export",
       {{"PLUS.TXT", plus}, {"ASC-B", "old"}},
       "@ECHO OFF\r\nIF EXIST ASC-B DEL ASC-B\r\nCOPY /Y PLUS.TXT ASC-B >NUL\r\n", "",
       {{"ASC-B", plus}}, {}, {}},
      {"the PLU export, the first time",
       {{"PLUS.TXT", plus}},
       "@ECHO OFF\r\nIF EXIST ASC-B DEL ASC-B\r\nCOPY /Y PLUS.TXT ASC-B >NUL\r\n", "",
       {{"ASC-B", plus}}, {}, {}},
      {"a missing export is said",
       {},
       "@ECHO OFF\r\nIF NOT EXIST PLUS.TXT GOTO FALTA\r\nCOPY PLUS.TXT ASC-B > NUL\r\nGOTO FIN\r\n"
       ":FALTA\r\nECHO No hay lista de PLUs\r\n:FIN\r\n", "",
       {{"ASC-B", kGone}}, {"No hay lista de PLUs"}, {}},
      {"parameters, SHIFT and GOTO :EOF",
       {{"A.TXT", "a\r\n"}, {"B.TXT", "b\r\n"}},
       "@ECHO OFF\r\n:OTRO\r\nIF \"%1\"==\"\" GOTO :EOF\r\nTYPE %1 >> TODO.TXT\r\nSHIFT\r\nGOTO OTRO\r\n"
       "ECHO nunca\r\n", "RUN A.TXT B.TXT",
       {{"TODO.TXT", "a\r\nb\r\n"}}, {}, {}},
      {"%0, %% and a variable that is not set",
       {}, "@ECHO OFF\r\nECHO %0 al 100%% %NADA%listo\r\n", "run", {}, {"run al 100% listo"}, {}},
      {"SET and %NAME%",
       {{"PLUS.TXT", plus}},
       "@ECHO OFF\r\nSET ORIGEN=PLUS.TXT\r\nCOPY %ORIGEN% ASC-B > NUL\r\nECHO %origen%\r\nSET ORIGEN=\r\n"
       "ECHO [%ORIGEN%]\r\n", "",
       {{"ASC-B", plus}}, {"PLUS.TXT", "[]"}, {}},
      {"ERRORLEVEL is the last program's status or more",
       {}, "@ECHO OFF\r\nTOOL\r\nIF ERRORLEVEL 3 ECHO tres\r\nIF ERRORLEVEL 2 ECHO dos\r\n"
       "IF NOT ERRORLEVEL 1 ECHO cero\r\nIF NOT ERRORLEVEL 3 ECHO menos de tres\r\n", "",
       {}, {"dos", "menos de tres"}, {}},
      {"text files joined end at their mark, and so does the copy; /B joins every byte",
       {{"A.TXT", "a\r\n\x1a" "basura"}, {"B.TXT", "b\r\n"}},
       "@COPY A.TXT+B.TXT ASC-B > NUL\r\n@COPY /B A.TXT+B.TXT BIN > NUL\r\n", "",
       {{"ASC-B", "a\r\nb\r\n\x1a"}, {"BIN", "a\r\n\x1a" "basurab\r\n"}}, {}, {}},
      {"COPY A+B adds B to A",
       {{"A.TXT", "a"}, {"B.TXT", "b"}}, "@COPY /B A.TXT+B.TXT > NUL\r\n", "", {{"A.TXT", "ab"}}, {}, {}},
      {"wildcards into a folder name each file",
       {{"A.TXT", "a"}, {"B.TXT", "b"}, {"SUB/", ""}},
       "@ECHO OFF\r\nCOPY *.TXT SUB\r\n", "",
       {{"SUB/A.TXT", "a"}, {"SUB/B.TXT", "b"}}, {"A.TXT", "B.TXT", "        2 file(s) copied"}, {}},
      {"wildcards into one file join the files, but not the file they replace",
       {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "old"}}, "@COPY /B *.TXT C.TXT > NUL\r\n@COPY *.TXT ALL.DAT > NUL\r\n",
       "", {{"C.TXT", "ab"}, {"ALL.DAT", "abab\x1a"}}, {}, {}},
      {"a wildcard destination names the copies",
       {{"A.TXT", "a"}, {"B.TXT", "b"}}, "@COPY *.TXT *.BAK > NUL\r\n", "",
       {{"A.BAK", "a"}, {"B.BAK", "b"}}, {}, {}},
      {"MD, REN, TYPE, DEL and RD",
       {{"A.TXT", "uno\r\n\tdos\r\n"}},
       "@ECHO OFF\r\nMD NUEVO\r\nCOPY A.TXT NUEVO > NUL\r\nREN NUEVO\\A.TXT C.TXT\r\nTYPE NUEVO\\C.TXT\r\n"
       "DEL NUEVO\\C.TXT\r\nRD NUEVO\r\nREN A.TXT *.DAT\r\n", "",
       {{"NUEVO", kGone}, {"A.DAT", "uno\r\n\tdos\r\n"}}, {"uno", "        dos"}, {}},
      {"REN, MD, RD, TYPE and DEL say why they fail",
       {{"A.TXT", "a"}, {"B.TXT", "b"}, {"LLENO/", ""}, {"LLENO/X", "x"}},
       "@ECHO OFF\r\nREN A.TXT B.TXT\r\nREN NADA.TXT C.TXT\r\nREN A.TXT SUB\\C.TXT\r\nMD LLENO\r\nRD LLENO\r\n"
       "RD .\r\nTYPE NADA.TXT\r\nDEL NADA.TXT\r\nDEL ..\\A.TXT\r\n", "",
       {{"A.TXT", "a"}, {"B.TXT", "b"}, {"LLENO/X", "x"}},
       {"Duplicate file name or file not found", "Duplicate file name or file not found", "Invalid parameter",
        "Unable to create directory", "Invalid path, not directory, or directory not empty",
        "Attempt to remove current directory - .", "File not found - NADA.TXT", "File not found - NADA.TXT",
        "Access denied - ..\\A.TXT"},
       {"REN A.TXT B.TXT: Duplicate file name or file not found",
        "REN NADA.TXT C.TXT: Duplicate file name or file not found", "REN A.TXT SUB\\C.TXT: Invalid parameter",
        "MD LLENO: Unable to create directory", "RD LLENO: Invalid path, not directory, or directory not empty",
        "RD .: Attempt to remove current directory - .", "TYPE NADA.TXT: File not found - NADA.TXT",
        "DEL NADA.TXT: File not found - NADA.TXT", "DEL ..\\A.TXT: Access denied - ..\\A.TXT"}},
      {"output into files: > replaces, >> adds",
       {{"LISTA.TXT", "vieja\r\n"}},
       "@ECHO OFF\r\nECHO uno> LISTA.TXT\r\nECHO dos>>LISTA.TXT\r\nTYPE LISTA.TXT > COPIA.TXT\r\n"
       "ECHO tres >> NUEVA.TXT\r\n", "",
       {{"LISTA.TXT", "uno\r\ndos\r\n"}, {"COPIA.TXT", "uno\r\ndos\r\n"}, {"NUEVA.TXT", "tres \r\n"}}, {}, {}},
      {"C: changes nothing, another letter is no drive",
       {{"PLUS.TXT", plus}},
       "@ECHO OFF\r\nC:\r\nA:\r\nCOPY PLUS.TXT A:\\ASC-B\r\nCOPY PLUS.TXT C:ASC-B > NUL\r\n", "",
       {{"ASC-B", plus}},
       {"Invalid drive letter", "Invalid drive letter", "        0 file(s) copied"},
       {"A:: Invalid drive letter", "COPY PLUS.TXT A:\\ASC-B: Invalid drive letter"}},
      {"lines not understood say so, and the batch goes on",
       {{"A.TXT", "a"}},
       "@ECHO OFF\r\nLISTAR\r\nTYPE A.TXT | MORE\r\nCOPY A.TXT ASC-B > NUL\r\n", "",
       {{"ASC-B", "a"}}, {"Bad command or file name", "Bad command or file name"},
       {"LISTAR: Bad command or file name", "TYPE A.TXT | MORE: Bad command or file name"}},
      {"a script whose interpreter is missing starts nothing",
       {{"OTRO.BAT", "#!/nonexistent/sh\necho x\n"}},
       "@ECHO OFF\r\nCALL OTRO\r\nECHO sigue\r\n", "",
       {}, {"Bad command or file name", "sigue"}, {"CALL OTRO: Bad command or file name"}},
      {"CALL comes back; a batch file alone takes the place of the one that runs it",
       {{"OTRO.BAT", "@ECHO %1\r\n"}},
       "@ECHO OFF\r\nCALL OTRO.BAT uno\r\nECHO de vuelta\r\nOTRO dos\r\nECHO nunca\r\n", "",
       {}, {"uno", "de vuelta", "dos"}, {}},
      {"a label that is not there ends the batch",
       {}, "@ECHO OFF\r\nGOTO NADA\r\nECHO nunca\r\n", "", {}, {"Label not found"}, {"GOTO NADA: Label not found"}},
      {"syntax errors",
       {}, "@ECHO OFF\r\nIF EXIST\r\nIF ==x ECHO y\r\nSET =x\r\nECHO hola >\r\nECHO sigue\r\n", "",
       {}, {"Syntax error", "Syntax error", "Syntax error", "Syntax error", "sigue"},
       {"IF EXIST: Syntax error", "IF ==x ECHO y: Syntax error", "SET =x: Syntax error",
        "ECHO hola >: Syntax error"}},
      {"ECHO ON shows each line; a remark is only text",
       {}, "ECHO OFF\r\nECHO ON\r\nREM nota | > x\r\n", "", {{"x", kGone}}, {"ECHO OFF", "REM nota | > x"}, {}},
      {"CD, and names relative to it",
       {{"SUB/", ""}, {"PLUS.TXT", plus}},
       "@ECHO OFF\r\nCD SUB\r\nCOPY ..\\PLUS.TXT ASC-B > NUL\r\nCD ..\r\nCD ..\r\nCOPY PLUS.TXT ..\\FUERA > NUL\r\n", "",
       {{"SUB/ASC-B", plus}, {"../FUERA", kGone}},
       {"Invalid directory", "Access denied"},
       {"CD ..: Invalid directory", "COPY PLUS.TXT ..\\FUERA > NUL: Access denied"}},
  };
  // RunCase checks with EXPECT, so a case that fails does not keep the later ones from running.
  for (const BatchCase& c : cases) RunCase(c);
}

// Batch files that start batch files without end: whatever the shape, the
// work stops at a bound, soon, with one line.
TEST_F(CommandFixture, ABatchsWholeWorkIsBounded) {
  struct Case { const char* what; std::string batch; const char* fault; };
  // LOOP.BAT calls itself four times, so nothing in it ever ends the descent. The depth bound is
  // met on the first way down, and the single fault expected shows that it ends the whole run:
  // otherwise the CALLs still waiting at each level would fault as well.
  const std::string four_calls = "@CALL LOOP\r\n@CALL LOOP\r\n@CALL LOOP\r\n@CALL LOOP\r\n";
  // Without a bound the wide shape would start 21,845 files: the first, then 4 + 16 + ... + 16,384
  // over seven levels. Counted in the order they run, the 1001st start is a call with six x's,
  // which is why the fault names xxxxxx. The chained shape has no CALL, so each file replaces the
  // one before and only the count of files stops it. The GOTO loop stays in one file and is
  // stopped by the count of lines.
  const Case cases[] = {
      {"deep", four_calls, "CALL LOOP: Batch files nested too deep"},
      // Seven levels of four calls each: wide, never too deep.
      {"wide", "@IF \"%1\"==\"xxxxxxx\" GOTO :EOF\r\n" + std::string(4, ' ') +
                   "@CALL LOOP %1x\r\n@CALL LOOP %1x\r\n@CALL LOOP %1x\r\n@CALL LOOP %1x\r\n",
       "CALL LOOP xxxxxx: Batch stopped: more than 1000 batch files started"},
      {"chained", "@LOOP\r\n", "LOOP: Batch stopped: more than 1000 batch files started"},
      {"a GOTO loop", ":A\r\nGOTO A\r\n", "GOTO A: Batch stopped: more than 10000 batch lines read"},
  };
  for (const Case& c : cases) {
    // The cases share the fixture's log, so the fault of the case before has to go first.
    log.faults.clear();
    dir.Write("LOOP.BAT", c.batch);
    // The count of opens runs on from case to case, so only its growth from here belongs to this
    // one.
    int opened = files.opens(Real("LOOP.BAT"));
    // The steady clock does not jump when the system time is set, so the limit below measures time
    // that really passed.
    auto start = std::chrono::steady_clock::now();
    // Being stopped at a bound is a failure, so the command line must not end with status 0.
    EXPECT_NE(Run("LOOP"), 0) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    EXPECT_EQ(log.faults, std::vector<std::string>{c.fault}) << c.what;
    // Each batch file started is opened twice: once to tell a script, once to run.
    EXPECT_LE(files.opens(Real("LOOP.BAT")) - opened, 2 * (kMaxBatchFiles + 1)) << c.what;
  }
}

// SET works on variables that belong to one command line: a batch file called from it sees the
// change, while the next command line and the settings do not.
TEST_F(CommandFixture, VariablesStartFromTheProgramsEnvironmentAndChangeOnlyForTheBatch) {
  settings.environment = {"TARVO_LISTA=PLUS.TXT", "HOME=/root"};
  dir.Write("RUN.BAT", "@ECHO %TARVO_LISTA%\r\n@SET TARVO_LISTA=OTRA\r\n@CALL OTRO\r\n");
  dir.Write("OTRO.BAT", "@ECHO %TARVO_LISTA%\r\n");
  Run("RUN");
  Run("OTRO");  // another command line starts from the environment again
  // The first row is read before SET, the second by the called OTRO.BAT after it, and the third by
  // OTRO as a command line of its own.
  EXPECT_EQ(ShownRows(), (std::vector<std::string>{"PLUS.TXT", "OTRA", "PLUS.TXT"}));
  EXPECT_EQ(settings.environment[0], "TARVO_LISTA=PLUS.TXT");
}

// The same batch runs first without a shown screen and then with one. Keys are ready both times,
// so only the screen decides whether PAUSE waits.
TEST_F(CommandFixture, PauseWaitsForAKeyOnlyWhenSomeoneCanTypeOne) {
  dir.Write("RUN.BAT", "@PAUSE\r\n@ECHO sigue\r\n");
  testing::ScriptedKeyboard keys;
  keys.Type({"x", "y"});
  keyboard = &keys;
  Run("RUN");  // no screen shown: no wait
  EXPECT_EQ(keys.waits(), 0);
  testing::CountingDisplay screen;
  display = &screen;
  Run("RUN");
  EXPECT_EQ(keys.waits(), 1);
  // PAUSE took "x" and no more, so "y" is still there to be read.
  EXPECT_EQ(keys.Poll(), "y");
  // The prompt is printed in both runs, waited for or not, and the rows of the first run stay
  // above those of the second.
  EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Press any key to continue . . .", "sigue",
                                                   "Press any key to continue . . .", "sigue"}));
  EXPECT_EQ(log.shown, ShownRows());
  // CLS clears the screen and puts the cursor at its top.
  dir.Write("RUN.BAT", "@CLS\r\n@ECHO limpio\r\n");
  Run("RUN");
  // A single row is left, so CLS removed the four rows shown before it.
  EXPECT_EQ(ShownRows(), std::vector<std::string>{"limpio"});
}

// One batch tries six redirections. Each refusal must leave its target alone and let the next line
// run.
TEST_F(CommandFixture, RedirectionWritesOnlyRegularFilesOfThePlaces) {
  ::mkfifo(dir.File("LPT1").c_str(), 0600);
  ::mkdir(dir.File("SUB").c_str(), 0700);
  // A folder apart from the station's own, so that the link FUERA leads out of the places.
  TempDir outside;
  outside.Write("SECRETO", "s");
  ::symlink(outside.File("SECRETO").c_str(), dir.File("FUERA").c_str());
  dir.Write("LISTA", "l");
  ::symlink("LISTA", dir.File("ENLACE").c_str());
  // LPT1 is a FIFO here, and opening one for writing can block until a reader comes. Writing to it
  // unchecked could therefore show as a test that hangs and not as one that fails.
  dir.Write("RUN.BAT",
            "@ECHO x > LPT1\r\n@ECHO x > SUB\r\n@ECHO x >> FUERA\r\n@ECHO x > ..\\NUEVO\r\n"
            "@ECHO x >> ENLACE\r\n@ECHO x > A:NUEVO\r\n");
  Run("RUN");
  // Five faults for six lines: the append to ENLACE is the one that succeeds.
  EXPECT_EQ(log.faults, (std::vector<std::string>{"ECHO x > LPT1: Access denied", "ECHO x > SUB: Access denied",
                                                  "ECHO x >> FUERA: Access denied",
                                                  "ECHO x > ..\\NUEVO: Access denied",
                                                  "ECHO x > A:NUEVO: Invalid drive letter"}));
  // An append through FUERA would have added "x " and a line end to this.
  EXPECT_EQ(outside.Read("SECRETO"), "s");
  EXPECT_FALSE(dir.Exists("../NUEVO"));
  // Through a link of the folder to a file of the folder: the file, and the link stays.
  EXPECT_EQ(dir.Read("LISTA"), "lx \r\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it to LISTA. It is an ASSERT because
  // st holds nothing usable when the call fails.
  ASSERT_EQ(::lstat(dir.File("ENLACE").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace suite
