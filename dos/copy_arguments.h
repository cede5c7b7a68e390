// What a COPY line asks for: its sources (joined with "+" to be copied one
// after another into one file), its destination, and its switches. /A and
// /B apply to the name before them and to the names after them until the
// other one; /Y overwrites without asking (also the rule without a switch,
// as in a batch file), /-Y asks first; /V reads each copy back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace suite {

struct CopyName {
  std::string name;
  // /A (text: up to its end-of-file mark; a destination gets one) or /B
  // (every byte); unset: the rule of the kind of copy.
  std::optional<bool> text;
};

struct CopyArguments {
  std::vector<CopyName> sources;
  bool joined = false;  // the sources were written with "+"
  std::optional<CopyName> destination;
  bool ask_before_overwriting = false;
  bool verify = false;
  // The DOS message when the line cannot be a copy: "Invalid switch - /Q",
  // "Too many parameters - C", "Required parameter missing".
  std::string error;
};

CopyArguments ParseCopyArguments(const std::string& text);

}  // namespace suite
