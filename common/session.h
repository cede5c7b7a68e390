// The common library's shared values for one program run: the devices, the
// screen grid, the printer port and what the screen routines remember (dates,
// header texts, last key, check and stop results, the saved screen).
#pragma once

#include <string>

#include "common/console.h"
#include "common/devices.h"
#include "common/exit_status.h"

namespace suite {

// The program ends: thrown by the fatal path of the error handler and on a
// stop signal, caught in main(), where the files close as the stack unwinds.
struct ProgramEnd {
  int exit_code;
};

struct PrinterState {
  int width = 80;         // characters per line before the printer wraps
  int column = 1;         // paper column of the next printable byte
  std::string pending;    // bytes not yet handed to the device
  size_t settled = 0;     // of them, those a line end has released: a
                          // printer that is a plain file gathers them
  int location = 0;       // reported when the printer fails
  bool faulty = false;    // the last write failed and was not yet sent again
};

struct FrameState {
  std::string working_date;  // YYMMDD
  std::string day, month, year;  // date parts set by CheckDate
  // The date of the screen header and the report headers; the header widens
  // the year to four digits and keeps the two-digit copy.
  std::string header_day, header_month, header_year, header_year_copy;
  int date_fallback = 0;     // 1 when the clock date failed and 1 Jan 1993 is used
  int check_result = 0;      // 0 passed, 1 failed
  std::string system_title = "SISTEMA TARVO";
  std::string program_title;
  std::string subtitle;
  std::string message;
  std::string last_key;
  ScreenCells saved_screen{};
  int stop_result = 3;       // 1 cancelled, 2 paused and went on, 3 no pause
};

// The line editor's settings, shared with its callers.
struct EditorState {
  int leading_blank_mode = 1;  // 3 keeps a leading blank of the initial text
  int first_key = 0;           // 0 until a key is read; 2 when it was Enter
  int exit_code = 0;           // the key that ended the last edit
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
};

// Notes how a run that goes on to its normal end went: of several outcomes
// the worse, the higher status, is the one reported.
inline void NoteExitStatus(Session& s, int status) {
  if (status > s.exit_status) s.exit_status = status;
}

}  // namespace suite
