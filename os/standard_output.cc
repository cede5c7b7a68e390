#include "os/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/terminal.h"

namespace suite {

bool WriteStandardOutput(const std::string& text, std::string* reason) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool CloseStandardOutput(std::string* reason) {
  // An interrupted close has closed the descriptor all the same on Linux:
  // it is not tried again. A tool started without standard output that
  // wrote nothing there has lost nothing.
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR && errno != EBADF) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

int FinishStandardOutput(const char* program, const std::string& text, int status) {
  std::string reason;
  if (WriteStandardOutput(text, &reason) && CloseStandardOutput(&reason)) return status;
  WriteAll(STDERR_FILENO, std::string(program) + ": standard output: " + reason + "\n");
  return 1;
}

}  // namespace suite
