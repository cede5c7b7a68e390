// One report run at a time in a folder. TALSEN and TALSEN2 to TALSEN6 all
// rewrite the same work files and append to the same printer: two runs at
// once (a scheduled one and one an operator starts, here or on another
// station) would mix their sums and their paper. So a report run holds
// VTAPLU.VTA, the work file every one of them rewrites, under an exclusive
// lock from its first step to its end, and a second run meets the lock and
// waits with "pd..." until the first has ended. VTAPLU.VTA is written in
// place, never replaced by a rename, so the lock stays on the file that the
// next run opens.
#pragma once

#include <memory>

#include "common/devices.h"
#include "common/session.h"

namespace suite {

extern const char* const kRunLockFile;  // VTAPLU.VTA

// Holds the folder for this run until the handle goes; the run's own opens
// of its work files take no lock (they would meet this one). A failure
// other than the lock ends the program with the error line at `location`.
std::unique_ptr<FileHandle> HoldFolderForRun(Session& s, int location);

}  // namespace suite
