// DOS batch files: run line by line, with their parameters and variables
// put in, "@", labels, ECHO and redirection; a batch file started from a
// batch file takes the place of the one that runs unless CALL started it.
// The whole work of a command line is bounded, however its batch files
// branch: the lines read, the batch files started, and how deep CALLs go;
// the first bound met stops everything, with one line that says which.
#include "dos/command_interpreter.h"

#include "dos/batch_reader.h"
#include "dos/dos_reason.h"
#include "dos/redirection.h"

namespace suite {

int DosCommandInterpreter::MeetBound(RunState& run, const std::string& message) {
  if (run.bound_met) return 1;
  run.bound_met = true;
  return Fail(run, message);
}

bool DosCommandInterpreter::CountLine(RunState& run) {
  if (++run.lines_read <= kMaxBatchLines) return true;
  MeetBound(run, "Batch stopped: more than " + std::to_string(kMaxBatchLines) + " batch lines read");
  return false;
}

int DosCommandInterpreter::RunBatch(RunState& run, BatchStart start) {
  if (run.depth >= kMaxBatchDepth) return MeetBound(run, "Batch files nested too deep");
  // A batch file started from a command line shows its lines until ECHO
  // OFF; one it starts or CALLs goes on as ECHO was left.
  if (run.batch == nullptr) run.echo = true;
  ++run.depth;
  int status = 0;
  std::optional<BatchStart> next = std::move(start);
  while (next && !run.bound_met && !Stopped()) {
    if (++run.batches_started > kMaxBatchFiles) {
      status = MeetBound(run, "Batch stopped: more than " + std::to_string(kMaxBatchFiles) + " batch files started");
      break;
    }
    BatchStart current = std::move(*next);
    next.reset();
    status = RunBatchFile(run, current);
    next = std::move(run.next);
    run.next.reset();
  }
  --run.depth;
  return status;
}

int DosCommandInterpreter::RunBatchFile(RunState& run, const BatchStart& start) {
  std::unique_ptr<FileHandle> file;
  if (FileError error = files_.Open(start.path, OpenMode::kReadOnly, FileLock::kNone, &file); error.failed())
    return Fail(run, DosReason(error, FileStep::kReading));
  BatchReader reader(*file);
  BatchFile batch;
  batch.reader = &reader;
  batch.parameters = start.parameters;
  BatchFile* caller = run.batch;
  std::string caller_command = run.command;
  run.batch = &batch;
  int status = 0;
  std::string line;
  while (!batch.ended && !run.next && !run.bound_met && !Stopped()) {
    BatchReader::Result read = reader.Next(&line);
    if (read == BatchReader::kEnd) break;
    if (read == BatchReader::kFailed) {
      status = Fail(run, DosReason(reader.error(), FileStep::kReading));
      break;
    }
    if (read == BatchReader::kTooLong) {
      status = Fail(run, "Line too long");
      break;
    }
    if (!CountLine(run)) {
      status = 1;
      break;
    }
    status = RunBatchLine(run, line);
    run.command = caller_command;
  }
  run.batch = caller;
  return status;
}

int DosCommandInterpreter::RunBatchLine(RunState& run, const std::string& text) {
  std::string line = TrimmedLeft(text);
  if (line.empty() || line[0] == ':') return 0;  // a label: nothing to run
  std::optional<std::string> expanded =
      ExpandLine(line, run.batch->parameters, run.batch->shift, run.variables, kMaxBatchLine);
  if (!expanded) return Fail(run, "Line too long");
  line = TrimmedLeft(*expanded);
  bool quiet = !line.empty() && line[0] == '@';
  if (quiet) line = TrimmedLeft(line.substr(1));
  if (line.empty()) return 0;
  run.command = line;
  if (run.echo && !quiet) Say(run, line);
  // A remark is text to the end of its line, signs and all.
  if (SplitCommandWord(line).builtin == Builtin::kRem) return 0;
  return RunRedirected(run, line);
}

int DosCommandInterpreter::RunRedirected(RunState& run, const std::string& line) {
  LineRedirection redirection = SplitRedirection(line);
  if (redirection.input_or_pipe) return Fail(run, "Bad command or file name");
  if (!redirection.complete) return Fail(run, "Syntax error");
  if (redirection.target.empty()) return Execute(run, redirection.command);
  LineOutput output;
  if (!OpenOutput(run, redirection.target, redirection.append, &output)) return 1;
  LineOutput* outer = run.output;
  run.output = &output;
  int status = Execute(run, redirection.command);
  run.output = outer;
  int closed = CloseOutput(run, &output);
  return status != 0 ? status : closed;
}

}  // namespace suite
