// The common library's shared values for one program run: the devices, the
// screen grid, the printer port and what the screen routines remember (dates,
// header texts, last key, check and stop results, the saved screen).
#pragma once

#include <string>

#include "common/console.h"
#include "common/devices.h"
#include "common/exit_status.h"
#include "common/run_record.h"

namespace suite {

// The program ends: thrown by the fatal path of the error handler and on a
// stop signal, caught in main(), where the files close as the stack unwinds.
struct ProgramEnd {
  int exit_code;
};

class FormedLines;

struct PrinterState {
  int width = 80;         // characters per line before the printer wraps
  int column = 1;         // paper column of the next printable byte
  std::string pending;    // bytes not yet handed to the device
  size_t settled = 0;     // of them, those a line end has released: a
                          // printer that is a plain file gathers them
  int location = 0;       // reported when the printer fails
  bool faulty = false;    // the last write failed and was not yet sent again
  // Lines formed straight into the pending bytes whose room is open past
  // them (printer.h): whatever else prints or hands bytes over closes it
  // first.
  FormedLines* open_room = nullptr;
};

// What CheckDate found of the last date it checked.
enum class CheckResult { kPassed = 0, kFailed = 1 };

// Where the working date came from: the clock, or 1 January 1993 when the
// clock's date failed the check.
enum class DateSource { kClock = 0, kFallback = 1 };

// What the last stop check (CheckPrintStop) found. TALSEN starts its run
// with kNotChecked.
enum class StopResult { kNotChecked = 0, kCancelled = 1, kWentOn = 2, kNoPause = 3 };

struct FrameState {
  std::string working_date;  // YYMMDD
  std::string day, month, year;  // date parts set by CheckDate
  // The date of the screen header and the report headers; the header widens
  // the year to four digits.
  std::string header_day, header_month, header_year;
  DateSource date_source = DateSource::kClock;
  CheckResult check_result = CheckResult::kPassed;
  std::string system_title = "SISTEMA TARVO";
  std::string program_title;
  std::string subtitle;
  std::string message;
  std::string last_key;
  ScreenCells saved_screen{};
  StopResult stop_result = StopResult::kNoPause;
};

// Whether the line editor keeps a leading blank of the text it starts
// with (and its callers one of the text it returns).
enum class LeadingBlank { kRemove = 1, kKeep = 3 };

// The first key of an edit: none read yet, Enter, or any other.
enum class FirstKey { kNone = 0, kOther = 1, kEnterKey = 2 };

// The line editor's settings, shared with its callers.
struct EditorState {
  LeadingBlank leading_blank = LeadingBlank::kRemove;
  FirstKey first_key = FirstKey::kNone;
  int exit_code = 0;  // the key that ended the last edit
};

struct Session {
  explicit Session(const Env& devices) : env(devices), console(*devices.display) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Env env;
  Console console;
  PrinterState printer;
  FrameState frame;
  EditorState editor;
  // The file step last logged as waiting for a file held by another: a
  // wait is logged once, not at every try.
  std::string lock_wait_logged;
  // The status of the run's normal end (kExitNormal, kExitStaleQueue,
  // kExitNoQueueDate); the fatal path and the signals throw their own.
  int exit_status = kExitNormal;
  // What the run record of a report program says so far (recorded_run.h);
  // no program while none is kept.
  RunRecord run_record;
};

// Notes how a run that goes on to its normal end went: of several outcomes
// the worse, the higher status, is the one reported.
inline void NoteExitStatus(Session& s, int status) {
  if (status > s.exit_status) s.exit_status = status;
}

}  // namespace suite
