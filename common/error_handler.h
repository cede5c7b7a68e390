// The one error handler of a program. Every device and file step that fails
// reports its error number and location here; the handler either returns,
// and the caller runs the failed step again, or ends the program.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// 70 (file held by another station): "pd..." on row 23 and retry at once.
// 24, 25, 27 (printer): "Verifique el impresor...      ", a key, retry.
// Anything else: the error line, one key, the program ends (ProgramEnd).
// `reason` names the file or device and the system's reason ("LPT1:
// Permission denied"); a printer failure writes it to the log with the code.
void HandleError(Session& s, int code, int location, const std::string& reason = "");

// The log's line for a failure: "error 25 (device fault): LPT1: Broken pipe".
std::string ErrorLogLine(int code, const std::string& reason);

// The last line of the fatal path, without its line end.
std::string FatalErrorLine(int code, int location);

}  // namespace suite
