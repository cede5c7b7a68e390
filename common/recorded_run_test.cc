/*
 * Runs RunKeepingRecord against fake devices and compares the exit status with the record left on
 * disk. RunFramed turns each way out into a status, and OnDisk parses the file back, so the
 * expectations also depend on FormatRunRecord and ParseRunRecord agreeing. The tests cover the
 * ways out, the queue date, and writes that fail.
 */
#include "common/recorded_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/keys.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;
using Steps = std::function<void(FakeMachine&)>;

// The steps run in the record's frame, ended as main() ends them: the
// exit status.
int RunFramed(FakeMachine& m, const Steps& steps) {
  try {
    RunKeepingRecord(m.session, "TALSEN2", [&m, &steps] { steps(m); });
    return m.session.exit_status;
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  } catch (const std::exception&) {
    // StatusOf records the same status for an exception that is no ProgramEnd, so the two must
    // stay equal.
    return kExitFatal;
  }
}

RunRecord OnDisk(FakeMachine& m) {
  RunRecord r;
  // A failed parse does not stop the test: r then keeps its defaults, as ParseRunRecord fills it
  // only on success.
  EXPECT_TRUE(ParseRunRecord(m.dir.Read(kRunRecordFile), &r)) << m.dir.Read(kRunRecordFile);
  return r;
}

TEST(RecordedRun, EveryWayOutLeavesItsStatus) {
  struct Case {
    const char* way;
    Steps steps;
    int status;
  };
  const Case cases[] = {
      {"a normal end", [](FakeMachine&) {}, kExitNormal},
      {"a normal end of a stale queue", [](FakeMachine& m) { NoteExitStatus(m.session, kExitStaleQueue); },
       kExitStaleQueue},
      {"the fatal path", [](FakeMachine& m) { HandleError(m.session, kDiskFull, 12); }, kExitFatal},
      {"a stop signal",
       [](FakeMachine& m) {
         m.interrupts.signal = 15;
         CheckInterrupt(m.session);
       },
       kExitSignalBase + 15},
      {"the sort's own end", [](FakeMachine&) { throw ProgramEnd{kExitSortFailed}; }, kExitSortFailed},
      {"an exception", [](FakeMachine&) { throw std::runtime_error("no memory"); }, kExitFatal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    FakeMachine m;
    RunRecord during;
    int status = RunFramed(m, [&](FakeMachine& machine) {
      // While the steps run, the record on disk says so.
      during = OnDisk(machine);
      // The clock moves after the start was written, so a start time wrongly taken again at the
      // end would read 10:42:05 and not 10:30:00.
      machine.clock.set_time("10:42:05");
      c.steps(machine);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(during.program, "TALSEN2");
    EXPECT_FALSE(during.ended);
    EXPECT_EQ(during.start_time, "10:30:00");
    RunRecord end = OnDisk(m);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exit_status, c.status);
    EXPECT_EQ(end.start_time, "10:30:00");
    EXPECT_EQ(end.end_date, "12-22-2026");
    EXPECT_EQ(end.end_time, "10:42:05");
  }
}

TEST(RecordedRun, TheQueueDateIsWrittenOnceKnown) {
  FakeMachine m;
  NoteQueueDate(m.session, "122226");  // no record kept yet: nothing
  EXPECT_FALSE(m.dir.Exists(kRunRecordFile));
  RunRecord during;
  RunFramed(m, [&during](FakeMachine& machine) {
    NoteQueueDate(machine.session, "122226");
    during = OnDisk(machine);
  });
  EXPECT_FALSE(during.ended);
  EXPECT_EQ(during.queue_date, "122226");
  // The end is formatted from the same session record, so the date noted during the steps must
  // still be in it.
  EXPECT_EQ(OnDisk(m).queue_date, "122226");
}

TEST(RecordedRun, RecordsThatCannotBeWritten) {
  const std::string old_record = FormatRunRecord([] {
    RunRecord r;
    r.program = "TALSEN";
    r.ended = true;
    return r;
  }());
  {
    SCOPED_TRACE("the start, held by another station: tried again");
    FakeMachine m;
    // Only the first write fails; for a held file the error handler returns, and the second try in
    // WriteRecord goes through.
    m.files.FailCall(1, kPermissionDenied);
    EXPECT_EQ(RunFramed(m, [](FakeMachine&) {}), kExitNormal);
    EXPECT_TRUE(OnDisk(m).ended);
  }
  {
    SCOPED_TRACE("the start: the run ends before its steps, the old record stands");
    FakeMachine m;
    m.dir.Write(kRunRecordFile, old_record);
    // The start throws before s.run_record is filled, so EndRunRecordOnWayOut finds an empty
    // program and leaves the old bytes alone.
    m.files.FailCall(1, kDiskFull);
    bool ran = false;
    EXPECT_EQ(RunFramed(m, [&ran](FakeMachine&) { ran = true; }), kExitFatal);
    EXPECT_FALSE(ran);
    EXPECT_EQ(m.dir.Read(kRunRecordFile), old_record);
    EXPECT_EQ(m.session.console.Text(23, 1, 19), "Error en los datos ");
  }
  {
    SCOPED_TRACE("the normal end: the error line, and the record says so");
    FakeMachine m;
    // Call 1 writes the start and call 2 the normal end. The error handler then ends the run, and
    // the write on the way out, call 3, succeeds and stores the fatal status.
    m.files.FailCall(2, kDeviceIoError);
    EXPECT_EQ(RunFramed(m, [](FakeMachine&) {}), kExitFatal);
    EXPECT_EQ(OnDisk(m).exit_status, kExitFatal);
    EXPECT_EQ(m.log.faults, std::vector<std::string>{"error 57 (device I/O error) replacing TALRUN.VTA"});
  }
  {
    SCOPED_TRACE("on the way out of a stop: the log says so, the record stays running");
    FakeMachine m;
    int status = RunFramed(m, [](FakeMachine& machine) {
      // Set within the steps, after the start was written, so that only the end's write meets the
      // failure. The single fault line expected below shows that this write is tried once.
      machine.files.FailReplace(kRunRecordFile, kDiskFull);
      machine.interrupts.signal = 2;
      CheckInterrupt(machine.session);
    });
    EXPECT_EQ(status, kExitSignalBase + 2);
    EXPECT_FALSE(OnDisk(m).ended);
    EXPECT_EQ(m.log.faults, std::vector<std::string>{"error 61 (disk full) replacing TALRUN.VTA"});
  }
}

}  // namespace
}  // namespace suite
