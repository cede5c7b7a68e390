// The files a file system refuses to open, in the words of the error line:
// what stands in a file's place when it is no file, and a link that would
// carry a write out of the working folder. The command interpreter words
// its COPY refusals with the same texts.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// "is a named pipe, not a file", "is a socket, not a file", "is a device,
// not a file"; "" for a regular file, a folder or a missing one.
std::string NotAFileReason(FileFacts::Kind kind);

// "is a link to ../OUT/x, outside the working folder": target as the link
// holds it.
std::string OutsideLinkReason(const std::string& target);

// The refusals as errors (75, path/file access error) of the file `name`.
FileError NotAFile(FileFacts::Kind kind, const std::string& name);
FileError OutsideLink(const std::string& target, const std::string& name);

}  // namespace suite
