// COPY: files over others, into a folder, or one after another into one
// file, with the messages a DOS user knows.
#include "dos/command_interpreter.h"

#include "common/file_refusal.h"
#include "dos/copy_arguments.h"
#include "dos/dos_reason.h"
#include "dos/wildcard.h"

namespace suite {
namespace {

// Right-aligns the number in nine columns: 3 gets eight blanks before it. The size test keeps the
// unsigned subtraction from wrapping round for longer numbers.
std::string CopiedCount(int copied) {
  std::string count = std::to_string(copied);
  return std::string(count.size() < 9 ? 9 - count.size() : 0, ' ') + count + " file(s) copied";
}

}  // namespace

// Gives the reason why the entry itself cannot be read or written, or an empty string when there
// is none to give. Names that are outside or unreachable also give an empty string, so callers
// still need their own check of the path.
std::string DosCommandInterpreter::RefusedEntry(RunState& run, const std::string& name, bool writing) {
  CommandPath entry = run.places.Find(name, PathUse::kEntry);
  FileStep step = writing ? FileStep::kWriting : FileStep::kReading;
  if (entry.outcome == CommandPath::kFailed) return DosReason(entry.error, step);
  if (!entry.usable()) return "";
  FileFacts facts;
  if (FileError error = files_.Inspect(entry.path, &facts); error.failed())
    return DosReason(error, step);
  if (!NotAFileReason(facts.kind).empty()) return name + " " + NotAFileReason(facts.kind);
  // Only writing is refused for this; a source may be read through such a link.
  if (writing && !facts.outside_link.empty()) return name + " " + OutsideLinkReason(facts.outside_link);
  return "";
}

// Returns the failing exit code, so Copy can return the call directly. Callers that return bool
// ignore it and return false.
int DosCommandInterpreter::NotCopied(RunState& run, const std::string& message) {
  Fail(run, message);
  Say(run, CopiedCount(0));
  return 1;
}

// Appends the files a source name stands for, or reports why there are none and returns false. The
// list and the wildcard flag build up over several calls, one for each name in A+B.
bool DosCommandInterpreter::FindCopySources(RunState& run, const std::string& name, std::optional<bool> text,
                                            std::vector<CopyFile>* sources, bool* wildcards) {
  std::string folder, last;
  SplitDosName(name, &folder, &last);
  bool wild = HasWildcard(last);
  FileMatches matches = MatchFiles(run.places, files_, name, PathUse::kRead);
  // A folder stands for every file in it.
  if (!wild && matches.outcome == CommandPath::kUsable && matches.files.empty()) {
    CommandPath path = run.places.Find(name, PathUse::kContent);
    // There are three answers: an empty optional means the look failed, and only the zero count is
    // said here. A path that is not usable counts as no folder, so the refusal below can explain
    // it.
    std::optional<bool> folder_itself = path.usable() ? IsFolder(run, path.path) : false;
    if (!folder_itself) {
      Say(run, CopiedCount(0));
      return false;
    }
    if (*folder_itself) {
      // From here on COPY SUB behaves like COPY SUB\*.*, so its files are listed by name and are
      // joined when the destination is one file.
      wild = true;
      matches = MatchFiles(run.places, files_, JoinDosName(name, "*.*"), PathUse::kRead);
    }
  }
  std::string refusal = Refusal(matches.outcome, matches.error, FileStep::kReading, "File not found - " + name);
  // A lookup can succeed and still match nothing, as with an empty folder, and that has to stop
  // the copy too.
  if (refusal.empty() && matches.files.empty()) refusal = "File not found - " + name;
  // A single name may be present and yet not be a plain file, and then that reason replaces the
  // general one. A pattern has no one entry to look at.
  if (!refusal.empty() && !wild) {
    std::string stands = RefusedEntry(run, name, false);
    if (!stands.empty()) refusal = stands;
  }
  if (!refusal.empty()) {
    NotCopied(run, refusal);
    return false;
  }
  *wildcards = *wildcards || wild;
  for (MatchedFile& file : matches.files) sources->push_back({std::move(file), text});
  return true;
}

// Finds all sources before planning the destination, and starts to copy only when both have
// worked, so a bad name in the line leaves the files as they were.
int DosCommandInterpreter::Copy(RunState& run, const std::string& rest) {
  CopyArguments arguments = ParseCopyArguments(rest);
  if (!arguments.error.empty()) return Fail(run, arguments.error);
  std::vector<CopyFile> sources;
  bool wildcards = false;
  for (const CopyName& source : arguments.sources)
    if (!FindCopySources(run, source.name, source.text, &sources, &wildcards)) return 1;

  // Where the copies go: a folder (the current one when no destination is
  // named), names a pattern makes, or one file.
  CopyPlan plan;
  plan.ask = arguments.ask_before_overwriting;
  plan.verify = arguments.verify;
  std::optional<bool> destination_text;
  if (arguments.destination) {
    destination_text = arguments.destination->text;
    if (!PlanDestination(run, arguments.destination->name, &plan)) return 1;
  } else if (arguments.joined) {
    // COPY A+B adds B to A.
    plan.file = sources.front().file.path;
    plan.shown = sources.front().file.shown;
    // The first source is also the destination here, so its /A or /B decides about the end mark as
    // well.
    destination_text = sources.front().text;
  } else {
    // Without a destination, a file that already lies in the current folder maps to its own path,
    // and CopyEach refuses it.
    CommandPath here = run.places.Find("", PathUse::kContent);
    std::string refusal = Refusal(here.outcome, here.error, FileStep::kWriting, "Path not found");
    if (!refusal.empty()) return NotCopied(run, refusal);
    plan.folder = here.path;
  }
  // Files joined into one are text unless /B says otherwise: each ends at
  // its end-of-file mark, and the copy gets one.
  plan.joined = arguments.joined || (wildcards && !plan.file.empty());
  // A switch on the destination wins: A+B C gets a mark, A+B C/B gets none, and a plain A B gets
  // none because nothing is joined.
  plan.end_mark = destination_text.value_or(plan.joined);
  return plan.joined ? CopyJoined(run, sources, plan) : CopyEach(run, sources, plan, wildcards);
}

// Fills in either plan->file or plan->folder, the latter with a pattern when the name has
// wildcards. The entry is examined first, so that a special file or a link leading out is named as
// the reason before the general path lookup answers.
bool DosCommandInterpreter::PlanDestination(RunState& run, const std::string& name, CopyPlan* plan) {
  if (std::string stands = RefusedEntry(run, name, true); !stands.empty()) {
    NotCopied(run, stands);
    return false;
  }
  CommandPath path = run.places.Find(name, PathUse::kContent);
  std::string refusal = Refusal(path.outcome, path.error, FileStep::kWriting, "Path not found");
  if (refusal.empty()) {
    // A destination that cannot be looked at is not copied over blindly.
    std::optional<bool> folder = IsFolder(run, path.path);
    if (!folder) {
      Say(run, CopiedCount(0));
      return false;
    }
    if (*folder) {
      plan->folder = path.path;
      return true;
    }
  }
  if (path.outcome == CommandPath::kUsable) {
    std::string folder, last;
    SplitDosName(name, &folder, &last);
    if (HasWildcard(last)) {
      // An empty folder part finds the current folder, so a bare pattern works too.
      path = run.places.Find(folder, PathUse::kContent);
      plan->pattern = last;
    } else {
      // The destination's own name is replaced, a link and all.
      path = run.places.Find(name, PathUse::kEntry);
      plan->shown = name;
    }
    refusal = Refusal(path.outcome, path.error, FileStep::kWriting, "Path not found");
  }
  if (!refusal.empty()) {
    NotCopied(run, refusal);
    return false;
  }
  (plan->pattern.empty() ? plan->file : plan->folder) = path.path;
  return true;
}

// Copies the sources one by one, each to its own destination, and says the count even when it
// stops early.
int DosCommandInterpreter::CopyEach(RunState& run, const std::vector<CopyFile>& sources, const CopyPlan& plan,
                                    bool wildcards) {
  int copied = 0;
  bool failed = false;  // a file could not be copied (one the operator kept is no failure)
  bool ask = plan.ask;
  for (const CopyFile& source : sources) {
    std::string name = LastDosPart(source.file.shown);
    if (!plan.pattern.empty()) name = NameFromPattern(plan.pattern, name);
    // plan.file is set only when a single file was named; otherwise the name is put below the
    // folder.
    std::string destination = plan.file.empty() ? plan.folder + "/" + name : plan.file;
    // A wildcard's copy names each file it copies.
    if (wildcards) Say(run, source.file.shown);
    // Copying a file onto itself fails just that file and the loop goes on, whereas a failed or
    // stopped copy below ends it.
    if (destination == source.file.path) {
      Fail(run, "File cannot be copied onto itself");
      failed = true;
      continue;
    }
    // The same ask variable goes into each round, so an answer of All silences the question for
    // the remaining files.
    CopyStep step = CopyInto(run, {source}, destination, plan.shown.empty() ? name : plan.shown, plan, &ask);
    if (step == CopyStep::kCopied) ++copied;
    if (step == CopyStep::kFailed || step == CopyStep::kStopped) {
      failed = true;
      break;
    }
  }
  Say(run, CopiedCount(copied));
  return failed ? 1 : 0;
}

// Makes one file out of all sources. When the plan holds a folder and no file, the first source
// gives the output its name.
int DosCommandInterpreter::CopyJoined(RunState& run, const std::vector<CopyFile>& sources, const CopyPlan& plan) {
  std::string destination = plan.file;
  std::string shown = plan.shown;
  if (destination.empty()) {
    shown = NameFromPattern(plan.pattern, LastDosPart(sources.front().file.shown));
    destination = plan.folder + "/" + shown;
  }
  // The destination is a source only as the first, which the others are
  // added to: "COPY *.TXT ALL.TXT" does not take in the ALL.TXT it replaces.
  std::vector<CopyFile> joined;
  for (const CopyFile& source : sources) {
    // In COPY A+B the destination A comes first and is kept, so B lands after it; only a later
    // appearance is dropped.
    if (!joined.empty() && source.file.path == destination) continue;
    joined.push_back(source);
    Say(run, source.file.shown);
  }
  bool ask = plan.ask;
  CopyStep step = CopyInto(run, joined, destination, shown, plan, &ask);
  Say(run, CopiedCount(step == CopyStep::kCopied ? 1 : 0));
  // A file the operator chose to keep gives a count of 0 but still exit code 0.
  return step == CopyStep::kFailed || step == CopyStep::kStopped ? 1 : 0;
}

// Asks first, then opens every source, and only then calls CopyFiles, so a source that cannot be
// opened is reported before any copying begins.
DosCommandInterpreter::CopyStep DosCommandInterpreter::CopyInto(RunState& run, const std::vector<CopyFile>& sources,
                                                                 const std::string& destination,
                                                                 const std::string& shown, const CopyPlan& plan,
                                                                 bool* ask) {
  if (*ask && !MayOverwrite(run, destination, shown, ask)) return CopyStep::kSkipped;
  // Owns the handles that copy_sources points to, so it must live until CopyFiles returns. Growing
  // the vector moves the pointers but not the handles.
  std::vector<std::unique_ptr<FileHandle>> files;
  std::vector<CopySource> copy_sources;
  for (const CopyFile& source : sources) {
    files.emplace_back();
    if (FileError error = files_.Open(source.file.path, OpenMode::kReadOnly, FileLock::kNone, &files.back()); error.failed()) {
      std::string reason = DosReason(error, FileStep::kReading);
      Fail(run, reason == "File not found" ? reason + " - " + source.file.shown : reason);
      return CopyStep::kFailed;
    }
    // A source without a switch is text when joined and is copied byte for byte otherwise.
    copy_sources.push_back({files.back().get(), source.text.value_or(plan.joined)});
  }
  CopyOutcome outcome = CopyFiles(files_, copy_sources, destination, {plan.end_mark, plan.verify}, interrupts_);
  switch (outcome.result) {
    case CopyResult::kCopied:
      return CopyStep::kCopied;
    case CopyResult::kStopped:
      // Stopped by a signal: the program ends, nothing to report but that.
      return CopyStep::kStopped;
    // Leaves the switch for the report below; the other results have returned by then.
    case CopyResult::kFailed:
      break;
  }
  Fail(run, outcome.unverified ? "Verify error"
                               : DosReason(outcome.error, outcome.reading ? FileStep::kReading : FileStep::kWriting));
  return CopyStep::kFailed;
}

// Returns true when the copy may go ahead. The question repeats until a valid key comes or there
// is no key at all.
bool DosCommandInterpreter::MayOverwrite(RunState& run, const std::string& destination, const std::string& shown,
                                         bool* ask) {
  // A destination that cannot be looked at may be there: asked about too.
  FileFacts facts;
  // Only a look that succeeds and finds nothing there skips the question.
  if (!files_.Inspect(destination, &facts).failed() && facts.kind == FileFacts::kMissing) return true;
  for (;;) {
    Print(run, "Overwrite " + shown + " (Yes/No/All)?");
    std::string key = WaitForKey();
    // Nobody to answer: the file stays.
    if (key.empty()) {
      EndLine(run);
      return false;
    }
    char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    // A key that arrives as several characters is no answer, even if its first one is a Y.
    if (key.size() == 1 && (answer == 'Y' || answer == 'N' || answer == 'A')) {
      Print(run, std::string(1, answer));
      EndLine(run);
      // Clears the caller's flag, and All then counts as a yes for this file as well.
      if (answer == 'A') *ask = false;
      return answer != 'N';
    }
    EndLine(run);
  }
}

}  // namespace suite
