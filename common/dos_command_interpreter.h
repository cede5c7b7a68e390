// The command interpreter behind the programs' DOS command lines. COPY is
// built in; anything else names a program, which is run directly with its
// arguments and waited for (a .BAT file is run by /bin/sh as a script file).
// No command line ever reaches a shell to be parsed.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "common/devices.h"

namespace suite {

class DosCommandInterpreter : public CommandInterpreter {
 public:
  // A pending stop signal in `interrupts` ends a COPY within a moment and is
  // passed on to a program that runs.
  DosCommandInterpreter(Console& console, Display* display, std::string working_directory = ".",
                        Interrupts* interrupts = nullptr);
  void Run(const std::string& command_line) override;

 private:
  void Copy(const std::vector<std::string>& arguments);
  // Copies the open source to the destination that names gives.
  void CopyTo(int source_fd, const std::string& source, const std::vector<std::string>& names);
  void RunProgram(const std::vector<std::string>& words);
  std::string LinuxPath(const std::string& dos_name) const;

  Console& console_;
  Display* display_;
  std::string working_directory_;
  Interrupts* interrupts_;
};

// The words of a command line: separated by blanks, a double-quoted word may
// hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace suite
