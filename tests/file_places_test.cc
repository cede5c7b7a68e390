// What may stand in a file's place at the station, with the built programs
// on the sample installation. A named pipe where a program reads or writes
// a file would keep it waiting for good: it is refused at once with the
// file named and what it is, and stays (the printer, LPT1, may be one, and
// a stop signal ends the wait for it). A link in the place of a file the
// programs write, that leads out of the folder, is refused with the link
// and its target named, and the file it leads to stays as it was; inputs
// are read through links wherever they lead, and a link inside the folder
// is written through.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "tests/support/sample_station.h"
#include "tests/support/started_program.h"

namespace suite {
namespace {

using testing::StartedProgram;
using testing::TempDir;

std::string Program(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

// How the station is changed before the run.
enum class Setup {
  kAsInstalled,
  kQueueNotCopied,   // both parameter files say not to copy ORDER.QUE
  kPluListLeftAlone,  // PLUPRU.BAT leaves ASC-B as it finds it
  kAfterAReport,     // talsen has run: talcsv has figures to read
};

void Prepare(const TempDir& dir, Setup setup) {
  if (setup == Setup::kQueueNotCopied) {
    std::string audit = dir.Read("PARAME.QUE"), groups = dir.Read("PARAMT.QUE");
    audit[3] = '0';
    groups[0] = '0';
    dir.Write("PARAME.QUE", audit);
    dir.Write("PARAMT.QUE", groups);
  } else if (setup == Setup::kPluListLeftAlone) {
    dir.Write("PLUPRU.BAT", "@ECHO OFF\r\n");
  } else if (setup == Setup::kAfterAReport) {
    StartedProgram report(dir.path(), Program("talsen"), testing::AtSampleStation(dir.path()));
    ASSERT_EQ(report.Wait(), 0);
  }
}

testing::StartOptions Options(const TempDir& dir, const char* argument) {
  testing::StartOptions options = testing::AtSampleStation(dir.path());
  if (argument != nullptr) options.arguments = {argument};
  return options;
}

bool IsNamedPipe(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::string CaseName(const char* program, const char* file, Setup setup) {
  std::string name = std::string(program) + "_" + file;
  if (setup == Setup::kQueueNotCopied) name += "_queue_not_copied";
  if (setup == Setup::kPluListLeftAlone) name += "_plu_list_left_alone";
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

struct PipeCase {
  const char* program;
  const char* pipe;  // the named pipe, below the station
  Setup setup;
  int status;        // -1: the program waits, until SIGTERM ends it
  const char* line;  // on standard error
  const char* argument = nullptr;
};

class PipeInAFilesPlace : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipeInAFilesPlace, IsRefusedAtOnceOrItsWaitEndsOnSigterm) {
  const PipeCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(testing::InstallSampleStation(dir.path(), PROGRAMS_DIR));
  Prepare(dir, c.setup);
  ::unlink(dir.File(c.pipe).c_str());
  ASSERT_EQ(::mkfifo(dir.File(c.pipe).c_str(), 0600), 0);
  StartedProgram run(dir.path(), Program(c.program), Options(dir, c.argument));
  if (c.status >= 0) {
    // At once: nothing is waited for. The bound leaves room for a busy machine.
    EXPECT_TRUE(run.EndsWithin(10000)) << "still running";
  } else {
    EXPECT_FALSE(run.EndsWithin(1000)) << run.Errors();
  }
  if (!run.EndsWithin(0)) {
    run.Signal(SIGTERM);
    // Within a second, with room for a busy machine.
    EXPECT_TRUE(run.EndsWithin(3000));
  }
  EXPECT_EQ(run.Wait(), c.status >= 0 ? c.status : 128 + SIGTERM) << run.Errors();
  EXPECT_NE(run.Errors().find(std::string(c.line) + "\n"), std::string::npos) << run.Errors();
  EXPECT_TRUE(IsNamedPipe(dir.File(c.pipe)));
}


INSTANTIATE_TEST_SUITE_P(
    Places, PipeInAFilesPlace,
    ::testing::Values(
        PipeCase{"talsen", "KALDER.PRU", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening KALDER.PRU: is a named pipe, not a file"},
        PipeCase{"talsen", "ABCON001.ALM", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening ABCON001.ALM: is a named pipe, not a file"},
        PipeCase{"talsen", "ABEXI001.ALM", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening ABEXI001.ALM: is a named pipe, not a file"},
        PipeCase{"talcfg", "KALDER.PRU", Setup::kAsInstalled, 1,
                 "talcfg: error 75 (path/file access error) opening KALDER.PRU: is a named pipe, not a file"},
        PipeCase{"talcfg", "ABCON001.ALM", Setup::kAsInstalled, 1,
                 "talcfg: error 75 (path/file access error) opening ABCON001.ALM: is a named pipe, not a file"},
        PipeCase{"talsen", "VENTAS.QUE", Setup::kQueueNotCopied, 1,
                 "talsen: error 75 (path/file access error) opening VENTAS.QUE: is a named pipe, not a file"},
        PipeCase{"talsen2", "VENTAS.QUE", Setup::kQueueNotCopied, 1,
                 "talsen2: error 75 (path/file access error) opening VENTAS.QUE: is a named pipe, not a file"},
        PipeCase{"talsen", "VENTAS.QUE", Setup::kAsInstalled, 1,
                 "talsen: COPY ORDER.QUE VENTAS.QUE: VENTAS.QUE is a named pipe, not a file"},
        // The queue is not copied: the reports come from the old copy.
        PipeCase{"talsen", "ORDER.QUE", Setup::kAsInstalled, 4,
                 "talsen: COPY ORDER.QUE VENTAS.QUE: ORDER.QUE is a named pipe, not a file"},
        PipeCase{"talsen6", "net/Servidor/C/POS/ORDER.QUE", Setup::kAsInstalled, 4,
                 "talsen6: COPY \\\\Servidor\\C\\POS\\ORDER.QUE VENTAS.QUE: "
                 "\\\\Servidor\\C\\POS\\ORDER.QUE is a named pipe, not a file"},
        PipeCase{"talsen2", "ASC-B", Setup::kPluListLeftAlone, 1,
                 "talsen2: error 75 (path/file access error) reading ASC-B: is a named pipe, not a file"},
        PipeCase{"talsen2", "ASC-B", Setup::kAsInstalled, 1,
                 "talsen2: COPY PLUS.TXT ASC-B: ASC-B is a named pipe, not a file"},
        // No program, in DOS's words; then the PLU list is missing.
        PipeCase{"talsen2", "PLUPRU.BAT", Setup::kAsInstalled, 1, "talsen2: PLUPRU.BAT: Bad command or file name"},
        PipeCase{"talsen", "PARAME.QUE", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening PARAME.QUE: is a named pipe, not a file"},
        PipeCase{"talcfg", "PARAME.QUE", Setup::kAsInstalled, 1,
                 "talcfg: error 75 (path/file access error) opening PARAME.QUE: is a named pipe, not a file"},
        PipeCase{"talnew", "PARAME.QUE", Setup::kAsInstalled, 1,
                 "talnew: cannot write PARAME.QUE: is a named pipe, not a file (error 75)"},
        PipeCase{"talsen4", "PARAMT.QUE", Setup::kAsInstalled, 1,
                 "talsen4: error 75 (path/file access error) opening PARAMT.QUE: is a named pipe, not a file"},
        PipeCase{"talcfg2", "PARAMT.QUE", Setup::kAsInstalled, 1,
                 "talcfg2: error 75 (path/file access error) opening PARAMT.QUE: is a named pipe, not a file"},
        PipeCase{"talnew2", "PARAMT.QUE", Setup::kAsInstalled, 1,
                 "talnew2: cannot write PARAMT.QUE: is a named pipe, not a file (error 75)"},
        PipeCase{"talsen", "VTAPLU.VTA", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening VTAPLU.VTA: is a named pipe, not a file"},
        PipeCase{"talsen", "TALRUN.VTA", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) replacing TALRUN.VTA: is a named pipe, not a file"},
        PipeCase{"talsen3", "053PLC.VTA", Setup::kAsInstalled, 1,
                 "talsen3: error 75 (path/file access error) opening 053PLC.VTA: is a named pipe, not a file"},
        PipeCase{"talcsv", "VTAPLU.VTA", Setup::kAfterAReport, 1,
                 "talcsv: error 75 (path/file access error) opening VTAPLU.VTA: is a named pipe, not a file",
                 "ventas"},
        // The printer that nobody reads: waited for, until a stop signal.
        PipeCase{"talsen", "LPT1", Setup::kAsInstalled, -1, " bytes not printed were dropped"}),
    [](const ::testing::TestParamInfo<PipeCase>& info) {
      return CaseName(info.param.program, info.param.pipe, info.param.setup);
    });

// The names in a folder.
std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.path().c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::string LinkTarget(const std::string& path) {
  char text[4096];
  ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
}

// The way from the station to a folder beside it: "../suite-test-XXXXXX".
std::string Beside(const TempDir& folder) { return ".." + folder.path().substr(folder.path().rfind('/')); }

struct LinkCase {
  const char* program;
  const char* link;     // a link below the station, to ../OUTSIDE/<target>
  const char* target;   // "victim", which exists, or "none", which does not
  Setup setup;
  int status;
  const char* line;     // on standard error; "%L" stands for the link's target
};

class LinkOutOfTheFolder : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkOutOfTheFolder, IsRefusedNamingItsTargetAndTheFileThereStays) {
  const LinkCase& c = GetParam();
  TempDir dir, outside;
  ASSERT_TRUE(testing::InstallSampleStation(dir.path(), PROGRAMS_DIR));
  Prepare(dir, c.setup);
  outside.Write("victim", "the station user's own file");
  std::string target = Beside(outside) + "/" + c.target;
  ::unlink(dir.File(c.link).c_str());
  ASSERT_EQ(::symlink(target.c_str(), dir.File(c.link).c_str()), 0);
  StartedProgram run(dir.path(), Program(c.program), testing::AtSampleStation(dir.path()));
  ASSERT_TRUE(run.EndsWithin(20000));
  EXPECT_EQ(run.Wait(), c.status) << run.Errors();
  std::string line = c.line;
  line.replace(line.find("%L"), 2, target);
  EXPECT_NE(run.Errors().find(line + "\n"), std::string::npos) << run.Errors();
  EXPECT_EQ(outside.Read("victim"), "the station user's own file");
  EXPECT_EQ(Entries(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(LinkTarget(dir.File(c.link)), target);
}

INSTANTIATE_TEST_SUITE_P(
    WrittenFiles, LinkOutOfTheFolder,
    ::testing::Values(
        LinkCase{"talsen", "VTAPLU.VTA", "victim", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening VTAPLU.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen", "TARJET.VTA", "victim", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening TARJET.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen", "VTAINS.VTA", "none", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening VTAINS.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen", "050PLC.VTA", "victim", Setup::kAsInstalled, 3,
                 "talsen: error 75 (path/file access error) writing the sorted 050PLC.VTA: is a link to %L, "
                 "outside the working folder"},
        LinkCase{"talsen", "TALRUN.VTA", "victim", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) replacing TALRUN.VTA: is a link to %L, outside the working folder"},
        // The copy is refused; the old queue is read where it is, and it is none.
        LinkCase{"talsen", "VENTAS.QUE", "victim", Setup::kAsInstalled, 5,
                 "talsen: COPY ORDER.QUE VENTAS.QUE: VENTAS.QUE is a link to %L, outside the working folder"},
        // Not copied, the queue would be made where the link leads.
        LinkCase{"talsen", "VENTAS.QUE", "none", Setup::kQueueNotCopied, 1,
                 "talsen: error 75 (path/file access error) opening VENTAS.QUE: is a link to %L, outside the working folder"},
        LinkCase{"talsen", "PARAME.QUE", "victim", Setup::kAsInstalled, 1,
                 "talsen: error 75 (path/file access error) opening PARAME.QUE: is a link to %L, outside the working folder"},
        LinkCase{"talcfg", "PARAME.QUE", "victim", Setup::kAsInstalled, 1,
                 "talcfg: error 75 (path/file access error) opening PARAME.QUE: is a link to %L, outside the working folder"},
        LinkCase{"talnew", "PARAME.QUE", "victim", Setup::kAsInstalled, 1,
                 "talnew: cannot write PARAME.QUE: is a link to %L, outside the working folder (error 75)"},
        LinkCase{"talnew", "PARAME.QUE", "none", Setup::kAsInstalled, 1,
                 "talnew: cannot write PARAME.QUE: is a link to %L, outside the working folder (error 75)"},
        LinkCase{"talsen2", "VTAPLU.VTA", "victim", Setup::kAsInstalled, 1,
                 "talsen2: error 75 (path/file access error) opening VTAPLU.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen3", "TARJET.VTA", "victim", Setup::kAsInstalled, 1,
                 "talsen3: error 75 (path/file access error) opening TARJET.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen5", "053PLC.VTA", "none", Setup::kAsInstalled, 1,
                 "talsen5: error 75 (path/file access error) opening 053PLC.VTA: is a link to %L, outside the working folder"},
        LinkCase{"talsen2", "PARAMT.QUE", "victim", Setup::kAsInstalled, 1,
                 "talsen2: error 75 (path/file access error) opening PARAMT.QUE: is a link to %L, outside the working folder"},
        LinkCase{"talcfg2", "PARAMT.QUE", "victim", Setup::kAsInstalled, 1,
                 "talcfg2: error 75 (path/file access error) opening PARAMT.QUE: is a link to %L, outside the working folder"},
        LinkCase{"talnew2", "PARAMT.QUE", "victim", Setup::kAsInstalled, 1,
                 "talnew2: cannot write PARAMT.QUE: is a link to %L, outside the working folder (error 75)"},
        LinkCase{"talsen4", "VENTAS.QUE", "victim", Setup::kAsInstalled, 5,
                 "talsen4: COPY ORDER.QUE VENTAS.QUE: VENTAS.QUE is a link to %L, outside the working folder"},
        LinkCase{"talsen2", "ASC-B", "victim", Setup::kAsInstalled, 1,
                 "talsen2: COPY PLUS.TXT ASC-B: ASC-B is a link to %L, outside the working folder"},
        // Only the queue's copy decides the status: the rest of the server's copies may fail.
        LinkCase{"talsen6", "POS-B", "victim", Setup::kAsInstalled, 0,
                 "talsen6: COPY \\\\Servidor\\C\\POS\\POS-B: POS-B is a link to %L, outside the working folder"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) {
      return CaseName(info.param.program, info.param.link, info.param.setup) + "_to_" + info.param.target;
    });

struct FollowedCase {
  const char* program;
  const char* link;
  bool inside;  // the file lies in a folder of the station, else beside it
  Setup setup;
};

class LinkThatIsFollowed : public ::testing::TestWithParam<FollowedCase> {};

// An input read through a link wherever it lies (a queue or an inventory on
// a share), or a work file kept in a folder of the station: the run is the
// one without the link, and the file where the link leads is the one the
// run leaves.
TEST_P(LinkThatIsFollowed, GivesTheRunWithoutTheLink) {
  const FollowedCase& c = GetParam();
  TempDir plain, linked, outside;
  for (const TempDir* dir : {&plain, &linked}) {
    ASSERT_TRUE(testing::InstallSampleStation(dir->path(), PROGRAMS_DIR));
    Prepare(*dir, c.setup);
  }
  ASSERT_EQ(::mkdir(linked.File("SUB").c_str(), 0700), 0);
  std::string place = c.inside ? linked.File("SUB/FILE") : outside.File("FILE");
  std::string target = c.inside ? "SUB/FILE" : Beside(outside) + "/FILE";
  if (linked.Exists(c.link)) ASSERT_EQ(::rename(linked.File(c.link).c_str(), place.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), linked.File(c.link).c_str()), 0);
  StartedProgram without(plain.path(), Program(c.program), testing::AtSampleStation(plain.path()));
  StartedProgram with(linked.path(), Program(c.program), testing::AtSampleStation(linked.path()));
  EXPECT_EQ(without.Wait(), 0) << without.Errors();
  EXPECT_EQ(with.Wait(), 0) << with.Errors();
  EXPECT_EQ(testing::PaperWithoutTimes(linked.Read("LPT1")), testing::PaperWithoutTimes(plain.Read("LPT1")));
  EXPECT_EQ(LinkTarget(linked.File(c.link)), target);
  EXPECT_EQ(linked.Read(c.link), plain.Read(c.link));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkThatIsFollowed,
    ::testing::Values(FollowedCase{"talsen", "ORDER.QUE", false, Setup::kAsInstalled},
                      FollowedCase{"talsen", "VENTAS.QUE", false, Setup::kQueueNotCopied},
                      FollowedCase{"talsen", "ABCON001.ALM", false, Setup::kAsInstalled},
                      FollowedCase{"talsen", "VTAPLU.VTA", true, Setup::kAsInstalled},
                      FollowedCase{"talsen", "VTAINS.VTA", true, Setup::kAsInstalled},
                      FollowedCase{"talsen2", "TARJET.VTA", true, Setup::kAsInstalled}),
    [](const ::testing::TestParamInfo<FollowedCase>& info) {
      return CaseName(info.param.program, info.param.link, info.param.setup);
    });

}  // namespace
}  // namespace suite
