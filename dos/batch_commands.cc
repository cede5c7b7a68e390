// The batch language's own commands: SET, IF, GOTO and SHIFT.
#include "dos/command_interpreter.h"

#include "dos/batch_reader.h"
#include "dos/dos_reason.h"
#include "dos/if_condition.h"
#include "dos/redirection.h"

namespace suite {
namespace {

// The label a line sets (":NAME ..."), or "" for none.
std::string LabelOf(const std::string& line) {
  std::string text = TrimmedLeft(line);
  if (text.empty() || text[0] != ':') return "";
  // For ":LOOP x" the search stops at 5 and four characters are taken; with no separator the count
  // is huge and substr takes the rest.
  return text.substr(1, text.find_first_of(" \t;=,", 1) - 1);
}

}  // namespace

int DosCommandInterpreter::Set(RunState& run, const std::string& rest) {
  std::string text = TrimmedLeft(rest);
  if (text.empty()) {
    for (const std::string& entry : run.variables.Listed()) Say(run, entry);
    return 0;
  }
  // The first "=" divides the text, so "A=B=C" gives A the value "B=C"; blanks beside the sign are
  // passed on as they stand.
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return Fail(run, "Syntax error");
  if (!run.variables.Set(text.substr(0, equals), text.substr(equals + 1)))
    return Fail(run, "Out of environment space");
  return 0;
}

// No value means that the search itself failed and the message is already out; a name that is
// merely not there gives false.
std::optional<bool> DosCommandInterpreter::Exists(RunState& run, const std::string& name) {
  std::string folder, last;
  SplitDosName(name, &folder, &last);
  // "FOLDER\NUL" asks whether the folder is there.
  if (IsNulDevice(last)) {
    CommandPath path = run.places.Find(folder, PathUse::kContent);
    if (path.outcome == CommandPath::kFailed) {
      Fail(run, DosReason(path.error, FileStep::kReading));
      return std::nullopt;
    }
    if (!path.usable()) return false;
    return IsFolder(run, path.path);
  }
  FileMatches matches = MatchFiles(run.places, files_, name, PathUse::kContent);
  if (matches.outcome == CommandPath::kFailed) {
    Fail(run, DosReason(matches.error, FileStep::kReading));
    return std::nullopt;
  }
  return !matches.files.empty();
}

int DosCommandInterpreter::If(RunState& run, const std::string& rest) {
  std::optional<IfCondition> condition = ParseIfCondition(rest);
  if (!condition) return Fail(run, "Syntax error");
  bool holds = false;
  switch (condition->kind) {
    case IfCondition::kExist: {
      std::optional<bool> exists = Exists(run, condition->name);
      // Neither IF nor IF NOT runs its command when the question could not be answered.
      if (!exists) return 1;
      holds = *exists;
      break;
    }
    case IfCondition::kErrorLevel:
      // At least, not equal: after a program that ended with 2, ERRORLEVEL 1 holds too.
      holds = run.errorlevel >= condition->level;
      break;
    case IfCondition::kSame:
      holds = condition->left == condition->right;
      break;
  }
  // Equal means skip: a condition that holds under NOT, or one that fails without it.
  if (holds == condition->negated) return 0;
  return Execute(run, condition->command);
}

// Only moves the reader: once it stands just past the label, the loop in RunBatchFile reads on
// from there. Without a match the batch file is marked as ended.
int DosCommandInterpreter::Goto(RunState& run, const std::string& rest) {
  if (run.batch == nullptr) return 0;  // outside a batch file GOTO does nothing
  BatchFile& batch = *run.batch;
  std::string label = TrimmedLeft(rest);
  bool colon = !label.empty() && label[0] == ':';
  if (colon) label.erase(0, 1);
  label = label.substr(0, label.find_first_of(" \t;=,"));
  // The colon is required here; a plain "GOTO EOF" searches for a label of that name.
  if (colon && IsWord(label, "EOF")) {
    batch.ended = true;
    return 0;
  }
  // DOS looks for the label from the top of the file.
  batch.reader->Rewind();
  std::string line;
  for (;;) {
    BatchReader::Result read = batch.reader->Next(&line);
    if (read != BatchReader::kLine) {
      batch.ended = true;
      if (read == BatchReader::kFailed) return Fail(run, DosReason(batch.reader->error(), FileStep::kReading));
      return Fail(run, read == BatchReader::kTooLong ? "Line too long" : "Label not found");
    }
    // Lines passed over count towards the bound as well, so a batch file that loops by GOTO is
    // stopped in the end.
    if (!CountLine(run)) return 1;
    // LabelOf gives "" for a line without a label, so an empty name would match the first such
    // line if it were not ruled out.
    if (!label.empty() && SameIgnoringCase(LabelOf(line), label)) return 0;
  }
}

int DosCommandInterpreter::Shift(RunState& run) {
  // The parameters stay in place; ExpandLine is given this count with each line. It belongs to the
  // one batch file, so a caller's count is unchanged.
  if (run.batch != nullptr) ++run.batch->shift;
  return 0;
}

}  // namespace suite
