// The run record TALRUN.VTA: how the last run of a report program in the
// folder went. The program writes it whole when it starts, again when it
// has found the queue's date, and when it ends, on every way out; the
// station tools read it to tell the figures of a run that ended with them
// whole from those of a run that stopped half-way or is still going.
//
// One 64-byte text record, positions from 1:
//
//    1- 8  program, blank-padded: TALSEN, TALSEN2 .. TALSEN6
//    9     "0" while the run goes on, "1" once it has ended
//   10-12  exit status, three digits (000, 004, 143); blanks while it runs
//   13-22  start date, MM-DD-YYYY, and 23-30 start time, HH:MM:SS
//   31-40  end date and 41-48 end time; blanks while it runs
//   49-54  the queue's business date as VENTAS.QUE holds it, MMDDYY;
//          blanks until the run has found it
//   55-64  blanks
#pragma once

#include <string>
#include <string_view>

#include "common/devices.h"

namespace suite {

extern const char* const kRunRecordFile;  // TALRUN.VTA
constexpr size_t kRunRecordLength = 64;

struct RunRecord {
  std::string program;  // "TALSEN"; empty in a program that keeps no record
  bool ended = false;
  int exit_status = 0;  // once ended
  std::string start_date, start_time;
  std::string end_date, end_time;  // once ended
  std::string queue_date;          // MMDDYY, "" until found
};

std::string FormatRunRecord(const RunRecord& record);
// False when the bytes are no run record: another length, a blank program,
// a state or a status that is not one.
bool ParseRunRecord(std::string_view bytes, RunRecord* record);

// Whether the work files hold whole figures: those of a run that ended
// normally (0), or that counted the whole of an old VENTAS.QUE because the
// queue copy failed (4), reports printed. Every other end stopped before
// the count was done (1 the error line, 3 the index, 128 + n a signal), or
// counted nothing (5: the queue's date was wrong); a run that has not
// ended is still going or was killed.
bool GivesWholeFigures(const RunRecord& record);

// How the run went, as a sentence for the tools' messages: "talsen was
// stopped by signal 15 (SIGTERM), status 143, at 10:31:12 on 12-22-2026".
std::string RunAccount(const RunRecord& record);

// What the run record of a folder says of the figures beside it.
struct RunVerdict {
  bool found = false;    // the folder has a record, readable or not
  bool whole = false;    // GivesWholeFigures of a record that was read
  RunRecord record;      // the record, when it could be read
  std::string account;   // RunAccount, or why no record could be read
  std::string bytes;     // the record as read: a tool reads it before and
                         // after the figures, to see that no run came between
};

// Reads the folder's record. A folder without one (a run of a version that
// kept none, or none yet) or with a damaged one gives no whole figures:
// nothing tells how its last run ended.
RunVerdict JudgeRunRecord(FileSystem& files);

}  // namespace suite
