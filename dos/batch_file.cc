// DOS batch files: run line by line, with "@", REM, labels and ECHO; every
// other line is a command of its own.
#include "dos/command_interpreter.h"

namespace suite {
namespace {

// Batch files that run batch files: a file that runs itself stops here.
constexpr int kMaxBatchDepth = 8;

}  // namespace

int DosCommandInterpreter::RunBatchText(std::string text, const Batch& caller) {
  if (caller.depth >= kMaxBatchDepth) return Fail(command_, "Batch files nested too deep");
  // A DOS end-of-file mark ends the batch.
  size_t eof_mark = text.find('\x1a');
  if (eof_mark != std::string::npos) text.resize(eof_mark);
  Batch batch;
  batch.folder = caller.folder;
  batch.depth = caller.depth + 1;
  batch.echo = true;
  int status = 0;
  size_t at = 0;
  while (at < text.size() && !Stopped()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    status = RunBatchLine(line, batch);
    at = end + 1;
  }
  return status;
}

int DosCommandInterpreter::RunBatchLine(std::string line, Batch& batch) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  line.erase(0, first);
  bool quiet = line[0] == '@';
  if (quiet) line.erase(0, 1);
  if (line.empty() || line[0] == ':') return 0;  // a label: nothing to run
  if (batch.echo && !quiet) Say(line);
  std::string first_word = line.substr(0, line.find_first_of(" \t"));
  if (IsWord(first_word, "REM")) return 0;
  // Redirection and pipes are not understood: such a line runs nothing.
  if (line.find_first_of("<>|") != std::string::npos) return Fail(line, "Bad command or file name");
  if (StartsWithWord(line, "ECHO")) return Echo(line, batch);
  return Execute(line, batch);
}

int DosCommandInterpreter::Echo(const std::string& line, Batch& batch) {
  std::string rest = line.substr(4);
  if (rest.empty()) {
    Say(batch.echo ? "ECHO is on" : "ECHO is off");
    return 0;
  }
  std::string text = rest.substr(1);  // after the blank or the "." of "ECHO."
  std::string word = Trimmed(text);
  if (rest[0] != '.' && IsWord(word, "OFF")) {
    batch.echo = false;
  } else if (rest[0] != '.' && IsWord(word, "ON")) {
    batch.echo = true;
  } else {
    Say(text);
  }
  return 0;
}

}  // namespace suite
