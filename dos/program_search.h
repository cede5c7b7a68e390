// Which files a command may run as programs, where a bare name is looked
// for on PATH, and how a script names its interpreter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/devices.h"

namespace suite {

// The path, matched without regard to case, is a regular file that may be
// executed, or a batch file (.BAT), which needs only to be read.
bool IsProgramFile(FileSystem& files, const std::string& path);

// The program a bare name names in the first of the folders (separated by
// ":", as PATH holds them) that has it, without regard to case, with or
// without .BAT. "" when none has.
std::string FindOnPath(FileSystem& files, const std::string& folders, const std::string& name);

// The name ends in .BAT, in any case.
bool IsBatchFileName(const std::string& path);

// A batch file whose text begins with "#!" is a script: the interpreter that
// line names, with its one argument, as the kernel would start it (also
// when the file, copied from a DOS machine, may not be executed). Nothing
// when the text is no script; no words when "#!" names nothing.
std::optional<std::vector<std::string>> ScriptInterpreter(const std::string& text);

// The kernel reads no more of a "#!" line than this.
constexpr size_t kScriptHeadSize = 255;

}  // namespace suite
