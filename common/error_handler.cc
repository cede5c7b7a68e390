#include "common/error_handler.h"

#include "common/error_codes.h"
#include "common/keys.h"
#include "common/number_format.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

// A short breath between tries on a locked file, so that a lock held for a
// while does not keep a processor busy.
constexpr int kLockRetryMilliseconds = 50;

[[noreturn]] void EndWithErrorLine(Session& s, int code, int location) {
  s.console.SetColour(16, 15);
  s.console.Locate(23, 1);
  s.console.PrintLine(FatalErrorLine(code, location));
  s.frame.last_key = WaitKey(s);
  throw ProgramEnd{1};
}

}  // namespace

std::string FatalErrorLine(int code, int location) {
  return "Error en los datos " + ListNumber(code) + " Linea " + ListNumber(location) +
         ". Llame a KALDER.";
}

std::string ErrorLogLine(int code, const std::string& reason) {
  std::string line = "error " + std::to_string(code) + " (" + ErrorMeaning(code) + ")";
  return reason.empty() ? line : line + ": " + reason;
}

void HandleError(Session& s, int code, int location, const std::string& reason) {
  CheckInterrupt(s);
  switch (code) {
    case kPermissionDenied:
      s.console.Locate(23, 1);
      s.console.SetColour(16, 15);
      s.console.PrintLine("pd...");
      s.console.Refresh();
      if (s.env.sleeper != nullptr) s.env.sleeper->SleepMilliseconds(kLockRetryMilliseconds);
      return;
    case kDeviceTimeout:
    case kDeviceFault:
    case kOutOfPaper:
      if (s.env.log != nullptr) s.env.log->Line(ErrorLogLine(code, reason));
      // With no keyboard left, nobody can mend the printer: retrying would
      // never end.
      if (s.env.keyboard->Ended()) EndWithErrorLine(s, code, location);
      ShowMessage(s, "Verifique el impresor...      ");
      return;
    default:
      EndWithErrorLine(s, code, location);
  }
}

}  // namespace suite
