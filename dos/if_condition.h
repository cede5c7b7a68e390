// What an IF line says: IF [NOT] EXIST name, IF [NOT] ERRORLEVEL n or
// IF [NOT] a==b, and the command that runs when it holds.
#pragma once

#include <optional>
#include <string>

namespace suite {

struct IfCondition {
  enum Kind { kExist, kErrorLevel, kSame };
  Kind kind = kSame;
  bool negated = false;
  std::string name;         // EXIST: the file, wildcards allowed
  long level = 0;           // ERRORLEVEL: holds when the last program's status is this or more
  std::string left, right;  // ==: compared as written, case and quotes included
  std::string command;      // the rest of the line
};

// The condition of the text after "IF"; nothing when it is incomplete or
// not understood, which DOS calls a syntax error.
std::optional<IfCondition> ParseIfCondition(const std::string& text);

}  // namespace suite
