// The whole of a file copied over another through the file system, so that
// a copy that fails, is stopped or is cut short by a power cut leaves the
// old destination or the new one, never part of it: the bytes go to a
// temporary file beside the destination, which is synced and renamed over
// it, and then the destination's folder is synced.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

enum class CopyResult { kCopied, kFailed, kStopped };

// Copies what source holds over the file named destination. Before each
// piece `stop` is asked: a pending stop signal ends the copy within a piece,
// the temporary file removed and the destination as it was.
CopyResult CopyWholeFile(FileSystem& files, FileHandle& source, const std::string& destination,
                         Interrupts& stop);

// Reads the whole file name into *text; 0 or the error number.
int ReadWholeFile(FileSystem& files, const std::string& name, std::string* text);

}  // namespace suite
