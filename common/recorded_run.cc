/*
 * Keeps the run's record in the session and rewrites the whole record file at the start, when the
 * queue date is noted, and at the end. The program name in s.run_record doubles as the sign that a
 * record is kept: StartRunRecord fills it only after the first write has succeeded, and
 * NoteQueueDate and EndRunRecordOnWayOut do nothing while it is empty. EndRunRecord makes no such
 * test, so it must follow a successful start.
 */
#include "common/recorded_run.h"

#include "common/error_handler.h"
#include "common/exit_status.h"
#include "common/run_log.h"

namespace suite {
namespace {

// The location the error line gives for a record that cannot be written.
constexpr int kRecordLocation = 0;

void WriteRecord(Session& s, const RunRecord& record) {
  std::string bytes = FormatRunRecord(record);
  for (;;) {
    // Tried again only when HandleFileError returns; an end of the run leaves the loop as an
    // exception.
    FileError error = s.env.files->ReplaceWhole(kRunRecordFile, bytes);
    if (!error.failed()) return;
    HandleFileError(s, error, "replacing", kRecordLocation);
  }
}

void MarkEnded(Session& s, int status) {
  RunRecord& r = s.run_record;
  r.ended = true;
  r.exit_status = status;
  r.end_date = s.env.clock->Date();
  r.end_time = s.env.clock->Time();
}

// The exit status main() gives for a way out (program_main.cc).
int StatusOf(const std::exception_ptr& way_out) {
  try {
    std::rethrow_exception(way_out);
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  } catch (...) {
    return kExitFatal;
  }
}

}  // namespace

void StartRunRecord(Session& s, const std::string& program) {
  s.run_record = RunRecord();  // kept only once written
  RunRecord record;
  record.program = program;
  record.start_date = s.env.clock->Date();
  record.start_time = s.env.clock->Time();
  WriteRecord(s, record);
  s.run_record = record;
}

void NoteQueueDate(Session& s, const std::string& mmddyy) {
  if (s.run_record.program.empty()) return;
  s.run_record.queue_date = mmddyy;
  WriteRecord(s, s.run_record);
}

void EndRunRecord(Session& s) {
  MarkEnded(s, s.exit_status);
  WriteRecord(s, s.run_record);
}

void EndRunRecordOnWayOut(Session& s, const std::exception_ptr& way_out) {
  if (s.run_record.program.empty()) return;
  // A failed write in EndRunRecord also arrives here with the record already marked, so status and
  // end time are set anew from the exception.
  MarkEnded(s, StatusOf(way_out));
  FileError error = s.env.files->ReplaceWhole(kRunRecordFile, FormatRunRecord(s.run_record));
  if (error.failed()) ReportFault(s, ErrorLogLine(error.code, DescribeFailure("replacing", error)));
}

}  // namespace suite
