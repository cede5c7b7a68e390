// The power-loss sweep: each program runs on the sample installation over a
// disk that keeps what was written apart from what was synced
// (power_cut_files.h), and the power goes off before each change that
// syncs, before the change after it and after the run, each four ways: the
// disk keeps nothing that was not synced, everything, everything with
// garbage in each unsynced sector, or a draw of sectors and name changes.
// More cuts, each with a draw of its own, fall before the other changes and
// then anywhere. What the disk then holds must be what a real disk could
// hold after a sound run: every file replaced whole (the copied queue, the
// PLU list, the sorted index, a parameter file) holds its old bytes or its
// new ones, and the new ones once the run had ended; and the next run on it
// ends, prints and leaves every file as a run on the untouched installation
// does, work files included and no temporary file left.
//
// TARVO_POWER_POINTS sets how many of those drawn cuts each program gets
// (24 unless set), TARVO_POWER_SEED the seed of their places and draws.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "common/run_record.h"
#include "audit/talsen.h"
#include "common/exit_status.h"
#include "editors/talcfg.h"
#include "editors/talcfg2.h"
#include "fixtures/sample.h"
#include "groups/group_run.h"
#include "groups/variants.h"
#include "params/initialisers.h"
#include "params/parameters.h"
#include "os/posix_file_system.h"
#include "tests/support/fakes.h"
#include "tests/support/power_cut_files.h"

