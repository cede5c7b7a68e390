// talcsv over the work files of a real run with one file damaged: the
// sample after TALSEN or after TALSEN6, chosen by the first byte; the second
// chooses the file, the third whether the input replaces it or is laid over
// it at the offset of the next two bytes. Every table ends with a status of
// its own, a written table has as many fields in every record as in its
// header (after the two of the mark of partial figures, when they are not
// whole) and grows with what was read, and the folder is left as it was.
#include <map>
#include <vector>

#include "audit/talsen.h"
#include "common/null_devices.h"
#include "export/read_only_files.h"
#include "export/talcsv.h"
#include "fuzz/fuzz_input.h"
#include "groups/group_run.h"
#include "groups/variants.h"
#include "params/parameters.h"
#include "tests/support/fakes.h"
#include "fixtures/sample.h"

using suite::fuzz::Require;

namespace {

using Folder = std::map<std::string, std::string>;

const char* const kFiles[] = {"VTAPLU.VTA", "TARJET.VTA", "VTAINS.VTA",   "ASC-B",
                              "PARAME.QUE", "PARAMT.QUE", "KALDER.PRU",   "ABCTL001.ALM",
                              "ABCON001.ALM", "ABLCC001.ALM", "ABINS001.ALM", "ABEXI001.ALM",
                              "TALRUN.VTA"};

void RunTalsen6(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen6); }

// The sample folder after a run of one program, every file of it read back.
Folder AfterRun(void (*run)(suite::Session&)) {
  suite::testing::FakeMachine m;
  suite::testing::WriteSample(m.dir.path());
  m.dir.Write("VENTAS.QUE", m.dir.Read("ORDER.QUE"));
  m.dir.Write("ASC-B", m.dir.Read("PLUS.TXT"));
  m.dir.Write("PARAME.QUE", "1101  " + std::string(122, '0'));
  m.dir.Write("PARAMT.QUE", suite::DefaultGroupRecord1() + suite::DefaultGroupRecord2());
  suite::testing::RunForTest(m.session, run);
  Folder files;
  for (const char* name : kFiles) files[name] = m.dir.Read(name);
  return files;
}

const Folder& Station(int which) {
  static const Folder talsen = AfterRun(suite::RunTalsen);
  static const Folder talsen6 = AfterRun(RunTalsen6);
  return which == 0 ? talsen : talsen6;
}

// Fields of every CSV record, quotes taken into account.
std::vector<size_t> FieldCounts(const std::string& csv) {
  std::vector<size_t> counts;
  size_t fields = 1;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == ',') ++fields;
    else if (!quoted && c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      counts.push_back(fields);
      fields = 1;
      ++i;
    }
  }
  Require(!quoted, "every quoted field is closed");
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::fuzz::FuzzInput in(data, size);
  Folder files = Station(in.Byte() % 2);
  std::string damaged = kFiles[in.Byte() % (sizeof kFiles / sizeof kFiles[0])];
  bool overlay = (in.Byte() & 1) != 0;
  size_t offset = in.Byte() * 256u + in.Byte();
  std::string bytes = in.Rest();
  std::string& file = files[damaged];
  if (!overlay) {
    file = bytes;
  } else {
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
    file.replace(offset, bytes.size(), bytes);
  }

  suite::testing::FakeMachine m;
  uint64_t read = 0;
  for (const auto& [name, content] : files) {
    m.dir.Write(name, content);
    read += content.size();
  }
  // The devices of talcsv's main(): files read only, a clock, a sleeper and
  // a log, and the null devices for the rest.
  suite::ReadOnlyFiles folder(m.real_files);
  suite::NullDevices none;
  suite::Env env{none.display, none.keyboard, none.printer, folder, none.shell,
                 m.clock,      m.sleeper,     none.interrupts, m.log, none.runner};
  const std::vector<std::vector<std::string>> tables = {
      {"ventas"}, {"consumo"}, {"consumo", "--selection", "05"}, {"grupos"}, {"grupos", "--amounts"},
      {"ventas", "--parcial"}, {"grupos", "--parcial"}};
  for (const auto& args : tables) {
    suite::Session s(env);
    suite::TalcsvResult r = suite::RunTalcsv(s, args);
    Require(r.status >= 0 && r.status <= 2, "talcsv ends with 0, 1 or 2");
    if (r.status != 0) {
      Require(r.out.empty() && !r.error.empty(), "a refusal writes no table and says why");
      continue;
    }
    std::vector<size_t> counts = FieldCounts(r.out);
    if (r.out.rfind("PARCIAL,", 0) == 0) {
      Require(args.back() == "--parcial" && counts[0] == 2, "only --parcial marks a table, in two fields");
      counts.erase(counts.begin());
    }
    Require(!counts.empty(), "a table has its header");
    for (size_t n : counts) Require(n == counts[0], "every record has the header's fields");
    Require(r.out.size() <= 64 * read + (1 << 20), "the table is bounded by what was read");
  }
  for (const auto& [name, content] : files) Require(m.dir.Read(name) == content, "talcsv writes no file");
  return 0;
}
