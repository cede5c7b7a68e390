// The system's reason for a failed file step, in the words a DOS user reads
// after a command: a permission error is "Access denied", a full disk
// "Insufficient disk space", anything else a plain read or write error.
#pragma once

#include <string>

#include "common/file_error.h"

namespace suite {

enum class FileStep { kReading, kWriting };

std::string DosReason(const FileError& error, FileStep step);

}  // namespace suite
