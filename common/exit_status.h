// The exit statuses of the suite's programs: one for every kind of end, so
// that a script or a scheduler can tell them apart.
#pragma once

namespace suite {

enum ExitStatus : int {
  kExitNormal = 0,        // a normal end with a fresh audit
  kExitFatal = 1,         // the error line
  kExitUsage = 2,         // an argument the program does not take
  kExitSortFailed = 3,    // the PLU index could not be written sorted
  kExitStaleQueue = 4,    // the queue copy failed: the reports come from the old VENTAS.QUE
  kExitNoQueueDate = 5,   // the queue's date was wrong or missing: no sale was counted
  kExitSignalBase = 128,  // plus the number of the stop signal
};

}  // namespace suite
