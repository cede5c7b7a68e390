// The command interpreter behind the programs' DOS command lines and the
// batch files they run. COPY, DEL (ERASE), REN (RENAME), MD (MKDIR),
// RD (RMDIR), CD (CHDIR), a drive letter alone, TYPE, ECHO, CLS, PAUSE,
// REM, SET, IF, GOTO, SHIFT and CALL are built in; anything else names a
// program, looked for in the current folder and then on PATH without regard
// to case, run directly with its arguments and waited for. A .BAT file whose
// first line begins with "#!" is a program too; any other .BAT is a DOS
// batch file, run line by line by this interpreter. No command line ever
// reaches a shell to be parsed, and no name of any command leads out of the
// working folder and the drive roots (command_paths.h).
//
// A command line from a program is taken as it is written; the lines of a
// batch file get the batch language: parameters and variables put in, "@",
// labels, and the redirection of what the line prints. A batch file run
// from a batch file takes its place, unless CALL runs it and comes back.
//
// What the commands print goes to the screen at the cursor and into the
// run's log, or where the line redirects it; a command that fails shows
// its message on the screen and also reports it as a fault.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/devices.h"
#include "dos/batch_variables.h"
#include "dos/command_paths.h"
#include "dos/command_words.h"
#include "dos/dos_reason.h"
#include "dos/file_copy.h"
#include "dos/file_matches.h"

namespace suite {

class BatchReader;

// The bounds of the work one command line may start: batch files that call
// batch files without end stop here, however wide or deep they branch.
constexpr int kMaxBatchDepth = 8;        // CALLs within CALLs
constexpr long kMaxBatchLines = 10000;   // lines read, also those a GOTO passes over
constexpr int kMaxBatchFiles = 1000;     // batch files started

class DosCommandInterpreter : public CommandInterpreter {
 public:
  // The interpreter shows what the commands print on console, waits for
  // keys on env.keyboard, hands env.display to the programs it runs through
  // env.runner, logs to env.log, and maps DOS names with the drives of
  // env.settings, looks for programs on its PATH and starts the batch
  // variables from its environment. Files are reached through `files`,
  // whose names are Linux paths. A pending stop signal in env.interrupts
  // ends a COPY within a moment and a batch file before its next line; the
  // runner passes it on to a program that runs.
  DosCommandInterpreter(Console& console, const Env& env, FileSystem& files,
                        std::string working_directory = ".");
  int Run(const std::string& command_line) override;

 private:
  // A batch file that is to run: where it is, and %0 and its parameters.
  struct BatchStart {
    std::string path;
    std::vector<std::string> parameters;
  };
  // A batch file that runs.
  struct BatchFile {
    BatchReader* reader = nullptr;
    std::vector<std::string> parameters;  // %0, %1, ...
    size_t shift = 0;                     // SHIFTs so far
    bool ended = false;                   // GOTO :EOF, or a label that is not there
  };
  // Where the messages of a line go, when not to the screen.
  struct LineOutput {
    bool nowhere = false;  // NUL
    FileInTheMaking replacement;            // ">": the file's new bytes
    std::unique_ptr<FileHandle> appended;   // ">>" to a file that exists
    uint64_t offset = 0;                    // where the next bytes go
    std::string pending;                    // bytes not yet written
    FileError error;                        // the first write that failed
  };
  // What one command line given to Run and the batch files it starts share,
  // as they would in one DOS command interpreter.
  struct RunState {
    RunState(FileSystem& files, const Settings& settings, const std::string& working_folder)
        : places(files, settings.roots, working_folder), variables(settings.environment) {}
    CommandPlaces places;
    BatchVariables variables;
    bool echo = false;   // ECHO ON: each batch line is shown before it runs
    int errorlevel = 0;  // the exit status of the last program run
    long lines_read = 0;
    int batches_started = 0;
    int depth = 0;                     // batch files that CALLed the one running
    bool bound_met = false;            // the work bound was met: everything stops
    BatchFile* batch = nullptr;        // the batch file running, if any
    std::optional<BatchStart> next;    // a batch file that takes its place
    LineOutput* output = nullptr;      // where the line's messages go; the screen when none
    std::string command;               // the command line being run, for fault reports
  };

  int Execute(RunState& run, const std::string& line);
  int RunProgram(RunState& run, const std::string& line, bool called);
  std::string FindProgram(RunState& run, const std::string& dos_name);
  int RunScript(RunState& run, const std::vector<std::string>& interpreter, const std::string& script,
                std::vector<std::string> arguments);
  int Start(RunState& run, const std::string& program, const std::vector<std::string>& arguments);

