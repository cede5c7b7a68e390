// A whole program on the sample installation with one file damaged: TALSEN,
// TALSEN2 or TALSEN6, chosen by the first byte; the second chooses the file,
// the third whether the input replaces it or is laid over it at the offset
// of the next two bytes. The run ends through one of its ends, and the
// paper and the work files stay within a multiple of what was read.
#include <sys/stat.h>

#include <map>

#include "audit/talsen.h"
#include "fuzz/fuzz_input.h"
#include "groups/group_run.h"
#include "groups/variants.h"
#include "params/parameters.h"
#include "tests/support/fakes.h"
#include "fixtures/sample.h"

using suite::fuzz::Require;

namespace {

const char* const kFiles[] = {"KALDER.PRU",   "ABINS001.ALM", "ABREC001.ALM", "ABCON001.ALM",
                              "ABAUX001.ALM", "ABCTL001.ALM", "ABCMP001.ALM", "ABEXI001.ALM",
                              "ABLCC001.ALM", "VENTAS.QUE",   "ASC-B",        "PARAME.QUE",
                              "PARAMT.QUE",   "VTAPLU.VTA",   "TARJET.VTA"};
const char* const kWorkFiles[] = {"VTAPLU.VTA", "TARJET.VTA", "VTAINS.VTA", "050PLC.VTA"};

void RunTalsen2(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen2); }
void RunTalsen6(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen6); }

uint64_t SizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The installation, written once and copied into each run's folder.
const std::map<std::string, std::string>& Sample() {
  static const std::map<std::string, std::string> files = [] {
    suite::testing::TempDir dir;
    suite::testing::WriteSample(dir.path());
    dir.Write("VENTAS.QUE", dir.Read("ORDER.QUE"));
    dir.Write("ASC-B", dir.Read("PLUS.TXT"));
    dir.Write("PARAME.QUE", "1111  " + std::string(122, '0'));
    dir.Write("PARAMT.QUE", suite::DefaultGroupRecord1() + suite::DefaultGroupRecord2());
    std::map<std::string, std::string> read;
    for (const char* name : kFiles) read[name] = dir.Read(name);
    return read;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::fuzz::FuzzInput in(data, size);
  void (*const programs[])(suite::Session&) = {suite::RunTalsen, RunTalsen2, RunTalsen6};
  auto run = programs[in.Byte() % 3];
  std::string damaged = kFiles[in.Byte() % (sizeof kFiles / sizeof kFiles[0])];
  bool overlay = (in.Byte() & 1) != 0;
  size_t offset = in.Byte() * 256u + in.Byte();
  std::string bytes = in.Rest();

  suite::testing::FakeMachine m;
  uint64_t read = 0;
  for (const auto& [name, content] : Sample()) {
    std::string file = content;
    if (name == damaged) {
      if (!overlay) {
        file = bytes;
      } else {
        if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
        file.replace(offset, bytes.size(), bytes);
      }
    }
    if (!file.empty() || name != damaged) m.dir.Write(name, file);
    read += file.size();
  }
  int status = suite::testing::RunForTest(m.session, run);
  Require(status >= 0 && status <= 5, "the run ends through one of its ends");
  // What a run writes grows with what it reads: a few reports of the
  // inventory and the queue, never without end.
  uint64_t bound = 64 * read + (1 << 20);
  Require(m.printer.paper().size() <= bound, "the paper is bounded by the input");
  for (const char* name : kWorkFiles) Require(SizeOf(m.dir.File(name)) <= bound, "work files are bounded by the input");
  return 0;
}
