#include "dos/program_search.h"

#include "dos/command_words.h"
#include "dos/dos_path.h"

namespace suite {
namespace {

// The kernel reads no more of a "#!" line than this.
constexpr size_t kScriptHeadSize = 255;

// The program a candidate path names: the file itself or the file with .BAT.
std::string UsableProgram(FileSystem& files, const std::string& candidate) {
  for (const std::string& path : {files.Resolve(candidate), files.Resolve(candidate + ".BAT")}) {
    FileFacts facts;
    if (path.empty() || files.Inspect(path, &facts).failed() || facts.kind != FileFacts::kRegular) continue;
    if (IsBatchFileName(path) || facts.executable) return path;
  }
  return "";
}

}  // namespace

bool IsBatchFileName(const std::string& path) {
  return path.size() > 4 && SameIgnoringCase(path.substr(path.size() - 4), ".BAT");
}

std::string FindProgram(FileSystem& files, const Settings& settings, const std::string& dos_name,
                        const std::string& folder) {
  auto path = DosToLinuxPath(dos_name, settings.roots);
  if (!path) return "";
  if ((*path)[0] == '/') return UsableProgram(files, *path);
  std::string found = UsableProgram(files, folder + "/" + *path);
  // A name with a folder in it is not looked for on PATH.
  if (!found.empty() || path->find('/') != std::string::npos) return found;
  const std::string& folders = settings.program_path;
  size_t at = 0;
  while (found.empty() && at <= folders.size()) {
    size_t colon = folders.find(':', at);
    if (colon == std::string::npos) colon = folders.size();
    std::string entry = folders.substr(at, colon - at);
    if (!entry.empty()) found = UsableProgram(files, entry + "/" + *path);
    at = colon + 1;
  }
  return found;
}

std::optional<std::vector<std::string>> ScriptInterpreter(const std::string& text) {
  std::string head = text.substr(0, kScriptHeadSize);
  if (head.size() < 2 || head[0] != '#' || head[1] != '!') return std::nullopt;
  std::string line = Trimmed(head.substr(2, head.find_first_of("\r\n") - 2));
  std::vector<std::string> words;
  if (line.empty()) return words;
  size_t blank = line.find_first_of(" \t");
  words.push_back(line.substr(0, blank));
  if (blank != std::string::npos) words.push_back(Trimmed(line.substr(blank)));
  return words;
}

}  // namespace suite
