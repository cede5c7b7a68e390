// The command interpreter behind the programs' DOS command lines. COPY, DEL
// (ERASE), CD (CHDIR), ECHO and REM are built in; anything else names a
// program, looked for in the working folder and then on PATH without regard
// to case, run directly with its arguments and waited for. A .BAT file whose
// first line begins with "#!" is a program too; any other .BAT is a DOS
// batch file, run line by line by this interpreter. No command line ever
// reaches a shell to be parsed.
//
// What the commands print goes to the screen at the cursor and into the
// run's log; a command that fails also reports its message as a fault.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "common/devices.h"

namespace suite {

class DosCommandInterpreter : public CommandInterpreter {
 public:
  // A pending stop signal in `interrupts` ends a COPY within a moment, ends
  // a batch file before its next line, and is passed on to a program that
  // runs.
  DosCommandInterpreter(Console& console, Display& display, RunLog& log, Interrupts& interrupts,
                        std::string working_directory = ".");
  int Run(const std::string& command_line) override;

 private:
  // Where the commands of one batch file (or of one command line) run.
  struct Batch {
    std::string folder;  // the working folder, or a folder below it after CD
    int depth = 0;       // batch files that called this one
    bool echo = false;   // ECHO ON: each line is shown before it runs
  };

  int Execute(const std::string& line, Batch& batch);
  int RunBatchLine(std::string line, Batch& batch);
  int RunBatchFile(const std::string& path, const Batch& caller);
  int Echo(const std::string& line, Batch& batch);
  int Copy(const std::vector<std::string>& arguments, const Batch& batch);
  // Copies the open source to the destination that names give.
  int CopyTo(int source_fd, const std::string& source, const std::vector<std::string>& names,
             const Batch& batch);
  int Delete(const std::vector<std::string>& arguments, const Batch& batch);
  int ChangeFolder(const std::vector<std::string>& arguments, Batch& batch);
  int RunProgram(const std::vector<std::string>& words, const Batch& batch);
  std::string FindProgram(const std::string& dos_name, const std::string& folder) const;
  std::string LinuxPath(const std::string& dos_name, const std::string& folder) const;

  // A stop signal is pending: the commands still to run do not start.
  bool Stopped() const;
  // Shows a line at the cursor and logs it.
  void Say(const std::string& text);
  // Shows a failure's message and reports it with the command; returns 1.
  int Fail(const std::string& command, const std::string& message);

  Console& console_;
  Display& display_;
  RunLog& log_;
  Interrupts& interrupts_;
  std::string working_directory_;
  std::string command_;  // the command line being run, for fault reports
};

// The words of a command line: separated by blanks, a double-quoted word may
// hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace suite
