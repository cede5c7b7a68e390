#include "dos/command_interpreter.h"

#include <cstring>

#include "dos/dos_path.h"
#include "dos/file_copy.h"
#include "dos/program_search.h"

namespace suite {

DosCommandInterpreter::DosCommandInterpreter(Console& console, const Env& env, FileSystem& files,
                                             std::string working_directory)
    : console_(console),
      display_(*env.display),
      log_(*env.log),
      interrupts_(*env.interrupts),
      runner_(*env.runner),
      settings_(env.settings),
      files_(files),
      working_directory_(std::move(working_directory)) {}

bool DosCommandInterpreter::Stopped() const {
  return interrupts_.Pending() != 0;
}

void DosCommandInterpreter::Say(const std::string& text) {
  console_.PrintLine(text);
  log_.Shown(text);
}

int DosCommandInterpreter::Fail(const std::string& command, const std::string& message) {
  Say(message);
  log_.Fault(command + ": " + message);
  return 1;
}

std::string DosCommandInterpreter::LinuxPath(const std::string& dos_name,
                                             const std::string& folder) const {
  auto path = DosToLinuxPath(dos_name, settings_.roots);
  if (!path) return "";
  return files_.Resolve((*path)[0] == '/' ? *path : folder + "/" + *path);
}

bool DosCommandInterpreter::IsKind(const std::string& path, FileFacts::Kind kind) {
  FileFacts facts;
  return !path.empty() && !files_.Inspect(path, &facts).failed() && facts.kind == kind;
}

int DosCommandInterpreter::Run(const std::string& command_line) {
  Batch batch;
  batch.folder = working_directory_;
  return Execute(command_line, batch);
}

int DosCommandInterpreter::Execute(const std::string& line, Batch& batch) {
  std::vector<std::string> words = SplitCommandLine(line);
  if (words.empty()) return 0;
  std::string saved_command = command_;
  command_ = line;
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  int status;
  if (IsWord(words[0], "COPY")) {
    status = Copy(arguments, batch);
  } else if (IsWord(words[0], "DEL") || IsWord(words[0], "ERASE")) {
    status = Delete(arguments, batch);
  } else if (IsWord(words[0], "CD") || IsWord(words[0], "CHDIR")) {
    status = ChangeFolder(arguments, batch);
  } else {
    status = RunProgram(words, batch);
  }
  command_ = saved_command;
  return status;
}

int DosCommandInterpreter::RunProgram(const std::vector<std::string>& words, const Batch& batch) {
  std::string program = FindProgram(files_, settings_, words[0], batch.folder);
  if (program.empty()) return Fail(command_, "Bad command or file name");
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  if (!IsBatchFileName(program)) return Start(program, arguments, batch);
  std::string text;
  if (ReadWholeFile(files_, program, &text) != 0) return Fail(command_, "Bad command or file name");
  std::optional<std::vector<std::string>> interpreter = ScriptInterpreter(text);
  if (!interpreter) return RunBatchText(std::move(text), batch);
  if (interpreter->empty()) return Fail(command_, "Bad command or file name");
  // The script's interpreter runs it: its own argument, the script, then
  // the script's arguments.
  arguments.insert(arguments.begin(), program);
  arguments.insert(arguments.begin(), interpreter->begin() + 1, interpreter->end());
  return Start(interpreter->front(), arguments, batch);
}

int DosCommandInterpreter::Start(const std::string& program, const std::vector<std::string>& arguments,
                                 const Batch& batch) {
  console_.Refresh();
  display_.Suspend();
  ProgramOutcome outcome = runner_.Run(program, arguments, batch.folder);
  display_.Resume();
  switch (outcome.end) {
    case ProgramOutcome::kExited:
      return outcome.status;
    case ProgramOutcome::kSignalled:
      return 1;
    case ProgramOutcome::kNotStarted:
      return Fail(command_, "Bad command or file name");
    case ProgramOutcome::kNotWaited:
      break;
  }
  // The program ran, but how it ended is not known: no success.
  log_.Fault(command_ + ": no exit status: " + std::strerror(outcome.system_error));
  return 1;
}

}  // namespace suite
