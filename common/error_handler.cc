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

// The caller has reported the failure on standard error.
[[noreturn]] void EndWithErrorLine(Session& s, int code, int location) {
  s.console.SetColour(16, 15);
  s.console.Locate(23, 1);
  s.console.PrintLine(FatalErrorLine(code, location));
  LogShown(s, FatalErrorLine(code, location));
  s.frame.last_key = WaitKey(s);
  throw ProgramEnd{kExitFatal};
}

// "pd..." and a pause before the next try. The log gets one line for a
// wait, not one for every try: the failure, which names the file and, as
// far as the lock tells, who holds it; `held` tells one wait from another.
void WaitForHeldFile(Session& s, const std::string& failure, const std::string& held) {
  bool retrying = s.console.Text(23, 1, 5) == "pd...";
  if (!retrying || held != s.lock_wait_logged) {
    ReportFault(s, ErrorLogLine(kPermissionDenied, failure));
    s.lock_wait_logged = held;
  }
  s.console.Locate(23, 1);
  s.console.SetColour(16, 15);
  s.console.PrintLine("pd...");
  if (!retrying) LogShown(s, "pd...");
  s.console.Refresh();
  s.env.sleeper->SleepMilliseconds(kLockRetryMilliseconds);
}

}  // namespace

std::string FatalErrorLine(int code, int location) {
  return "Error en los datos " + ListNumber(code) + " Linea " + ListNumber(location) +
         ". Llame a KALDER.";
}

std::string DescribeFailure(const std::string& action, const std::string& subject, int system_error) {
  std::string text = action + " " + subject;
  return system_error == 0 ? text : text + ": " + std::strerror(system_error);
}

std::string DescribeFailure(const std::string& action, const FileError& error) {
  if (!error.holder.empty()) return action + " " + error.file + ": locked by " + error.holder;
  if (!error.reason.empty()) return action + " " + error.file + ": " + error.reason;
  return DescribeFailure(action, error.file, error.system_error);
}

std::string ErrorLogLine(int code, const std::string& failure) {
  std::string line = "error " + std::to_string(code) + " (" + ErrorMeaning(code) + ")";
  return failure.empty() ? line : line + " " + failure;
}

void HandleError(Session& s, int code, int location, const std::string& failure) {
  CheckInterrupt(s);
  switch (code) {
    case kPermissionDenied:
      WaitForHeldFile(s, failure, failure);
      return;
    case kDeviceTimeout:
    case kDeviceFault:
    case kOutOfPaper:
      // Every printer fault goes to the log, also those the operator mends.
      ReportFault(s, ErrorLogLine(code, failure));
      // With no keyboard left, nobody can mend the printer: retrying would
      // never end.
      if (s.env.keyboard->Ended()) EndWithErrorLine(s, code, location);
      ShowMessage(s, "Verifique el impresor...      ");
      return;
    default:
      ReportFault(s, ErrorLogLine(code, failure));
      EndWithErrorLine(s, code, location);
  }
}

void HandleFileError(Session& s, const FileError& error, const char* action, int location) {
  if (error.code != kPermissionDenied) return HandleError(s, error.code, location, DescribeFailure(action, error));
  // One wait for one file, however its holder changes while it lasts.
  CheckInterrupt(s);
  WaitForHeldFile(s, DescribeFailure(action, error), action + (" " + error.file));
}

}  // namespace suite
