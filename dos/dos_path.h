// DOS file names as the suite's files and command lines carry them, mapped
// to Linux paths: "\" becomes "/", a drive letter is dropped, "\X\Y" is
// "<drive root>/X/Y", and a network path "\\SERVER\C\POS\ORDER.QUE" is
// "<network root>/SERVER/C/POS/ORDER.QUE" (the roots of the station's
// settings).
#pragma once

#include <optional>
#include <string>

#include "common/settings.h"

namespace suite {

// The Linux path of a DOS name; relative names stay relative. Nothing when
// the name can reach no file: an empty name, a path from the drive root
// whose ".." would climb above it, or a network path whose server name is
// empty or holds a blank, a slash or "..".
std::optional<std::string> DosToLinuxPath(const std::string& dos_name, const DriveRoots& roots);

// A server name that may stand in a network path.
bool IsSafeServerName(const std::string& server);

// The last part of a Linux path, and the folder that holds it ("." for a
// name alone, "/" for a name in the root).
std::string BaseName(const std::string& path);
std::string FolderOf(const std::string& path);

}  // namespace suite
