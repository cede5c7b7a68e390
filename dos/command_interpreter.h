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
#include "dos/command_words.h"

namespace suite {

class DosCommandInterpreter : public CommandInterpreter {
 public:
  // The interpreter shows what the commands print on console, hands
  // env.display to the programs it runs through
  // env.runner, logs to env.log, and maps DOS names with the roots of
  // env.settings and looks for programs on its PATH. Files are reached
  // through `files`, whose names are Linux paths. A pending stop signal in
  // env.interrupts ends a COPY within a moment and a batch file before its
  // next line; the runner passes it on to a program that runs.
  DosCommandInterpreter(Console& console, const Env& env, FileSystem& files,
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
  int RunProgram(const std::vector<std::string>& words, const Batch& batch);
  int Start(const std::string& program, const std::vector<std::string>& arguments, const Batch& batch);
  // Batch files (batch_file.cc).
  int RunBatchText(std::string text, const Batch& caller);
  int RunBatchLine(std::string line, Batch& batch);
  int Echo(const std::string& line, Batch& batch);
  // COPY (copy_command.cc).
  int Copy(const std::vector<std::string>& arguments, const Batch& batch);
  int CopyTo(FileHandle& source, const std::string& source_path, const std::vector<std::string>& names,
             const Batch& batch);
  int NotCopied(const std::string& message);
  // DEL and CD (folder_commands.cc).
  int Delete(const std::vector<std::string>& arguments, const Batch& batch);
  std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& name);
  int ChangeFolder(const std::vector<std::string>& arguments, Batch& batch);

  // The Linux path of a DOS name in folder, as it exists; "" when the name
  // can reach no file.
  std::string LinuxPath(const std::string& dos_name, const std::string& folder) const;
  bool IsKind(const std::string& path, FileFacts::Kind kind);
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
  ProcessRunner& runner_;
  Settings settings_;
  FileSystem& files_;
  std::string working_directory_;
  std::string command_;  // the command line being run, for fault reports
};

}  // namespace suite
