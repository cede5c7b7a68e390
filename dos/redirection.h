// The output redirection of a batch line: "> NAME" sends what the line's
// command prints into the file NAME in place of the screen, ">> NAME" adds
// it to the end of NAME, and NUL is nowhere. Input redirection ("<") and
// pipes ("|") are not understood.
#pragma once

#include <string>

namespace suite {

struct LineRedirection {
  std::string command;  // the line without its redirection, blanks kept
  std::string target;   // the name after the last ">" or ">>"; "" for none
  bool append = false;  // ">>"
  bool complete = true;         // false: a ">" without a name after it
  bool input_or_pipe = false;   // the line holds "<" or "|"
};

// A ">" inside double quotes is text.
LineRedirection SplitRedirection(const std::string& line);

// The name is the NUL device (NUL, NUL:, in any case).
bool IsNulDevice(const std::string& name);

}  // namespace suite