  // Batch files (batch_file.cc).
  int RunBatch(RunState& run, BatchStart start);
  int RunBatchFile(RunState& run, const BatchStart& start);
  int RunBatchLine(RunState& run, const std::string& line);
  int RunRedirected(RunState& run, const std::string& line);
  bool CountLine(RunState& run);
  int MeetBound(RunState& run, const std::string& message);
  // The batch language's own commands (batch_commands.cc).
  int Set(RunState& run, const std::string& rest);
  int If(RunState& run, const std::string& rest);
  int Goto(RunState& run, const std::string& rest);
  int Shift(RunState& run);
  std::optional<bool> Exists(RunState& run, const std::string& name);
  // ECHO, CLS, PAUSE, TYPE (screen_commands.cc).
  int Echo(RunState& run, const std::string& rest);
  int ClearScreen(RunState& run);
  int Pause(RunState& run);
  int Type(RunState& run, const std::string& rest);
  int TypeFile(RunState& run, const std::string& path, std::string& piece);
  // COPY (copy_command.cc).
  struct CopyFile {
    MatchedFile file;
    std::optional<bool> text;  // /A or /B, when given
  };
  struct CopyPlan {
    std::string folder;   // the copies go into this folder, with their sources' names
    std::string pattern;  // or with the names this pattern makes, in folder
    std::string file;     // or into this one file
    std::string shown;    // the destination file as DOS shows it
    bool joined = false;  // the sources go one after another into one file
    bool end_mark = false;
    bool ask = false;     // /-Y
    bool verify = false;  // /V
  };
  enum class CopyStep { kCopied, kSkipped, kFailed, kStopped };
  int Copy(RunState& run, const std::string& rest);
  bool FindCopySources(RunState& run, const std::string& name, std::optional<bool> text,
                       std::vector<CopyFile>* sources, bool* wildcards);
  bool PlanDestination(RunState& run, const std::string& name, CopyPlan* plan);
  int CopyEach(RunState& run, const std::vector<CopyFile>& sources, const CopyPlan& plan, bool wildcards);
  int CopyJoined(RunState& run, const std::vector<CopyFile>& sources, const CopyPlan& plan);
  CopyStep CopyInto(RunState& run, const std::vector<CopyFile>& sources, const std::string& destination,
                    const std::string& shown, const CopyPlan& plan, bool* ask);
  bool MayOverwrite(RunState& run, const std::string& destination, const std::string& shown, bool* ask);
  int NotCopied(RunState& run, const std::string& message);
  // DEL, REN, MD, RD, CD and the drive (folder_commands.cc).
  int Delete(RunState& run, const std::string& rest);
  int Rename(RunState& run, const std::string& rest);
  int MakeFolder(RunState& run, const std::string& rest);
  int RemoveFolder(RunState& run, const std::string& rest);
  int ChangeFolder(RunState& run, const std::string& rest);
  int ChangeDrive(RunState& run, const std::string& line);

  // The message for a name that did not pass the places' check; "" when it
  // did. `missing` is what a name that reaches no file is called.
  std::string Refusal(CommandPath::Outcome outcome, const FileError& error, FileStep step,
                      const std::string& missing);
  // Whether path is a folder; nothing when the look failed, which is
  // reported.
  std::optional<bool> IsFolder(RunState& run, const std::string& path);
  // Why nothing may be copied from or onto what the name stands for: it is
  // no file (a named pipe, a socket, a device), or a link out of the
  // working folder that a copy onto it would write through. "" when neither.
  std::string RefusedEntry(RunState& run, const std::string& name, bool writing);
  // A stop signal is pending: the commands still to run do not start.
  bool Stopped() const;
  // Writes text where the line's messages go (line_output.cc): Say ends
  // the line, EndLine only ends it.
  void Print(RunState& run, const std::string& text);
  void Say(RunState& run, const std::string& text);
  void EndLine(RunState& run);
  // A line's redirection: false, after the message, when its file cannot
  // be written; CloseOutput gives the file its bytes.
  bool OpenOutput(RunState& run, const std::string& target, bool append, LineOutput* output);
  int CloseOutput(RunState& run, LineOutput* output);
  void FlushOutput(LineOutput& output);
  // Shows a failure's message on the screen and reports it with the
  // command; returns 1.
  int Fail(RunState& run, const std::string& message);
  // Waits for a key when someone can type one: "" when nobody can.
  std::string WaitForKey();

  Console& console_;
  Display& display_;
  Keyboard& keyboard_;
  RunLog& log_;
  Interrupts& interrupts_;
  ProcessRunner& runner_;
  Settings settings_;
  FileSystem& files_;
  std::string working_directory_;
};

}  // namespace suite
