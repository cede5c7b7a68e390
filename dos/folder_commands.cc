// DEL (ERASE), REN (RENAME), MD (MKDIR), RD (RMDIR), CD (CHDIR) and the
// drive letter alone: all through the places' one check.
#include "dos/command_interpreter.h"

#include "dos/dos_reason.h"
#include "dos/wildcard.h"

namespace suite {
namespace {

const char kRenameFailed[] = "Duplicate file name or file not found";
const char kNotRemoved[] = "Invalid path, not directory, or directory not empty";

// What MD and RD report beyond a refusal or a full disk.
std::string FolderReason(const FileError& error, const char* otherwise) {
  std::string reason = DosReason(error, FileStep::kWriting);
  // The comparison is by exact text, so rewording either message in DosReason would silently turn
  // it into `otherwise` here.
  return reason == "Access denied" || reason == "Insufficient disk space" ? reason : otherwise;
}


}  // namespace

// Each name is worked through even when an earlier one failed; the status ends as that of the last
// failure, or 0 when there was none.
int DosCommandInterpreter::Delete(RunState& run, const std::string& rest) {
  std::vector<std::string> names = WithoutSwitches(SplitCommandLine(rest));
  if (names.empty()) return Fail(run, "Required parameter missing");
  int status = 0;
  for (const std::string& name : names) {
    FileMatches matches = MatchFiles(run.places, files_, name, PathUse::kEntry);
    std::string refusal = Refusal(matches.outcome, matches.error, FileStep::kWriting, "File not found");
    // MatchFiles answers kUsable for a folder that held no match, so the empty list has to be
    // tested apart, or DEL *.TMP with nothing to delete would end silently with status 0.
    if (refusal.empty() && matches.files.empty()) refusal = "File not found";
    if (!refusal.empty()) {
      // A missing drive is reported without the name; other refusals carry it, which tells several
      // names apart.
      status = Fail(run, matches.outcome == CommandPath::kNoDrive ? refusal : refusal + " - " + name);
      continue;
    }
    for (const MatchedFile& file : matches.files)
      if (FileError error = files_.Remove(file.path); error.failed())
        status = Fail(run, DosReason(error, FileStep::kWriting) + " - " + file.shown);
  }
  return status;
}

int DosCommandInterpreter::Rename(RunState& run, const std::string& rest) {
  std::vector<std::string> names = SplitCommandLine(rest);
  if (names.size() < 2) return Fail(run, "Required parameter missing");
  if (names.size() > 2) return Fail(run, "Too many parameters - " + names[2]);
  // The new name is a name alone: the file stays in its folder.
  if (names[1].find_first_of("\\/:") != std::string::npos) return Fail(run, "Invalid parameter");
  // The list is complete before the first rename, so a file that gets its new name in the loop
  // below cannot be matched a second time.
  FileMatches matches = MatchFiles(run.places, files_, names[0], PathUse::kEntry);
  std::string refusal = Refusal(matches.outcome, matches.error, FileStep::kWriting, kRenameFailed);
  if (refusal.empty() && matches.files.empty()) refusal = kRenameFailed;
  if (!refusal.empty()) return Fail(run, refusal);
  std::string folder, last;
  SplitDosName(names[0], &folder, &last);
  int status = 0;
  for (const MatchedFile& file : matches.files) {
    // A pattern gives each file its own name. A plain second name is the same for all matches: in
    // REN *.TXT A.BAK the first file takes it, and the next finds it taken and is refused.
    std::string name = HasWildcard(names[1]) ? NameFromPattern(names[1], LastDosPart(file.shown)) : names[1];
    CommandPath target = run.places.Find(JoinDosName(folder, name), PathUse::kEntry);
    FileFacts facts;
    // One variable carries either failure: Find's own, or that of Inspect, which runs just when
    // there is a path to look at. A failed Inspect leaves target.outcome at kUsable, so kFailed is
    // put in its place below to get a message.
    FileError error = target.error;
    if (target.usable()) error = files_.Inspect(target.path, &facts);
    if (!target.usable() || error.failed()) {
      status = Fail(run, Refusal(error.failed() ? CommandPath::kFailed : target.outcome, error, FileStep::kWriting,
                                 kRenameFailed));
      continue;
    }
    // A name that is taken is not taken over.
    if (facts.kind != FileFacts::kMissing) {
      status = Fail(run, kRenameFailed);
      continue;
    }
    if (FileError renamed = files_.Rename(file.path, target.path); renamed.failed())
      status = Fail(run, DosReason(renamed, FileStep::kWriting));
  }
  return status;
}

// Names are taken one by one without wildcard matching, and each is looked up after the one before
// it was made, so MD A A\B can create both.
int DosCommandInterpreter::MakeFolder(RunState& run, const std::string& rest) {
  std::vector<std::string> names = SplitCommandLine(rest);
  if (names.empty()) return Fail(run, "Required parameter missing");
  int status = 0;
  for (const std::string& name : names) {
    CommandPath path = run.places.Find(name, PathUse::kEntry);
    std::string refusal =
        Refusal(path.outcome, path.error, FileStep::kWriting, "Unable to create directory");
    if (refusal.empty()) {
      if (FileError error = files_.MakeFolder(path.path); error.failed())
        refusal = FolderReason(error, "Unable to create directory");
    }
    if (!refusal.empty()) status = Fail(run, refusal);
  }
  return status;
}

int DosCommandInterpreter::RemoveFolder(RunState& run, const std::string& rest) {
  std::vector<std::string> names = SplitCommandLine(rest);
  if (names.empty()) return Fail(run, "Required parameter missing");
  int status = 0;
  for (const std::string& name : names) {
    CommandPath path = run.places.Find(name, PathUse::kEntry);
    std::string refusal = Refusal(path.outcome, path.error, FileStep::kWriting, kNotRemoved);
    // The folder a drive stands in, and the top of a place, stay.
    CommandPath here = run.places.Find("", PathUse::kContent);
    // The empty name looks up the current folder; comparing the resulting paths, not the words
    // typed, can catch other spellings of it.
    if (refusal.empty() && (path.is_top || path.path == here.path))
      refusal = "Attempt to remove current directory - " + name;
    if (refusal.empty()) {
      if (FileError error = files_.RemoveFolder(path.path); error.failed()) refusal = FolderReason(error, kNotRemoved);
    }
    if (!refusal.empty()) status = Fail(run, refusal);
  }
  return status;
}

int DosCommandInterpreter::ChangeFolder(RunState& run, const std::string& rest) {
  std::vector<std::string> words = SplitCommandLine(rest);
  std::string name = words.empty() ? "" : words[0];
  // CD alone, or with a drive alone, tells the drive's current folder.
  if (name.empty() || (name.size() == 2 && HasDriveLetter(name))) {
    // A name such as D: is a question, so nothing is entered here, and the status is 0 even when
    // folder() has to stand in for an unusable path.
    CommandPath path = run.places.Find(name, PathUse::kContent);
    if (path.outcome == CommandPath::kNoDrive) return Fail(run, kInvalidDrive);
    Say(run, path.usable() ? path.path : run.places.folder());
    return 0;
  }
  CommandPath path = run.places.Find(name, PathUse::kContent);
  if (path.outcome == CommandPath::kNoDrive) return Fail(run, kInvalidDrive);
  // A folder of the station's places, never a network path.
  if (!path.usable() || path.drive == 0) return Fail(run, "Invalid directory");
  std::optional<bool> folder = IsFolder(run, path.path);
  // No value means the question itself failed; that ends with status 1 and without the "Invalid
  // directory" text.
  if (!folder) return 1;
  if (!*folder) return Fail(run, "Invalid directory");
  // Reached after every check has passed, so a failed CD leaves the current folder as it was.
  run.places.Enter(path);
  return 0;
}

int DosCommandInterpreter::ChangeDrive(RunState& run, const std::string& line) {
  if (!run.places.ChangeDrive(line[0])) return Fail(run, kInvalidDrive);
  return 0;
}

}  // namespace suite
