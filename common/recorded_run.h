// A report program's run with its run record (run_record.h) kept: written
// "running" before the first step, again once the queue's date is known,
// and with the exit status when the run ends, however it ends. The end is
// written after the run's own frame has unwound, so the work files the
// record speaks for are already back on disk.
#pragma once

#include <exception>
#include <string>

#include "common/session.h"

namespace suite {

// The record of a run that starts now; a failure to write it goes to the
// error handler (a held file is tried again, anything else ends the run
// before a work file is touched, and the old record, still true of the
// work files, stands: the end of this run is not written).
void StartRunRecord(Session& s, const std::string& program);
// The queue's business date, MMDDYY, once the run has found it good; the
// record is written again. Nothing in a program that keeps no record.
void NoteQueueDate(Session& s, const std::string& mmddyy);
// The normal end, with the session's exit status, through the error
// handler like the start.
void EndRunRecord(Session& s);
// The end on the way out of the fatal path, a stop signal or an exception:
// the status main() will give, written in one try without the error
// handler, whose end would take the place of the one under way; a failure
// goes to the log, and the record stays "running". Nothing when the start
// was never written.
void EndRunRecordOnWayOut(Session& s, const std::exception_ptr& way_out);

// Runs steps() with the record kept.
template <typename Steps>
void RunKeepingRecord(Session& s, const std::string& program, Steps&& steps) {
  try {
    StartRunRecord(s, program);
    steps();
    EndRunRecord(s);
  } catch (...) {
    EndRunRecordOnWayOut(s, std::current_exception());
    throw;
  }
}

}  // namespace suite
