// Files replaced in one step. The new bytes go to a temporary file beside
// the target, named "<target>.tarvo-tmp-XXXXXX", which is renamed over the
// target: the target holds the old bytes or the new ones, never part of
// them, also after a crash or a full disk.
//
// The writer holds a lock on its temporary file until the rename, so a
// temporary file that nobody holds was left by a crash: it is removed at the
// next replace or copy of the same target.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// Writes bytes over path. Returns 0 or errno.
int WriteFileAtomically(const std::string& path, const std::string& bytes, bool keep_mode_of_old = true);

// Copies what source_fd reads, to its end, over path, a piece at a time.
// Before each piece `stop` is asked: a pending stop signal
// ends the copy within a piece, the temporary file removed and path as it
// was. Returns 0, errno, or EINTR when stopped.
int CopyFileAtomically(int source_fd, const std::string& path, Interrupts& stop);

// The temporary files of path left by writers that are gone, removed.
void RemoveStaleTemporaries(const std::string& path);

// What the names of path's temporary files begin with.
std::string TemporaryPrefix(const std::string& path);

}  // namespace suite
