// The one error handler of a program. Every device and file step that fails
// reports its error number and location here; the handler either returns,
// and the caller runs the failed step again, or ends the program.
#pragma once

#include <string>

#include "common/file_error.h"
#include "common/session.h"

namespace suite {

// 70 (file held by another station): "pd..." on row 23, one line for the
// wait in the log, and retry after a short pause.
// 24, 25, 27 (printer): "Verifique el impresor...      ", a key, retry.
// Anything else: the error line, one key, the program ends (ProgramEnd).
// `failure` tells what failed and why ("opening VTAPLU.VTA: Permission
// denied", "printing on LPT1: Broken pipe"); a printer failure and the
// fatal path write it to standard error with the code.
void HandleError(Session& s, int code, int location, const std::string& failure = "");

// HandleError for a failed file step: `action` is what the step did
// ("opening", "reading"), the rest the error brings.
void HandleFileError(Session& s, const FileError& error, const char* action, int location);

// What a step did and the system's reason, for HandleError: "opening
// VTAPLU.VTA: Permission denied"; without the reason when system_error is 0.
std::string DescribeFailure(const std::string& action, const std::string& subject, int system_error);
// The same of a failed file step: "reading VTAINS.VTA: Is a directory", for
// a file another holds "opening ORDER.QUE: locked by process 4242 (pos)",
// for a file refused "opening ASC-B: is a named pipe, not a file".
std::string DescribeFailure(const std::string& action, const FileError& error);

// The log's line for a failure:
// "error 75 (path/file access error) opening VTAPLU.VTA: Permission denied".
std::string ErrorLogLine(int code, const std::string& failure);

// The last line of the fatal path, without its line end.
std::string FatalErrorLine(int code, int location);

}  // namespace suite
