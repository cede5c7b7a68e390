// The standard output of a station tool (talcsv, talview), whose text is
// its product: written whole, then closed, and a failure of either (a full
// disk, a file system that fails at close, an output that was closed) is
// the tool's failure, which it reports on standard error and ends with 1.
#pragma once

#include <string>

namespace suite {

// Writes all of text; false and the system's reason when it cannot.
bool WriteStandardOutput(const std::string& text, std::string* reason);

// Closes standard output, so that what a file system reports only then is
// heard; false and the system's reason when it fails.
bool CloseStandardOutput(std::string* reason);

// Both, for a tool whose output is text alone: on failure a line
// "PROGRAM: standard output: REASON" on standard error, and status 1; else
// `status`.
int FinishStandardOutput(const char* program, const std::string& text, int status);

}  // namespace suite
