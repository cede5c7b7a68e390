// One printer command among the bytes of a printer file: the command byte
// and the parameter bytes that follow it, which print nothing.
#pragma once

#include <cstddef>
#include <string>

namespace talview {

struct Command {
  char code = 0;              // the byte after ESC (or GS)
  unsigned char first = 0;    // its first parameter byte, 0 when it has none
  size_t last = 0;            // index of the command's last byte
  bool complete = false;      // false when the file ends inside the command
};

// The command whose command byte is at `at`, with `parameters` bytes after
// it. A command cut short by the end of the file takes the rest of it.
inline Command TakeCommand(const std::string& b, size_t at, size_t parameters) {
  Command c;
  if (at >= b.size() || at + parameters >= b.size()) {
    c.last = b.size() - 1;
    return c;
  }
  c.code = b[at];
  c.first = parameters >= 1 ? static_cast<unsigned char>(b[at + 1]) : 0;
  c.last = at + parameters;
  c.complete = true;
  return c;
}

}  // namespace talview
