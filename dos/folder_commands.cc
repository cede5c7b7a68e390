// DEL (ERASE) and CD (CHDIR): both keep to the working folder and the
// folders below it.
#include "dos/command_interpreter.h"

#include "dos/dos_path.h"
#include "dos/wildcard.h"

namespace suite {

std::vector<std::string> DosCommandInterpreter::MatchingFiles(const std::string& folder,
                                                              const std::string& name) {
  std::vector<std::string> found;
  if (!HasWildcard(name)) {
    std::string path = files_.Resolve(folder + "/" + name);
    if (IsKind(path, FileFacts::kRegular)) found.push_back(path);
    return found;
  }
  // DOS "*.*" means every file, also those without a dot.
  std::string pattern = name == "*.*" ? "*" : name;
  std::vector<std::string> entries;
  if (files_.List(folder, &entries).failed()) return found;
  for (const std::string& entry : entries) {
    std::string path = folder + "/" + entry;
    if (MatchesWildcard(pattern, entry) && IsKind(path, FileFacts::kRegular)) found.push_back(path);
  }
  return found;
}

int DosCommandInterpreter::Delete(const std::vector<std::string>& arguments, const Batch& batch) {
  std::vector<std::string> names = WithoutSwitches(arguments);
  if (names.empty()) return Fail(command_, "Required parameter missing");
  int status = 0;
  for (const std::string& name : names) {
    // Only files of the batch's own folder: no path, no drive.
    if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") {
      status = Fail(command_, "Access denied - " + name);
      continue;
    }
    std::vector<std::string> matches = MatchingFiles(batch.folder, name);
    if (matches.empty()) {
      status = Fail(command_, "File not found - " + name);
      continue;
    }
    for (const std::string& path : matches)
      if (files_.Remove(path).failed()) status = Fail(command_, "Access denied - " + BaseName(path));
  }
  return status;
}

int DosCommandInterpreter::ChangeFolder(const std::vector<std::string>& arguments, Batch& batch) {
  if (arguments.empty()) {
    Say(batch.folder);
    return 0;
  }
  // A folder below the working folder, links followed: never another drive
  // or the root.
  const std::string& name = arguments[0];
  auto relative = DosToLinuxPath(name, settings_.roots);
  std::string target, top;
  if (relative && (*relative)[0] != '/' && name.find(':') == std::string::npos &&
      !files_.RealPath(batch.folder + "/" + *relative, &target).failed() &&
      !files_.RealPath(working_directory_, &top).failed()) {
    bool below = !target.empty() && !top.empty() &&
                 (target == top || target.compare(0, top.size() + 1, top + "/") == 0);
    if (below && IsKind(target, FileFacts::kFolder)) {
      batch.folder = target;
      return 0;
    }
  }
  return Fail(command_, "Invalid directory");
}

}  // namespace suite
