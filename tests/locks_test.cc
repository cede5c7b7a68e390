// Files held by other processes, and runs that meet in one folder, with the
// built programs on the sample installation: a file another process holds
// under any kind of lock is waited for with "pd..." and one log line, and
// the run then ends as an unlocked run does; a stop signal ends a wait that
// would never end; two report runs, or a report run and an editor saving,
// leave what some order of the same runs one after another leaves.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fakes.h"
#include "tests/support/lock_holder.h"
#include "tests/support/sample_station.h"
#include "tests/support/started_program.h"

namespace suite {
namespace {

using testing::LockHolder;
using testing::LockKind;
using testing::StartedProgram;
using testing::TempDir;

std::string Program(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

void InstallSample(const TempDir& dir) { ASSERT_TRUE(testing::InstallSampleStation(dir.path(), PROGRAMS_DIR)); }

testing::StartOptions AtStation(const TempDir& dir, bool keys = false) {
  return testing::AtSampleStation(dir.path(), keys);
}

// The files a run may write, the paper among them with its times of day
// (report headers, receipts) masked.
using Left = std::map<std::string, std::string>;

Left WhatIsLeft(const TempDir& dir) {
  Left left;
  for (const char* name : {"LPT1", "VENTAS.QUE", "050PLC.VTA", "VTAPLU.VTA", "TARJET.VTA", "VTAINS.VTA",
                           "053PLC.VTA", "ASC-B", "POS-B", "POS-B.XXX", "PARAME.QUE", "PARAMT.QUE"})
    left[name] = dir.Exists(name) ? dir.Read(name) : "(none)";
  left["LPT1"] = testing::PaperWithoutTimes(left["LPT1"]);
  return left;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Waits until the program's log shows it waiting for a held file.
bool ShowsItWaits(const StartedProgram& run) {
  for (int i = 0; i < 2000; ++i) {
    if (run.Output().find("pd...\n") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct HeldFile {
  const char* program;
  const char* path;      // the file another process holds, below the station
  const char* name;      // as the program names it
  LockKind kind;
  bool exclusive;        // the holder's lock: a writer's, or a reader's
  const char* keys;      // for an editor
};

void PrintTo(const HeldFile& c, std::ostream* os) {
  *os << c.program << " " << c.name << " " << LockKindName(c.kind);
}

std::string Holder(const HeldFile& c, pid_t pid) {
  // An OFD lock belongs to no one process, and the kernel names none.
  if (c.kind == LockKind::kOfd) return "another process";
  return "process " + std::to_string(pid) + " (lockholder)";
}

std::unique_ptr<StartedProgram> Start(const TempDir& dir, const HeldFile& c) {
  auto run = std::make_unique<StartedProgram>(dir.path(), Program(c.program), AtStation(dir, c.keys != nullptr));
  if (c.keys != nullptr) {
    run->Type(c.keys);
    run->EndKeys();
  }
  return run;
}

class HeldForAWhile : public ::testing::TestWithParam<HeldFile> {};

TEST_P(HeldForAWhile, TheRunWaitsWithPdAndOneLogLineThenEndsAsAnUnlockedRun) {
  const HeldFile& c = GetParam();
  TempDir unlocked, held;
  InstallSample(unlocked);
  InstallSample(held);
  // A work file of an earlier run, for the other process to hold.
  for (const TempDir* dir : {&unlocked, &held})
    if (!dir->Exists(c.path)) dir->Write(c.path, "");
  auto clean = Start(unlocked, c);
  ASSERT_EQ(clean->Wait(), 0);
  ASSERT_EQ(clean->Errors().find("error 70"), std::string::npos) << clean->Errors();

  auto start = std::chrono::steady_clock::now();
  LockHolder holder(held.File(c.path), c.kind, c.exclusive);
  ASSERT_TRUE(holder.held());
  pid_t holder_pid = holder.pid();
  auto run = Start(held, c);
  // Let go after half a second, and not before the run waits.
  ASSERT_TRUE(ShowsItWaits(*run)) << run->Output();
  std::this_thread::sleep_until(start + std::chrono::milliseconds(500));
  holder.Release();
  ASSERT_TRUE(run->EndsWithin(60000));
  EXPECT_EQ(run->Wait(), 0) << run->Errors();
  EXPECT_EQ(Count(run->Output(), "pd...\n"), 1u) << run->Output();
  EXPECT_EQ(Count(run->Errors(), "error 70"), 1u) << run->Errors();
  std::string line = std::string(" ") + c.name + ": locked by " + Holder(c, holder_pid) + "\n";
  EXPECT_NE(run->Errors().find("error 70 (permission denied) "), std::string::npos) << run->Errors();
  EXPECT_NE(run->Errors().find(line), std::string::npos) << run->Errors();
  EXPECT_EQ(WhatIsLeft(held), WhatIsLeft(unlocked));
}

// TALCFG's keys: the sales report off, the consumption report on, loose
// quantities, the queue copied, selection 5, saved; then the end.
constexpr const char* kTalcfgSave = "0101" "5\r\x1b";

INSTANTIATE_TEST_SUITE_P(
    Files, HeldForAWhile,
    ::testing::Values(
        HeldFile{"talsen", "ORDER.QUE", "ORDER.QUE", LockKind::kPosix, true, nullptr},
        HeldFile{"talsen", "ORDER.QUE", "ORDER.QUE", LockKind::kOfd, true, nullptr},
        HeldFile{"talsen", "ORDER.QUE", "ORDER.QUE", LockKind::kFlock, true, nullptr},
        HeldFile{"talsen", "ABCON001.ALM", "ABCON001.ALM", LockKind::kPosix, true, nullptr},
        HeldFile{"talsen", "ABCON001.ALM", "ABCON001.ALM", LockKind::kOfd, true, nullptr},
        HeldFile{"talsen", "ABCON001.ALM", "ABCON001.ALM", LockKind::kFlock, true, nullptr},
        HeldFile{"talsen", "PARAME.QUE", "PARAME.QUE", LockKind::kPosix, true, nullptr},
        HeldFile{"talsen", "PARAME.QUE", "PARAME.QUE", LockKind::kOfd, true, nullptr},
        HeldFile{"talsen", "PARAME.QUE", "PARAME.QUE", LockKind::kFlock, true, nullptr},
        HeldFile{"talsen", "VENTAS.QUE", "VENTAS.QUE", LockKind::kPosix, true, nullptr},
        HeldFile{"talsen", "VENTAS.QUE", "VENTAS.QUE", LockKind::kOfd, true, nullptr},
        HeldFile{"talsen", "VENTAS.QUE", "VENTAS.QUE", LockKind::kFlock, true, nullptr},
        // A reader of the work files (another report run, talcsv) holds up a run.
        HeldFile{"talsen", "VTAPLU.VTA", "VTAPLU.VTA", LockKind::kPosix, false, nullptr},
        HeldFile{"talsen", "VTAPLU.VTA", "VTAPLU.VTA", LockKind::kOfd, false, nullptr},
        HeldFile{"talsen", "VTAPLU.VTA", "VTAPLU.VTA", LockKind::kFlock, false, nullptr},
        HeldFile{"talsen2", "PARAMT.QUE", "PARAMT.QUE", LockKind::kPosix, true, nullptr},
        HeldFile{"talsen6", "net/Servidor/C/POS/ORDER.QUE", "\\\\Servidor\\C\\POS\\ORDER.QUE",
                 LockKind::kFlock, true, nullptr},
        // A reader holds the parameter file: the editor's save waits for it.
        HeldFile{"talcfg", "PARAME.QUE", "PARAME.QUE", LockKind::kPosix, false, kTalcfgSave},
        HeldFile{"talcfg", "PARAME.QUE", "PARAME.QUE", LockKind::kFlock, false, kTalcfgSave}),
    [](const ::testing::TestParamInfo<HeldFile>& info) {
      std::string name = std::string(info.param.program) + "_" + info.param.path + "_" + LockKindName(info.param.kind);
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

class HeldForGood : public ::testing::TestWithParam<HeldFile> {};

TEST_P(HeldForGood, SigtermEndsTheWaitWithStatus143) {
  const HeldFile& c = GetParam();
  TempDir dir;
  InstallSample(dir);
  if (!dir.Exists(c.path)) dir.Write(c.path, "");
  Left installed = WhatIsLeft(dir);
  LockHolder holder(dir.File(c.path), c.kind, c.exclusive);
  ASSERT_TRUE(holder.held());
  auto run = Start(dir, c);
  ASSERT_TRUE(ShowsItWaits(*run)) << run->Output();
  run->Signal(SIGTERM);
  // Within a second, with room for a busy machine.
  EXPECT_TRUE(run->EndsWithin(3000));
  EXPECT_EQ(run->Wait(), 128 + SIGTERM);
  Left left = WhatIsLeft(dir);
  for (const char* input : {"ORDER.QUE", "PARAME.QUE", "PARAMT.QUE"})
    EXPECT_EQ(left[input], installed[input]) << input;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeldForGood,
    ::testing::Values(HeldFile{"talsen", "ORDER.QUE", "ORDER.QUE", LockKind::kPosix, true, nullptr},
                      HeldFile{"talsen", "ABINS001.ALM", "ABINS001.ALM", LockKind::kOfd, true, nullptr},
                      HeldFile{"talsen2", "VTAPLU.VTA", "VTAPLU.VTA", LockKind::kFlock, false, nullptr},
                      HeldFile{"talcfg", "PARAME.QUE", "PARAME.QUE", LockKind::kOfd, false, kTalcfgSave}),
    [](const ::testing::TestParamInfo<HeldFile>& info) {
      return std::string(info.param.program) + "_" + LockKindName(info.param.kind);
    });

// Runs the programs one after another in a fresh station; what they leave.
Left OneAfterAnother(const std::vector<const char*>& programs) {
  TempDir dir;
  InstallSample(dir);
  for (const char* program : programs) {
    StartedProgram run(dir.path(), Program(program), AtStation(dir));
    EXPECT_EQ(run.Wait(), 0) << program;
  }
  return WhatIsLeft(dir);
}

struct TwoRuns {
  const char* first;
  const char* second;
};

class TwoReportRunsAtOnce : public ::testing::TestWithParam<TwoRuns> {};

// A scheduled run and an operator's in one folder: the second waits for the
// first, and neither mixes its sums or its paper into the other's.
TEST_P(TwoReportRunsAtOnce, LeaveWhatTheyLeaveOneAfterTheOther) {
  const TwoRuns& c = GetParam();
  Left first_then_second = OneAfterAnother({c.first, c.second});
  Left second_then_first = OneAfterAnother({c.second, c.first});
  for (int round = 0; round < 3; ++round) {
    TempDir dir;
    InstallSample(dir);
    StartedProgram a(dir.path(), Program(c.first), AtStation(dir));
    StartedProgram b(dir.path(), Program(c.second), AtStation(dir));
    EXPECT_EQ(a.Wait(), 0) << a.Errors();
    EXPECT_EQ(b.Wait(), 0) << b.Errors();
    Left left = WhatIsLeft(dir);
    EXPECT_TRUE(left == first_then_second || left == second_then_first) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoReportRunsAtOnce,
                         ::testing::Values(TwoRuns{"talsen", "talsen"}, TwoRuns{"talsen", "talsen2"},
                                           TwoRuns{"talsen3", "talsen6"}),
                         [](const ::testing::TestParamInfo<TwoRuns>& info) {
                           return std::string(info.param.first) + "_" + info.param.second;
                         });

// TALSEN started while TALCFG saves new parameters (the sales report off,
// the consumption report of selection 5): its report is the one of the old
// parameters or the one of the new, never of a mixture, and the new ones
// are kept.
TEST(ReportWhileEditorSaves, TheReportIsThatOfTheOldParametersOrOfTheNew) {
  const std::string keys = kTalcfgSave;
  Left old_parameters = OneAfterAnother({"talsen"});
  Left new_parameters;
  {
    TempDir dir;
    InstallSample(dir);
    StartedProgram editor(dir.path(), Program("talcfg"), AtStation(dir, true));
    editor.Type(keys);
    editor.EndKeys();
    ASSERT_EQ(editor.Wait(), 0);
    StartedProgram report(dir.path(), Program("talsen"), AtStation(dir));
    ASSERT_EQ(report.Wait(), 0);
    new_parameters = WhatIsLeft(dir);
  }
  ASSERT_NE(old_parameters["LPT1"], new_parameters["LPT1"]);
  for (int delay_ms : {0, 2, 5, 10, 20, 40}) {
    TempDir dir;
    InstallSample(dir);
    StartedProgram editor(dir.path(), Program("talcfg"), AtStation(dir, true));
    editor.Type(keys);
    editor.EndKeys();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    StartedProgram report(dir.path(), Program("talsen"), AtStation(dir));
    EXPECT_EQ(editor.Wait(), 0);
    EXPECT_EQ(report.Wait(), 0);
    Left left = WhatIsLeft(dir);
    EXPECT_EQ(left["PARAME.QUE"], new_parameters["PARAME.QUE"]) << delay_ms;
    left["PARAME.QUE"] = old_parameters["PARAME.QUE"];
    bool as_old = left == old_parameters;
    left["PARAME.QUE"] = new_parameters["PARAME.QUE"];
    EXPECT_TRUE(as_old || left == new_parameters) << "started " << delay_ms << " ms after the editor";
  }
}

}  // namespace
}  // namespace suite
