#include "common/keys.h"

#include "common/printer.h"

namespace suite {

std::string WaitKey(Session& s) {
  HandOverSettledLines(s);
  for (;;) {
    s.console.Refresh();
    CheckInterrupt(s);
    std::string key = s.env.keyboard->Wait();
    CheckInterrupt(s);
    if (!key.empty()) return key;
    if (s.env.keyboard->Ended()) return std::string(1, kEscape);
  }
}

}  // namespace suite
