/*
 * Runs one command line: Run makes the state for it, and Execute takes the first word and passes
 * the rest to the matching built-in or, when there is none, the whole line to RunProgram.
 * RunProgram finds the file and tells a program, a script and a DOS batch file apart; the first
 * two end in Start, which lends the screen to the program and turns its end into a status. The
 * RunState goes through all of these and carries the current folder, the errorlevel and the batch
 * being run. Failures go through Fail, apart from a program whose end is not known.
 */
#include "dos/command_interpreter.h"

#include <cstring>

#include "dos/dos_path.h"
#include "dos/dos_reason.h"
#include "dos/program_search.h"

namespace suite {

// The devices in env are dereferenced here, so their pointers must be set before an interpreter is
// made.
DosCommandInterpreter::DosCommandInterpreter(Console& console, const Env& env, FileSystem& files,
                                             std::string working_directory)
    : console_(console),
      display_(*env.display),
      keyboard_(*env.keyboard),
      log_(*env.log),
      interrupts_(*env.interrupts),
      runner_(*env.runner),
      settings_(env.settings),
      files_(files),
      working_directory_(std::move(working_directory)) {}

bool DosCommandInterpreter::Stopped() const {
  return interrupts_.Pending() != 0;
}

// Tells a failure on the screen and in the log, where the fault also names the command, and gives
// status 1 for the caller to return. It leaves run.errorlevel alone, so that stays the last
// program's.
int DosCommandInterpreter::Fail(RunState& run, const std::string& message) {
  console_.PrintLine(message);
  log_.Shown(message);
  log_.Fault(run.command + ": " + message);
  return 1;
}

// Gives "" at once when no screen is shown or the keyboard has ended, since no key could come.
// Otherwise the screen is refreshed first, so that the prompt can be seen during the wait.
std::string DosCommandInterpreter::WaitForKey() {
  if (!display_.ShowsScreen() || keyboard_.Ended()) return "";
  console_.Refresh();
  return keyboard_.Wait();
}

// Turns the outcome of a path lookup into the text for Fail, "" when the path is usable. The
// caller words the unreachable case through `missing`, since that differs by command; error and
// step count only for kFailed.
std::string DosCommandInterpreter::Refusal(CommandPath::Outcome outcome, const FileError& error,
                                           FileStep step, const std::string& missing) {
  switch (outcome) {
    case CommandPath::kUsable:
      return "";
    case CommandPath::kNoDrive:
      return kInvalidDrive;
    case CommandPath::kUnreachable:
      return missing;
    case CommandPath::kOutside:
      return "Access denied";
    case CommandPath::kFailed:
      break;
  }
  return DosReason(error, step);
}

// Nothing means that the look at the path failed and the user was already told, so a caller should
// only return its failure status.
std::optional<bool> DosCommandInterpreter::IsFolder(RunState& run, const std::string& path) {
  FileFacts facts;
  if (FileError error = files_.Inspect(path, &facts); error.failed()) {
    Fail(run, DosReason(error, FileStep::kReading));
    return std::nullopt;
  }
  return facts.kind == FileFacts::kFolder;
}

// The state lives for this one line, so what it changes, such as variables set with SET, is gone
// at the next.
int DosCommandInterpreter::Run(const std::string& command_line) {
  RunState run(files_, settings_, working_directory_);
  run.command = command_line;
  return Execute(run, command_line);
}

int DosCommandInterpreter::Execute(RunState& run, const std::string& line) {
  std::string text = TrimmedLeft(line);
  if (text.empty()) return 0;
  CommandWord word = SplitCommandWord(text);
  switch (word.builtin) {
    case Builtin::kNone:
      return RunProgram(run, text, false);
    case Builtin::kCall: {
      // CALL runs a batch file and comes back; anything else it runs as it is.
      std::string called = TrimmedLeft(word.rest);
      // A built-in after CALL goes through Execute again, so CALL CALL X peels off one CALL at a
      // time.
      if (SplitCommandWord(called).builtin != Builtin::kNone) return Execute(run, called);
      return called.empty() ? 0 : RunProgram(run, called, true);
    }
    case Builtin::kCd:
      return ChangeFolder(run, word.rest);
    case Builtin::kCls:
      return ClearScreen(run);
    case Builtin::kCopy:
      return Copy(run, word.rest);
    case Builtin::kDel:
      return Delete(run, word.rest);
    case Builtin::kDrive:
      // The drive letter is the command word itself, so the whole text is passed and not the rest.
      return ChangeDrive(run, text);
    case Builtin::kEcho:
      return Echo(run, word.rest);
    case Builtin::kGoto:
      return Goto(run, word.rest);
    case Builtin::kIf:
      return If(run, word.rest);
    case Builtin::kMd:
      return MakeFolder(run, word.rest);
    case Builtin::kPause:
      return Pause(run);
    case Builtin::kRd:
      return RemoveFolder(run, word.rest);
    case Builtin::kRem:
      return 0;
    case Builtin::kRen:
      return Rename(run, word.rest);
    case Builtin::kSet:
      return Set(run, word.rest);
    case Builtin::kShift:
      return Shift(run);
    case Builtin::kType:
      return Type(run, word.rest);
  }
  return 0;
}

// Tries the name as typed, then with .BAT, then the program path, and gives "" when none fits.
// With both TOOL and TOOL.BAT in the folder, TOOL wins if it is a program file.
std::string DosCommandInterpreter::FindProgram(RunState& run, const std::string& dos_name) {
  // The name must lie in the places; what a link there leads to is the
  // station's own setting (a start program linked in from elsewhere).
  for (const std::string& name : {dos_name, dos_name + ".BAT"}) {
    CommandPath path = run.places.Find(name, PathUse::kEntry);
    if (path.usable() && IsProgramFile(files_, path.path)) return path.path;
  }
  // A name with a folder or a drive in it is not looked for on PATH.
  if (dos_name.find_first_of("\\/:") != std::string::npos) return "";
  return FindOnPath(files_, settings_.program_path, dos_name);
}

int DosCommandInterpreter::RunProgram(RunState& run, const std::string& line, bool called) {
  std::vector<std::string> words = SplitCommandLine(line);
  if (words.empty()) return 0;
  std::string program = FindProgram(run, words[0]);
  if (program.empty()) return Fail(run, "Bad command or file name");
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  if (!IsBatchFileName(program)) return Start(run, program, arguments);
  // Its first line tells a script from a DOS batch file.
  std::unique_ptr<FileHandle> file;
  std::string head(kScriptHeadSize, '\0');
  size_t got = 0;
  FileError error = files_.Open(program, OpenMode::kReadOnly, FileLock::kNone, &file);
  if (!error.failed()) error = file->ReadAt(0, head.data(), head.size(), &got);
  if (error.failed()) return Fail(run, DosReason(error, FileStep::kReading));
  // Cut to what was read, or the zero bytes that fill a short file's head would count as its text.
  head.resize(got);
  if (std::optional<std::vector<std::string>> interpreter = ScriptInterpreter(head))
    return RunScript(run, *interpreter, program, std::move(arguments));
  // The parameters are split from the line itself, apart from the words used to find the program,
  // and begin with the name as typed for %0.
  BatchStart start{program, SplitBatchParameters(line)};
  // From a batch file, a batch file takes the place of the one that runs.
  if (run.batch != nullptr && !called) {
    // Only noted here, not run, so a chain of batch files does not nest one call deeper with each
    // link.
    run.next = std::move(start);
    return 0;
  }
  return RunBatch(run, std::move(start));
}

int DosCommandInterpreter::RunScript(RunState& run, const std::vector<std::string>& interpreter,
                                     const std::string& script, std::vector<std::string> arguments) {
  if (interpreter.empty()) return Fail(run, "Bad command or file name");
  // An interpreter that is not there, or may not be run, starts nothing.
  const std::string& program = interpreter.front();
  FileFacts facts;
  // A relative interpreter is looked for in the current folder, the same folder Start gives the
  // runner; PATH is not searched.
  std::string path = program[0] == '/' ? program : run.places.folder() + "/" + program;
  if (files_.Inspect(path, &facts).failed() || facts.kind != FileFacts::kRegular || !facts.executable)
    return Fail(run, "Bad command or file name");
  // The script's interpreter runs it: its own argument, the script, then
  // the script's arguments.
  arguments.insert(arguments.begin(), script);
  // Put in front after the script, so it ends up before it: {"/bin/sh", "-e"} with script S and
  // argument a runs /bin/sh with -e S a.
  arguments.insert(arguments.begin(), interpreter.begin() + 1, interpreter.end());
  return Start(run, program, arguments);
}

int DosCommandInterpreter::Start(RunState& run, const std::string& program,
                                 const std::vector<std::string>& arguments) {
  // Pending output must reach the screen before Suspend hands it over. Resume follows the run
  // directly, ahead of the switch, so each outcome gets the display back before anything is
  // printed.
  console_.Refresh();
  display_.Suspend();
  ProgramOutcome outcome = runner_.Run(program, arguments, run.places.folder());
  display_.Resume();
  switch (outcome.end) {
    case ProgramOutcome::kExited:
      run.errorlevel = outcome.status;
      return outcome.status;
    case ProgramOutcome::kSignalled:
      run.errorlevel = 1;
      return 1;
    case ProgramOutcome::kNotStarted:
      // Nothing ran, so errorlevel keeps the status of the program before.
      return Fail(run, "Bad command or file name");
    case ProgramOutcome::kNotWaited:
      break;
  }
  // The program ran, but how it ended is not known: no success.
  run.errorlevel = 1;
  log_.Fault(run.command + ": no exit status: " + std::strerror(outcome.system_error));
  return 1;
}

}  // namespace suite
