// talcsv over the work files of a real run with one file damaged: the
// sample after TALSEN or after TALSEN6, chosen by the first byte; the second
// chooses the file, the third whether the input replaces it or is laid over
// it at the offset of the next two bytes. Every table ends with a status of
// its own, a written table has as many fields in every record as in its
// header (after the two of the mark of partial figures, when they are not
// whole) and grows with what was read, no text field begins as a formula,
// a workbook is a whole zip file where -o names it, and the folder is left
// as it was.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "audit/talsen.h"
#include "common/null_devices.h"
#include "export/read_only_files.h"
#include "export/talcsv.h"
#include "os/posix_file_system.h"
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

// Fields of every CSV record, quotes taken into account. A quoted field is
// text, and none begins with what a spreadsheet takes for a formula; an
// unquoted one is a number or nothing.
std::vector<size_t> FieldCounts(const std::string& csv, char separator) {
  std::vector<size_t> counts;
  size_t fields = 1;
  std::string field;
  bool quoted = false, was_quoted = false;
  auto end_field = [&]() {
    if (was_quoted) {
      Require(field.empty() || std::strchr("=+-@\t\r", field[0]) == nullptr, "no text begins as a formula");
    } else {
      Require(field.find_first_not_of("0123456789-.,") == std::string::npos, "an unquoted field is a number");
    }
    field.clear();
    was_quoted = false;
  };
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') field += csv[++i];
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"' && field.empty()) {
      quoted = was_quoted = true;
    } else if (c == separator) {
      end_field();
      ++fields;
    } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      end_field();
      counts.push_back(fields);
      fields = 1;
      ++i;
    } else {
      field += c;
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
  // The workbook and the CSV files of -o go to a folder of their own.
  suite::testing::TempDir outputs_dir;
  suite::PosixFileSystem outputs = suite::PosixFileSystem::ExactPaths();
  const std::string book = outputs_dir.File("dia.xlsx");
  const std::vector<std::vector<std::string>> tables = {
      {"ventas"}, {"consumo"}, {"consumo", "--selection=05"}, {"grupos"}, {"grupos", "--amounts"},
      {"ventas", "--parcial"}, {"grupos", "--parcial", "--separador", ";", "--decimal", ","},
      {"origen", "1010002"}, {"origen", "2010001", "--separador=tab"},
      {"ventas", "consumo", "origen", "1010001", "--parcial", "--xlsx", "-o", book},
      {"grupos", "--amounts", "--xlsx", "--output", book}};
  for (const auto& args : tables) {
    suite::Session s(env);
    ::unlink(book.c_str());
    suite::TalcsvResult r = suite::RunTalcsv(s, args, outputs);
    Require(r.status >= 0 && r.status <= 2, "talcsv ends with 0, 1 or 2");
    bool workbook = args.back() == book;
    if (r.status != 0) {
      Require(r.out.empty() && !r.error.empty(), "a refusal writes no table and says why");
      Require(!outputs_dir.Exists("dia.xlsx"), "a refusal writes no workbook");
      continue;
    }
    if (workbook) {
      std::string bytes = outputs_dir.Read("dia.xlsx");
      Require(r.out.empty() && bytes.compare(0, 4, "PK\3\4") == 0, "a workbook is a zip file in its place");
      Require(bytes.size() <= 64 * read + (1 << 20), "the workbook is bounded by what was read");
      continue;
    }
    char separator = ',';
    for (const std::string& a : args) separator = a == ";" ? ';' : a == "--separador=tab" ? '\t' : separator;
    std::vector<size_t> counts = FieldCounts(r.out, separator);
    if (r.out.rfind("\"PARCIAL\"", 0) == 0) {
      Require(std::find(args.begin(), args.end(), "--parcial") != args.end() && counts[0] == 2,
              "only --parcial marks a table, in two fields");
      counts.erase(counts.begin());
    }
    Require(!counts.empty(), "a table has its header");
    for (size_t n : counts) Require(n == counts[0], "every record has the header's fields");
    Require(r.out.size() <= 64 * read + (1 << 20), "the table is bounded by what was read");
  }
  for (const auto& [name, content] : files) Require(m.dir.Read(name) == content, "talcsv writes no file");
  return 0;
}
