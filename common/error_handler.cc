#include "common/error_handler.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/keys.h"
#include "common/number_format.h"
#include "common/run_log.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

// A short breath between tries on a locked file, so that a lock held for a
// while does not keep a processor busy.
constexpr int kLockRetryMilliseconds = 50;

[[noreturn]] void EndWithErrorLine(Session& s, int code, int location, const FailedStep& step) {
  s.console.SetColour(16, 15);
  s.console.Locate(23, 1);
  s.console.PrintLine(FatalErrorLine(code, location));
  ReportFault(s, ErrorReportLine(code, step));
  LogShown(s, FatalErrorLine(code, location));
  s.frame.last_key = WaitKey(s);
  throw ProgramEnd{kExitFatal};
}

}  // namespace

std::string FatalErrorLine(int code, int location) {
  return "Error en los datos " + ListNumber(code) + " Linea " + ListNumber(location) +
         ". Llame a KALDER.";
}

std::string ErrorReportLine(int code, const FailedStep& step) {
  std::string line = "error " + std::to_string(code) + " (" + ErrorMeaning(code) + ")";
  if (!step.action.empty()) line += " " + step.action;
  if (!step.subject.empty()) line += " " + step.subject;
  if (step.system_error != 0) line += std::string(": ") + std::strerror(step.system_error);
  return line;
}

void HandleError(Session& s, int code, int location, const FailedStep& step) {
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
      // With no keyboard left, nobody can mend the printer: retrying would
      // never end.
      if (s.env.keyboard->Ended()) EndWithErrorLine(s, code, location, step);
      ShowMessage(s, "Verifique el impresor...      ");
      return;
    default:
      EndWithErrorLine(s, code, location, step);
  }
}

}  // namespace suite
