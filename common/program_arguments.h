// The command line every program of the suite answers the same way: none
// to run, --help or --version to be told about it, anything else refused
// before a file is opened or created.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace suite {

// What --help tells of a program.
struct ProgramHelp {
  std::string name;      // as typed: "talsen"
  std::string purpose;   // what it does, lines ending in "\n"
  std::string files;     // what it reads and writes in the working folder
  std::string settings;  // the environment settings it honours, "" for none
  std::vector<int> exit_statuses;  // kExit..., kExitSignalBase for 128 + n
};

// The answer to a command line with arguments: --help and --version on
// standard output (status 0); any other argument refused with a one-line
// usage on standard error (status 2).
struct ArgumentAnswer {
  int status;
  std::string output;  // for standard output
  std::string error;   // for standard error
};

// Nothing when there are no arguments: the program runs.
std::optional<ArgumentAnswer> AnswerFor(int argc, const char* const* argv, const ProgramHelp& help);

// The text of --help.
std::string HelpText(const ProgramHelp& help);

// Settings that several programs honour, for their help.
extern const char* const kDriveRootHelp;
extern const char* const kNetworkRootHelp;
extern const char* const kSearchPathHelp;
extern const char* const kPrinterTimeoutHelp;

}  // namespace suite
