// Where the program that a command names is, and how it is started.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/devices.h"

namespace suite {

// The Linux path of the program a DOS name names, looked for in folder and
// then in the folders of settings.program_path, without regard to case:
// a regular file that may be executed, or a batch file (.BAT), which needs
// only to be read; the DOS user may leave the .BAT out. "" when none is
// found.
std::string FindProgram(FileSystem& files, const Settings& settings, const std::string& dos_name,
                        const std::string& folder);

// The name ends in .BAT, in any case.
bool IsBatchFileName(const std::string& path);

// A batch file whose text begins with "#!" is a script: the interpreter that
// line names, with its one argument, as the kernel would start it (also
// when the file, copied from a DOS machine, may not be executed). Nothing
// when the text is no script; no words when "#!" names nothing.
std::optional<std::vector<std::string>> ScriptInterpreter(const std::string& text);

}  // namespace suite
