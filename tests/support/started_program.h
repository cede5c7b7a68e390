// A built program started in a folder as an operator or a script starts it:
// standard output and standard error into files, keys through a pipe or
// none at all, settings in the environment, arguments on its command line,
// and as root optionally as the unprivileged user "nobody", for whom file
// permissions hold.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace suite::testing {

struct StartOptions {
  bool keys = false;      // a pipe for Type(); else standard input is at its end
  bool as_user = false;   // as root: run as "nobody"
  std::vector<std::string> settings;  // "NAME=value" added to the environment
  std::vector<std::string> arguments;  // after the program's name
};

class StartedProgram {
 public:
  StartedProgram(const std::string& folder, const std::string& program, const StartOptions& options = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Type(const std::string& keys);
  // Standard input ends: the program sees no more keys.
  void EndKeys();
  // Sends the program a signal, as kill(1) would.
  void Signal(int signal);
  // Waits for the end: the exit status, or -1 when a signal ended it.
  int Wait();
  // True once the program has ended, waiting for that up to `milliseconds`;
  // Wait() then answers at once.
  bool EndsWithin(int milliseconds);
  int end_signal() const { return end_signal_; }
  std::string Output() const;  // standard output
  std::string Errors() const;  // standard error

 private:
  pid_t pid_ = -1;
  int keys_fd_ = -1;
  int status_ = -1;
  int end_signal_ = 0;
  std::string out_file_, err_file_;
};

// The uid of "nobody", that StartOptions::as_user runs as.
constexpr uid_t kNobody = 65534;

}  // namespace suite::testing