namespace suite {
namespace {

using testing::FakeMachine;
using testing::LastingFiles;
using testing::PowerCut;
using testing::PowerCutDisk;
using testing::PowerCutFileSystem;
using testing::Survival;
using testing::TempDir;

const std::string kEsc(1, '\x1b');
using Files = std::map<std::string, std::string>;  // relative path: bytes

struct Program {
  const char* name;
  void (*run)(Session&);
  std::vector<std::string> keys;
  void (*arrange)(const TempDir&);  // changes to the installation, or null
  std::set<std::string> replaced;   // what the run replaces whole
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

void RunTalsen2(Session& s) { RunGroupProgram(s, kTalsen2); }
void RunTalsen6(Session& s) { RunGroupProgram(s, kTalsen6); }
void RunTalnew(Session& s) {
  std::string error;
  if (WriteAuditDefaults(*s.env.files, &error) != 0) s.exit_status = kExitFatal;
}
void RunTalnew2(Session& s) {
  std::string error;
  if (WriteGroupDefaults(*s.env.files, &error) != 0) s.exit_status = kExitFatal;
}

// TALNEW over an edited file that has a second record, which stays.
void EditedAuditParameters(const TempDir& dir) {
  dir.Write("PARAME.QUE", "0101 5" + std::string(122, '0') + std::string(128, 'X'));
}
// TALNEW2 on an installation that has no PARAMT.QUE yet.
void NoGroupParameters(const TempDir& dir) { ::unlink(dir.File("PARAMT.QUE").c_str()); }

std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.push_back(std::string(1, c));
  return keys;
}

std::vector<Program> Programs() {
  std::vector<std::string> talcfg2_keys = Keys("0LA FONDA\rCAJA1\r12\r");
  talcfg2_keys.push_back(kEsc);
  return {
      {"TALSEN", RunTalsen, {}, nullptr, {"VENTAS.QUE", "050PLC.VTA", kRunRecordFile}},
      {"TALSEN2", RunTalsen2, {}, nullptr, {"ASC-B", "VENTAS.QUE", kRunRecordFile}},
      {"TALSEN6", RunTalsen6, {}, nullptr, {"ASC-B", "VENTAS.QUE", "POS-B", "POS-B.XXX", kRunRecordFile}},
      {"TALCFG", RunTalcfg, {"0", "1", "0", "1", "5", "\r", kEsc}, nullptr, {"PARAME.QUE"}},
      {"TALCFG2", RunTalcfg2, talcfg2_keys, nullptr, {"PARAMT.QUE"}},
      {"TALNEW", RunTalnew, {}, EditedAuditParameters, {"PARAME.QUE"}},
      {"TALNEW2", RunTalnew2, {}, NoGroupParameters, {"PARAMT.QUE"}},
  };
}

// The sample with yesterday's queue copy and PLU list, whole but shorter
// than today's, so that a file's old bytes and new ones differ; the
// parameters ask for both reports and for the queue copy.
void LayOut(const Program& p, const TempDir& dir) {
  testing::WriteSample(dir.path());
  dir.Write("VENTAS.QUE", dir.Read("ORDER.QUE").substr(0, 40 * 128));
  std::string plus = dir.Read("PLUS.TXT");
  dir.Write("ASC-B", plus.substr(0, plus.find('\n', plus.size() / 2) + 1));
  dir.Write("PARAME.QUE", DefaultAuditRecord());
  dir.Write("PARAMT.QUE", DefaultGroupRecord1() + DefaultGroupRecord2());
  if (p.arrange != nullptr) p.arrange(dir);
}

std::string RealFolder(const std::string& folder) {
  char real[PATH_MAX];
  return ::realpath(folder.c_str(), real) != nullptr ? std::string(real) : folder;
}

void ReadTree(const std::string& root, const std::string& below, Files* files) {
  DIR* dir = ::opendir((root + "/" + below).c_str());
  if (dir == nullptr) return;
  while (dirent* d = ::readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    std::string relative = below.empty() ? name : below + "/" + name;
    struct stat st;
    if (::lstat((root + "/" + relative).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ReadTree(root, relative, files);
    } else {
      std::ifstream in(root + "/" + relative, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      (*files)[relative] = bytes.str();
    }
  }
  ::closedir(dir);
}

// Every file below folder, by its path relative to it.
Files Tree(const std::string& folder) {
  Files files;
  ReadTree(folder, "", &files);
  return files;
}

// A machine whose file calls, the command lines' included, go through one
// power-cut disk.
struct PoweredMachine {
  explicit PoweredMachine(const Program& p) {
    LayOut(p, m.dir);
    m.session.env.files = files;
    m.shell.forward = &dos;
    m.keyboard.Type(p.keys);
  }
  // The disk's paths relative to the working folder.
  std::string Relative(const std::string& path) const {
    std::string prefix = RealFolder(m.dir.path()) + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
  }

  FakeMachine m;
  std::shared_ptr<PowerCutDisk> disk = std::make_shared<PowerCutDisk>();
  PowerCutFileSystem files{m.files, disk};
  PowerCutFileSystem command_files{m.command_files, disk};
  DosCommandInterpreter dos{m.session.console, m.session.env, command_files, m.dir.path()};
};

struct Outcome {
  int exit_code = -1;
  std::string paper;
  Files files;
};

Outcome Finish(PoweredMachine& pm, const Program& p) {
  Outcome o;
  o.exit_code = testing::RunForTest(pm.m.session, p.run);
  o.paper = pm.m.printer.paper();
  o.files = Tree(pm.m.dir.path());
  return o;
}

// The files a cut left, by relative path; nothing for a file not there.
// A file the run never changed is as it was laid out.
std::optional<std::string> After(const PoweredMachine& pm, const LastingFiles& lasting, const Files& before,
                                 const std::string& name) {
  for (const auto& [path, bytes] : lasting)
    if (pm.Relative(path) == name) return bytes;
  auto it = before.find(name);
  return it == before.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Lays the files a cut left over a fresh installation.
void Restore(const PoweredMachine& cut, const LastingFiles& lasting, const TempDir& dir) {
  for (const auto& [path, bytes] : lasting) {
    std::string file = dir.File(cut.Relative(path));
    if (bytes) {
      dir.Write(cut.Relative(path), *bytes);
    } else {
      ::unlink(file.c_str());
    }
  }
}

int Setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
}

// One cut: the power goes off before change `point` (counted from 1; one
// past the last is after the run), and the disk keeps what `survival` says,
// drawn from `draw`.
struct Cut {
  int point;
  Survival survival;
  uint32_t draw;
};

// Before each change that syncs and before the one after it, and after the
// run, each of the four ways; then `sampled` cuts with draws of their own,
// before any change or after the run, taken in a seeded order and round
// again when there are more cuts than places.
std::vector<Cut> Cuts(const std::vector<PowerCutDisk::Change>& changes, int sampled, uint32_t seed) {
  int last = static_cast<int>(changes.size()) + 1;
  std::set<int> points = {last};
  for (int n = 1; n < last; ++n) {
    if (!changes[static_cast<size_t>(n - 1)].sync) continue;
    points.insert(n);
    points.insert(n + 1);
  }
  std::mt19937 random(seed);
  std::vector<Cut> cuts;
  for (int point : points)
    for (Survival survival : {Survival::kNothing, Survival::kEverything, Survival::kTorn, Survival::kSome})
      cuts.push_back({point, survival, static_cast<uint32_t>(random())});
  // The other changes first, so that a short sweep reaches every one.
  std::vector<int> others, rest;
  for (int n = 1; n <= last; ++n) (points.count(n) ? rest : others).push_back(n);
  std::shuffle(others.begin(), others.end(), random);
  std::shuffle(rest.begin(), rest.end(), random);
  others.insert(others.end(), rest.begin(), rest.end());
  for (int i = 0; i < sampled; ++i)
    cuts.push_back({others[static_cast<size_t>(i) % others.size()], Survival::kSome, static_cast<uint32_t>(random())});
  return cuts;
}

const char* SurvivalName(Survival survival) {
  switch (survival) {
    case Survival::kNothing: return "nothing unsynced kept";
    case Survival::kEverything: return "everything kept";
    case Survival::kTorn: return "every unsynced sector garbage";
    case Survival::kSome: return "some kept";
  }
  return "";
}

// The disk itself: a replacement by hand, step by step, and what each way
// of cutting leaves of it.
TEST(PowerCutDisk, KeepsWhatWasSyncedAndLosesOrTearsTheRest) {
  TempDir dir;
  dir.Write("OLD.TXT", "old");
  PosixFileSystem real(dir.path());
  auto disk = std::make_shared<PowerCutDisk>();
  PowerCutFileSystem files(real, disk);
  const std::string old_file = RealFolder(dir.path()) + "/OLD.TXT";
  const std::string new_file = RealFolder(dir.path()) + "/NEW.TXT";
  auto after = [&](Survival survival, const std::string& path) { return disk->Lasting(survival, 7).at(path); };

  std::unique_ptr<FileHandle> made;
  ASSERT_FALSE(files.Open("NEW.TXT", OpenMode::kReadWrite, FileLock::kNone, &made).failed());
  ASSERT_FALSE(made->WriteAt(0, "made", 4).failed());
  EXPECT_EQ(after(Survival::kNothing, new_file), std::nullopt);  // its name not yet synced
  EXPECT_EQ(after(Survival::kEverything, new_file), "made");
  EXPECT_NE(after(Survival::kTorn, new_file), "made");  // named, but its bytes garbage
  ASSERT_FALSE(made->Sync().failed());
  EXPECT_EQ(after(Survival::kTorn, new_file), "made");

  std::unique_ptr<FileHandle> temporary;
  std::string name;
  ASSERT_FALSE(files.OpenTemporary("OLD.TXT", &temporary, &name).failed());
  ASSERT_FALSE(temporary->WriteAt(0, "new", 3).failed());
  ASSERT_FALSE(files.Rename(name, "OLD.TXT").failed());
  EXPECT_EQ(after(Survival::kNothing, old_file), "old");  // the rename lost
  EXPECT_NE(after(Survival::kTorn, old_file), "new");     // renamed before it was synced: torn
  ASSERT_FALSE(files.SyncFolder("OLD.TXT").failed());
  EXPECT_EQ(after(Survival::kNothing, new_file), "made");  // the folder's sync keeps every name
  EXPECT_EQ(after(Survival::kNothing, old_file), "");      // the new name, its bytes never synced

  disk->CutBefore(static_cast<int>(disk->changes().size()) + 1, Survival::kNothing, 7);
  EXPECT_THROW(files.Remove("NEW.TXT"), PowerCut);
  EXPECT_EQ(disk->after_cut().at(new_file), "made");
  EXPECT_TRUE(files.Remove("NEW.TXT").failed());  // the power is off
  EXPECT_TRUE(dir.Exists("NEW.TXT"));
}

// The run of a clean installation that the cuts are measured against.
struct CleanRun {
  Files before;   // the installation as laid out
  Outcome after;  // what the run printed and left
};

// What a cut before the n-th change is, for the messages.
std::string Describe(const Program& p, const PoweredMachine& first, const Cut& c) {
  const std::vector<PowerCutDisk::Change>& changes = first.disk->changes();
  std::string where = "after the run";
  if (c.point <= static_cast<int>(changes.size())) {
    const PowerCutDisk::Change& change = changes[static_cast<size_t>(c.point - 1)];
    where = "before change " + std::to_string(c.point) + " (" + change.call + " " + first.Relative(change.path) + ")";
  }
  return std::string(p.name) + ": the power cut " + where + ", " + SurvivalName(c.survival) + " (draw " +
         std::to_string(c.draw) + ")";
}

// Runs the program into the cut, checks what the disk kept of the files it
// replaces whole, and runs it again on what the disk kept.
void ExpectSoundAfter(const Program& p, const CleanRun& clean, const Cut& c, bool ended, const std::string& what) {
  PoweredMachine cut(p);
  cut.disk->CutBefore(ended ? 0 : c.point, c.survival, c.draw);
  bool went_off = false;
  try {
    testing::RunForTest(cut.m.session, p.run);
  } catch (const PowerCut&) {
    went_off = true;
  }
  ASSERT_EQ(went_off, !ended) << what;
  LastingFiles lasting = went_off ? cut.disk->after_cut() : cut.disk->Lasting(c.survival, c.draw);
  for (const std::string& name : p.replaced) {
    std::optional<std::string> now = After(cut, lasting, clean.before, name);
    std::optional<std::string> old;
    if (clean.before.count(name)) old = clean.before.at(name);
    const std::string& new_bytes = clean.after.files.at(name);
    if (ended) {
      EXPECT_TRUE(now == new_bytes) << what << ": " << name << " is not the new one";
    } else if (name == kRunRecordFile) {
      // The record is replaced at each step of the run: any of its whole
      // states may be what the disk kept, never a torn one.
      RunRecord kept;
      EXPECT_TRUE(now == old || (now && ParseRunRecord(*now, &kept))) << what << ": " << name << " is torn";
    } else {
      EXPECT_TRUE(now == old || now == new_bytes) << what << ": " << name << " is torn";
    }
  }
  PoweredMachine next(p);
  Restore(cut, lasting, next.m.dir);
  Outcome again = Finish(next, p);
  EXPECT_EQ(again.exit_code, clean.after.exit_code) << what;
  EXPECT_TRUE(again.paper == clean.after.paper) << what << ": the next run printed other than a clean run";
  for (const auto& [name, bytes] : clean.after.files) {
    auto it = again.files.find(name);
    EXPECT_TRUE(it != again.files.end() && it->second == bytes) << what << ": the next run's " << name << " differs";
  }
  for (const auto& entry : again.files)
    EXPECT_TRUE(clean.after.files.count(entry.first)) << what << ": the next run left " << entry.first;
}

class PowerLossSweep : public ::testing::TestWithParam<Program> {};

TEST_P(PowerLossSweep, EveryCutLeavesOldOrNewFilesAndTheNextRunAsAClean) {
  const Program& p = GetParam();
  const int sampled = Setting("TARVO_POWER_POINTS", 24);
  const uint32_t seed = static_cast<uint32_t>(Setting("TARVO_POWER_SEED", 1));

  PoweredMachine first(p);
  CleanRun clean;
  clean.before = Tree(first.m.dir.path());
  clean.after = Finish(first, p);
  ASSERT_EQ(clean.after.exit_code, 0);
  ASSERT_EQ(first.m.log.faults, std::vector<std::string>{});
  std::set<std::string> replaced;
  for (const std::string& path : first.disk->replaced()) replaced.insert(first.Relative(path));
  EXPECT_EQ(replaced, p.replaced) << "what the run replaces whole";
  for (const std::string& name : p.replaced)
    ASSERT_TRUE(clean.before.count(name) == 0 || clean.before.at(name) != clean.after.files.at(name))
        << name << " stays as it was";

  const std::vector<PowerCutDisk::Change>& changes = first.disk->changes();
  std::vector<Cut> cuts = Cuts(changes, sampled, seed);
  int syncs = 0;
  for (const PowerCutDisk::Change& change : changes) syncs += change.sync ? 1 : 0;
  std::printf("%s: %zu changes (%d of them syncs); the power cut %zu times (seed %u)\n", p.name,
              changes.size(), syncs, cuts.size(), seed);
  for (const Cut& c : cuts) {
    bool ended = c.point > static_cast<int>(changes.size());
    ExpectSoundAfter(p, clean, c, ended, Describe(p, first, c));
    if (::testing::Test::HasFailure()) return;  // one cut's faults, not a flood of them
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, PowerLossSweep, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace suite
