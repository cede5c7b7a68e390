// The system's reason for a failed file step, in the words a DOS user reads
// after a command: a permission error is "Access denied", a full disk
// "Insufficient disk space", anything else a plain read or write error.
#pragma once

#include <string>

#include "common/file_error.h"

namespace suite {

enum class FileStep { kReading, kWriting };

// A drive letter the station gives no folder: A: to Z: other than C: and
// those of a TARVO_DRIVE_<letter> setting.
extern const char* const kInvalidDrive;

std::string DosReason(const FileError& error, FileStep step);

}  // namespace suite
