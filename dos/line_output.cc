// Where the messages of a line go: the screen and the run's log, or the
// file or the NUL device its redirection names.
#include "dos/command_interpreter.h"

#include "dos/dos_reason.h"
#include "dos/redirection.h"

namespace suite {
namespace {

// Bytes of a redirected line held before they are written.
constexpr size_t kOutputPiece = 64 * 1024;

}  // namespace

void DosCommandInterpreter::Print(RunState& run, const std::string& text) {
  if (run.output == nullptr) {
    console_.Print(text);
    if (!text.empty()) log_.Shown(text);
    return;
  }
  if (run.output->nowhere) return;
  run.output->pending += text;
  if (run.output->pending.size() >= kOutputPiece) FlushOutput(*run.output);
}

void DosCommandInterpreter::EndLine(RunState& run) {
  if (run.output == nullptr) {
    console_.PrintLine("");
    return;
  }
  Print(run, "\r\n");
}

void DosCommandInterpreter::Say(RunState& run, const std::string& text) {
  if (run.output == nullptr) {
    console_.PrintLine(text);
    log_.Shown(text);
    return;
  }
  Print(run, text);
  Print(run, "\r\n");
}

void DosCommandInterpreter::FlushOutput(LineOutput& output) {
  if (output.pending.empty() || output.error.failed()) return;
  FileHandle& file = output.appended ? *output.appended : output.replacement.file();
  output.error = file.WriteAt(output.offset, output.pending.data(), output.pending.size());
  output.offset += output.pending.size();
  output.pending.clear();
}

bool DosCommandInterpreter::OpenOutput(RunState& run, const std::string& target, bool append,
                                       LineOutput* output) {
  if (IsNulDevice(target)) {
    output->nowhere = true;
    return true;
  }
  auto refused = [&](const std::string& message) {
    Fail(run, message);
    return false;
  };
  // A file that exists is written where it is, links followed (and never
  // out of its place); a new one takes the name as written.
  CommandPath path = run.places.Find(target, PathUse::kContent);
  std::string refusal = Refusal(path.outcome, path.error, FileStep::kWriting, "Path not found");
  if (!refusal.empty()) return refused(refusal);
  FileFacts facts;
  if (FileError error = files_.Inspect(path.path, &facts); error.failed())
    return refused(DosReason(error, FileStep::kWriting));
  // A folder, a device or a pipe (the printer's LPT1) is no file to fill.
  if (facts.kind != FileFacts::kMissing && facts.kind != FileFacts::kRegular) return refused("Access denied");
  FileError error;
  if (append && facts.kind == FileFacts::kRegular) {
    error = files_.Open(path.path, OpenMode::kReadWrite, FileLock::kNone, &output->appended);
    if (!error.failed()) error = output->appended->Size(&output->offset);
  } else {
    // ">" replaces the file whole once the line has run.
    error = output->replacement.Begin(files_, path.path);
  }
  if (error.failed()) {
    output->appended.reset();
    return refused(DosReason(error, FileStep::kWriting));
  }
  return true;
}

int DosCommandInterpreter::CloseOutput(RunState& run, LineOutput* output) {
  if (output->nowhere) return 0;
  FlushOutput(*output);
  if (!output->appended) {
    if (!output->error.failed()) output->error = output->replacement.Commit();
    if (output->error.failed()) output->replacement.Abandon();
  }
  output->appended.reset();
  if (output->error.failed()) return Fail(run, DosReason(output->error, FileStep::kWriting));
  return 0;
}

}  // namespace suite
