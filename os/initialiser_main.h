// What the mains of TALNEW and TALNEW2 share: they answer the command line
// as every program does, write their default records into the working
// folder and end. They are silent; a failure is told on standard error as
// one line that names the program.
#pragma once

#include <string>

#include "common/devices.h"
#include "common/program_arguments.h"

namespace suite {

// Writes a program's default records; 0 or the error number, *error saying
// what failed (WriteAuditDefaults, WriteGroupDefaults).
using DefaultsWriter = int (*)(FileSystem& files, std::string* error);

// The exit status: normal, fatal when the records could not be written, or
// the command line's own answer.
int RunInitialiser(int argc, const char* const* argv, const ProgramHelp& help,
                   DefaultsWriter write_defaults);

}  // namespace suite
