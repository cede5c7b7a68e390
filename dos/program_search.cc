/*
 * Decides what counts as a program file, searches a colon-separated folder list for one, and reads
 * the interpreter from a script's first line. FindOnPath leaves the test of each candidate to
 * IsProgramFile, which accepts batch files by name and other files by their executable flag.
 */
#include "dos/program_search.h"

#include "dos/command_words.h"

namespace suite {

bool IsProgramFile(FileSystem& files, const std::string& path) {
  std::string found = files.Resolve(path);
  FileFacts facts;
  if (found.empty() || files.Inspect(found, &facts).failed() || facts.kind != FileFacts::kRegular) return false;
  return IsBatchFileName(found) || facts.executable;
}

bool IsBatchFileName(const std::string& path) {
  return path.size() > 4 && SameIgnoringCase(path.substr(path.size() - 4), ".BAT");
}

std::string FindOnPath(FileSystem& files, const std::string& folders, const std::string& name) {
  size_t at = 0;
  while (at <= folders.size()) {
    size_t colon = folders.find(':', at);
    if (colon == std::string::npos) colon = folders.size();
    std::string entry = folders.substr(at, colon - at);
    at = colon + 1;
    // An empty entry is skipped, not taken as the current folder as a Unix shell would.
    if (entry.empty()) continue;
    for (const std::string& candidate : {entry + "/" + name, entry + "/" + name + ".BAT"}) {
      if (IsProgramFile(files, candidate)) return files.Resolve(candidate);
    }
  }
  return "";
}

std::optional<std::vector<std::string>> ScriptInterpreter(const std::string& text) {
  std::string head = text.substr(0, kScriptHeadSize);
  if (head.size() < 2 || head[0] != '#' || head[1] != '!') return std::nullopt;
  // Without a line end find_first_of gives npos, and npos - 2 is still large enough to take the
  // rest of the head.
  std::string line = Trimmed(head.substr(2, head.find_first_of("\r\n") - 2));
  std::vector<std::string> words;
  if (line.empty()) return words;
  size_t blank = line.find_first_of(" \t");
  words.push_back(line.substr(0, blank));
  if (blank != std::string::npos) words.push_back(Trimmed(line.substr(blank)));
  return words;
}

}  // namespace suite
