// The two ways a program reads a key, and the stop-signal check.
#pragma once

#include <string>

#include "common/key_codes.h"
#include "common/session.h"

namespace suite {

// Ends the program when a stop signal has arrived. Defined here, as is
// InKey: a print loop asks once per record.
inline void CheckInterrupt(Session& s) {
  int signal = s.env.interrupts->Pending();
  if (signal != 0) throw ProgramEnd{kExitSignalBase + signal};
}
// The next key without waiting, "" when none.
inline std::string InKey(Session& s) {
  CheckInterrupt(s);
  return s.env.keyboard->Poll();
}
// Waits for exactly one key, with the screen brought up to date first. When
// the input has ended for good it returns Esc at once, so that a run waiting
// for its last key ends normally.
std::string WaitKey(Session& s);

}  // namespace suite
