// The two ways a program reads a key, and the stop-signal check.
#pragma once

#include <string>

#include "common/key_codes.h"
#include "common/session.h"

namespace suite {

// Ends the program when a stop signal has arrived.
void CheckInterrupt(Session& s);
// The next key without waiting, "" when none.
std::string InKey(Session& s);
// Waits for exactly one key, with the screen brought up to date first. When
// the input has ended for good it returns Esc at once, so that a run waiting
// for its last key ends normally.
std::string WaitKey(Session& s);

}  // namespace suite
