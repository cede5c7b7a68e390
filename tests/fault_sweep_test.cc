// The fault sweep: one run of TALSEN, of a group program and of each editor
// on the sample installation, repeated with the n-th file call or printer
// write failing, for every n and every error number that call can give.
// The file calls include those of the command lines the programs run
// (TALSEN's queue copy, the group programs' PLUPRU.BAT and its COPY, the
// start program's search). Each run ends (no crash, no hang); a locked file
// is retried and the run ends as the clean run did; any other file error
// ends the run through the error line with the fatal status; a command whose
// file call fails reports its failure and the run goes on as the clean one
// (stale, when it was the queue copy); a printer that nobody can mend (no
// key left) ends it the same way; no input file changes, and what reached
// the paper is the start of what the clean run printed.
// A file of a queue copy that cannot be opened for its lock is COPY's to
// report: that run ends as the clean run did.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <map>

#include "audit/talsen.h"
#include "common/error_codes.h"
#include "dos/command_interpreter.h"
#include "groups/group_run.h"
#include "groups/variants.h"
#include "params/parameters.h"
#include "editors/talcfg.h"
#include "editors/talcfg2.h"
#include "tests/support/fakes.h"
#include "fixtures/sample.h"

namespace suite {
namespace {

using testing::FakeMachine;

const std::string kEsc(1, '\x1b');

struct Program {
  const char* name;
  void (*run)(Session&);
  std::vector<std::string> keys;
  std::vector<std::string> inputs;  // files the run may not change
  std::string edited;               // the file an editor rewrites: old or new
};

// The name alone in test listings.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

void RunTalsen2(Session& s) { RunGroupProgram(s, kTalsen2); }
void RunTalsen6(Session& s) { RunGroupProgram(s, kTalsen6); }

std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.push_back(std::string(1, c));
  return keys;
}

const std::vector<std::string> kSampleInputs = {
    "KALDER.PRU",   "ABINS001.ALM", "ABREC001.ALM", "ABCON001.ALM", "ABAUX001.ALM", "ABCTL001.ALM",
    "ABCMP001.ALM", "ABEXI001.ALM", "ABLCC001.ALM", "ABSUB001.ALM", "ORDER.QUE",    "VENTAS.QUE",
    "ASC-B",        "PARAME.QUE",   "PARAMT.QUE"};

std::vector<std::string> Without(const std::string& name) {
  std::vector<std::string> inputs;
  for (const std::string& i : kSampleInputs)
    if (i != name) inputs.push_back(i);
  return inputs;
}

std::vector<Program> Programs() {
  std::vector<std::string> talcfg2_keys = Keys("0");
  for (const std::string& k : Keys("LA FONDA\rCAJA1\r12\r")) talcfg2_keys.push_back(k);
  talcfg2_keys.push_back(kEsc);
  return {
      {"TALSEN", RunTalsen, {}, kSampleInputs, ""},
      {"TALSEN2", RunTalsen2, {}, kSampleInputs, ""},
      {"TALSEN6", RunTalsen6, {}, kSampleInputs, ""},
      {"TALCFG", RunTalcfg, {"0", "1", "0", "1", "5", "\r", kEsc}, Without("PARAME.QUE"), "PARAME.QUE"},
      {"TALCFG2", RunTalcfg2, talcfg2_keys, Without("PARAMT.QUE"), "PARAMT.QUE"},
  };
}

// What a failing call can answer.
std::vector<int> CodesOf(const std::string& call) {
  std::string kind = call.substr(0, call.find(' '));
  if (kind == "Open" || kind == "OpenTemporary")
    return {kFileNotFound, kDeviceIoError, kDiskFull, kBadFileName, kTooManyFiles, kPermissionDenied,
            kPathFileAccess, kPathNotFound};
  if (kind == "ReadAt") return {kDeviceIoError, kPermissionDenied};
  if (kind == "WriteAt") return {kDeviceIoError, kDiskFull, kPermissionDenied};
  if (kind == "ReplaceWhole") return {kDeviceIoError, kDiskFull, kPermissionDenied, kPathFileAccess};
  return {kDeviceIoError, kPermissionDenied};
}

struct Outcome {
  int exit_code = -1;
  std::string paper;
  std::string error_row;
  std::map<std::string, std::string> files;
  int file_calls = 0;
  int printer_writes = 0;
  std::vector<std::string> calls;  // what each file call was, in order
  std::vector<std::string> made_for;  // the command line each call was made for
  std::vector<std::string> faults;    // what the run's log took as faults
  // Each command line run, with the number of file calls made before it.
  std::vector<std::pair<int, std::string>> commands;
};

// Notes when each command line runs, among the file calls.
class NotingShell : public testing::ShellWrapper {
 public:
  NotingShell(CommandInterpreter& target, const testing::FaultyFileSystem& files, Outcome& outcome)
      : ShellWrapper(target), files_(files), outcome_(outcome) {}
  int Run(const std::string& command_line) override {
    outcome_.commands.emplace_back(files_.faults().calls, command_line);
    return ShellWrapper::Run(command_line);
  }

