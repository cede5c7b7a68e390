/*
 * Finds the regular files a DOS name stands for, with or without wildcards, and pairs each Linux
 * path with the DOS name to show for it. MatchFiles splits off the last part; a plain name is
 * looked up whole, while a pattern has its folder listed and each matching entry looked up on its
 * own. Wildcards count only in the last part.
 */
#include "dos/file_matches.h"

#include <algorithm>

#include "dos/command_words.h"
#include "dos/wildcard.h"

namespace suite {
namespace {

// Whether the path is a regular file; false with `error` set when the look failed.
bool IsRegularFile(FileSystem& files, const std::string& path, FileError* error) {
  FileFacts facts;
  *error = files.Inspect(path, &facts);
  return !error->failed() && facts.kind == FileFacts::kRegular;
}

}  // namespace

// A folder that ends in a colon gets no backslash: "C:" and "X" give "C:X", while "C:\X" would
// mean the drive root.
std::string JoinDosName(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == ':') return folder + name;
  return folder + "\\" + name;
}

std::string LastDosPart(const std::string& dos_name) {
  size_t cut = dos_name.find_last_of("\\/:");
  return cut == std::string::npos ? dos_name : dos_name.substr(cut + 1);
}

void SplitDosName(const std::string& dos_name, std::string* folder, std::string* last) {
  size_t cut = dos_name.find_last_of("\\/");
  if (cut == std::string::npos) {
    // "C:*.TXT" splits into "C:" and "*.TXT", "*.TXT" into an empty folder and itself.
    size_t drive = HasDriveLetter(dos_name) ? 2 : 0;
    *folder = dos_name.substr(0, drive);
    *last = dos_name.substr(drive);
    return;
  }
  *last = dos_name.substr(cut + 1);
  *folder = dos_name.substr(0, cut);
  // The root keeps its backslash: "\X" lies in "\", "C:\X" in "C:\".
  if (folder->empty() || (folder->size() == 2 && HasDriveLetter(*folder))) *folder = dos_name.substr(0, cut + 1);
}

// On a failure halfway, files keeps the matches found before it, so look at outcome first. A name
// that is there but is no regular file, such as a folder, gives no match and no error.
FileMatches MatchFiles(CommandPlaces& places, FileSystem& files, const std::string& dos_name, PathUse use) {
  FileMatches m;
  std::string folder_name, pattern;
  SplitDosName(dos_name, &folder_name, &pattern);
  if (!HasWildcard(pattern)) {
    CommandPath path = places.Find(dos_name, use);
    m.outcome = path.outcome;
    m.error = path.error;
    if (!path.usable()) return m;
    if (IsRegularFile(files, path.path, &m.error)) m.files.push_back({path.path, dos_name});
    if (m.error.failed()) m.outcome = CommandPath::kFailed;
    return m;
  }
  // The folder is only read to list it, whatever use the caller has for the files; that use goes
  // to FindEntry.
  CommandPath folder = places.Find(folder_name, PathUse::kContent);
  m.outcome = folder.outcome;
  m.error = folder.error;
  if (!folder.usable()) return m;
  std::vector<std::string> entries;
  if (FileError error = files.List(folder.path, &entries); error.failed()) {
    m.outcome = CommandPath::kFailed;
    m.error = error;
    return m;
  }
  // Makes the order of the matches independent of the order in which the folder is listed.
  std::sort(entries.begin(), entries.end());
  // DOS "*.*" means every file, also those without a dot.
  std::string wildcard = pattern == "*.*" ? "*" : pattern;
  for (const std::string& entry : entries) {
    if (!MatchesWildcard(wildcard, entry)) continue;
    CommandPath path = places.FindEntry(folder, entry, use);
    if (path.outcome == CommandPath::kFailed) {
      m.outcome = CommandPath::kFailed;
      m.error = path.error;
      return m;
    }
    // A link that leads out of the place is not one of its files.
    if (!path.usable()) continue;
    bool regular = IsRegularFile(files, path.path, &m.error);
    if (m.error.failed()) {
      m.outcome = CommandPath::kFailed;
      return m;
    }
    if (regular) m.files.push_back({path.path, JoinDosName(folder_name, entry)});
  }
  return m;
}

}  // namespace suite
