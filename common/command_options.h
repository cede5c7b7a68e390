// The command lines of the station tools, read as GNU tools read theirs
// (getopt_long): a long option as "--name value" or "--name=value", a short
// one as "-o value" or "-ovalue", options and operands in any order, and
// "--" ending the options, so that every word after it is an operand.
#pragma once

#include <string>
#include <vector>

namespace suite {

struct OptionSpec {
  const char* name;         // long name, without "--": "output"
  char short_name;          // 'o', or 0 for none
  bool takes_value;
};

struct GivenOption {
  std::string name;   // the long name, also when the short one was typed
  std::string value;  // "" for an option without a value
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
};

// False when the words make no command line of these options; *problem
// then says why in a few words ("unknown option --foo", "--output needs a
// value", "--xlsx takes no value"), control characters of the typed words
// shown as "?".
bool ParseCommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                      CommandLine* line, std::string* problem);

// Whether the option was given.
bool HasOption(const CommandLine& line, const std::string& name);

}  // namespace suite