 private:
  const testing::FaultyFileSystem& files_;
  Outcome& outcome_;
};

// True when file call n opened a file of a COPY (its source or its
// destination) just before the COPY ran: the queue copy's lock.
bool LocksAFileOfACopy(const Outcome& clean, int n) {
  for (const auto& [calls_before, line] : clean.commands) {
    std::vector<std::string> words = SplitCommandLine(line);
    if (words.empty() || words[0] != "COPY" || n > calls_before || n <= calls_before - 2) continue;
    for (size_t w = 1; w < words.size() && w <= 2; ++w)
      if (clean.calls[static_cast<size_t>(n - 1)] == "Open " + words[w]) return true;
  }
  return false;
}

// Runs the program on a fresh sample; `arrange` sets up the failure.
Outcome RunOnSample(const Program& p, const std::function<void(FakeMachine&)>& arrange) {
  FakeMachine m;
  testing::WriteSample(m.dir.path());
  m.dir.Write("VENTAS.QUE", m.dir.Read("ORDER.QUE"));
  m.dir.Write("ASC-B", m.dir.Read("PLUS.TXT"));
  m.dir.Write("PARAME.QUE", "1111  " + std::string(122, '0'));
  Record r2 = DefaultGroupRecord2();
  m.dir.Write("PARAMT.QUE", DefaultGroupRecord1() + r2);
  m.keyboard.Type(p.keys);
  // The command lines run through the interpreter on the same files.
  m.shell.forward = &m.dos;
  arrange(m);
  Outcome o;
  NotingShell shell(m.shell, m.files, o);
  m.session.env.shell = shell;
  o.exit_code = testing::RunForTest(m.session, p.run);
  o.paper = m.printer.paper();
  o.error_row = m.session.console.Text(23);
  for (const std::string& name : kSampleInputs) o.files[name] = m.dir.Read(name);
  o.file_calls = m.files.faults().calls;
  o.printer_writes = m.printer.attempts();
  o.calls = m.files.faults().made;
  o.made_for = m.files.faults().made_for;
  o.faults = m.log.faults;
  return o;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

void ExpectInputsKept(const Program& p, const Outcome& before, const Outcome& clean,
                      const Outcome& run, const std::string& what) {
  for (const std::string& name : p.inputs)
    EXPECT_TRUE(run.files.at(name) == before.files.at(name)) << what << ": " << name << " changed";
  if (!p.edited.empty()) {
    const std::string& now = run.files.at(p.edited);
    EXPECT_TRUE(now == before.files.at(p.edited) || now == clean.files.at(p.edited))
        << what << ": " << p.edited << " is neither old nor new";
  }
}

class FaultSweep : public ::testing::TestWithParam<Program> {};

TEST_P(FaultSweep, EveryFailingFileCallAndPrinterWriteEndsSoundly) {
  const Program& p = GetParam();
  // The files as installed: a run that cannot open its first file keeps them.
  Outcome before = RunOnSample(p, [](FakeMachine& m) { m.files.FailCall(1, kPathFileAccess); });
  Outcome clean = RunOnSample(p, [](FakeMachine&) {});
  ASSERT_EQ(clean.exit_code, 0);
  ASSERT_GT(clean.file_calls, 0);
  ASSERT_EQ(clean.faults, std::vector<std::string>{});
  size_t command_calls = 0;
  for (const std::string& command : clean.made_for) command_calls += command.empty() ? 0 : 1;
  std::printf("%s: %d file calls (%zu of them for commands) and %d printer writes, each failed in turn\n",
              p.name, clean.file_calls, command_calls, clean.printer_writes);
  for (int n = 1; n <= clean.file_calls; ++n) {
    const std::string& call = clean.calls[static_cast<size_t>(n - 1)];
    const std::string& command = clean.made_for[static_cast<size_t>(n - 1)];
    for (int code : CodesOf(call)) {
      std::string what = std::string(p.name) + ": " + call + " (file call " + std::to_string(n) +
                         (command.empty() ? "" : ", for " + command) + ") failing with " + std::to_string(code);
      Outcome run = RunOnSample(p, [&](FakeMachine& m) { m.files.FailCall(n, code); });
      if (!command.empty()) {
        // The command fails with its message; only a failed queue copy
        // changes how the run ends.
        bool queue_copy = command.find("VENTAS.QUE") != std::string::npos;
        EXPECT_EQ(run.exit_code, queue_copy ? kExitStaleQueue : clean.exit_code) << what;
        EXPECT_FALSE(run.faults.empty()) << what;
        EXPECT_EQ(run.paper, clean.paper) << what;
      } else if (call == "ReplaceWhole 050PLC.VTA") {
        // The sorted PLU index that cannot be written has its own message and end.
        EXPECT_TRUE(StartsWith(run.error_row, "*** ERROR AL ORDENAR")) << what << ": " << run.error_row;
        EXPECT_NE(run.exit_code, 0) << what;
        EXPECT_NE(run.exit_code, 1) << what;
      } else if (code == kPermissionDenied || LocksAFileOfACopy(clean, n)) {
        // Retried, or left to COPY: the run ends as the clean one.
        EXPECT_EQ(run.exit_code, 0) << what;
        EXPECT_EQ(run.paper, clean.paper) << what;
      } else {
        EXPECT_EQ(run.exit_code, 1) << what;
        EXPECT_TRUE(StartsWith(run.error_row, "Error en los datos ")) << what << ": " << run.error_row;
        EXPECT_TRUE(StartsWith(clean.paper, run.paper)) << what;
      }
      ExpectInputsKept(p, before, clean, run, what);
    }
  }
  for (int n = 1; n <= clean.printer_writes; ++n) {
    for (int code : {kDeviceTimeout, kDeviceFault, kOutOfPaper}) {
      std::string what = std::string(p.name) + ": printer write " + std::to_string(n) +
                         " failing with " + std::to_string(code);
      Outcome run = RunOnSample(p, [&](FakeMachine& m) { m.printer.FailAttempt(n, code); });
      // With no key left nobody can mend the printer.
      EXPECT_EQ(run.exit_code, 1) << what;
      EXPECT_TRUE(StartsWith(run.error_row, "Error en los datos ")) << what << ": " << run.error_row;
      EXPECT_TRUE(StartsWith(clean.paper, run.paper)) << what;
      ExpectInputsKept(p, before, clean, run, what);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweep, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace suite
