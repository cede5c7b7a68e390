#include "common/run_log.h"

namespace suite {

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void ReportFault(Session& s, const std::string& text) {
  s.env.log->Fault(TrimBlanks(text));
}

void LogShown(Session& s, const std::string& text) {
  s.env.log->Shown(TrimBlanks(text));
}

void LogMessageLine(Session& s) { LogShown(s, s.console.Text(23)); }

}  // namespace suite
