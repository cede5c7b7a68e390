// The one error handler of a program. Every device and file step that fails
// reports its error number and location here; the handler either returns,
// and the caller runs the failed step again, or ends the program.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// What a failing step was doing, for the line on standard error.
struct FailedStep {
  std::string action;    // "opening", "reading", "writing", "printing on"
  std::string subject;   // the file or device: "VTAPLU.VTA", "LPT1"
  int system_error = 0;  // the errno behind the failure, 0 when none
};

// 70 (file held by another station): "pd..." on row 23 and retry at once.
// 24, 25, 27 (printer): "Verifique el impresor...      ", a key, retry.
// Anything else: the error line, one key, the program ends (ProgramEnd);
// the error line also goes to standard error, with what failed.
void HandleError(Session& s, int code, int location, const FailedStep& step = {});

// The last line of the fatal path, without its line end.
std::string FatalErrorLine(int code, int location);

// The error on one line for standard error:
// "error 75 (path/file access error) opening VTAPLU.VTA: Permission denied".
std::string ErrorReportLine(int code, const FailedStep& step);

}  // namespace suite
