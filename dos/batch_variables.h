// The variables of the batch files that one command line runs, and the
// parameters and variables put into a batch line. The variables start as
// the program's environment; SET changes them here only, never the
// program's own environment.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace suite {

// Beyond the environment they start from, the variables may take this many
// bytes: a batch that sets them without end meets "Out of environment space".
constexpr size_t kVariableRoom = 64 * 1024;

class BatchVariables {
 public:
  // From "NAME=value" entries.
  explicit BatchVariables(const std::vector<std::string>& environment);
  // The value of NAME, matched without regard to case; nullptr when unset.
  const std::string* Find(const std::string& name) const;
  // Sets NAME, upper-cased as DOS keeps it; an empty value removes it.
  // False, with nothing changed, when the variables would outgrow their room.
  bool Set(const std::string& name, const std::string& value);
  // "NAME=value" for each, in the order they were first set.
  std::vector<std::string> Listed() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  size_t size_ = 0;  // bytes of every "NAME=value" and its end
  size_t room_ = kVariableRoom;
};

// The line with its parameters and variables put in, as DOS reads a batch
// line: %0 to %9 the parameters from `shift` on (nothing beyond the last),
// "%%" one "%", "%NAME%" the variable's value (nothing when unset); a "%"
// that begins none of these is dropped. Nothing when the line would grow
// beyond max_size.
std::optional<std::string> ExpandLine(const std::string& line, const std::vector<std::string>& parameters,
                                      size_t shift, const BatchVariables& variables, size_t max_size);

}  // namespace suite
