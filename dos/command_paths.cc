/*
 * Turns DOS names into real Linux paths and refuses those that leave their place. Find picks the
 * drive or server a name starts from, builds a candidate path and notes the top folder it must
 * stay under; FindEntry does the same for a name inside a folder already found. Both end in
 * Checked, which follows links, compares the result with the top and sets the outcome. ChangeDrive
 * and Enter alter the drive table that relative names start from, so what a name means depends on
 * the calls before it.
 */
#include "dos/command_paths.h"

#include <cctype>

#include "dos/command_words.h"
#include "dos/dos_path.h"

namespace suite {
namespace {

std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// A folder and a name in it; "/" and "x/" take no second slash.
std::string Joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A root with a rooted rest: "/" and "/X" make "/X", "/srv/" and "/X" "/srv/X".
std::string BelowRoot(std::string root, const std::string& rooted) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root == "/" ? rooted : root + rooted;
}

// The character after the prefix must be a slash, so /srv/WORK2 is not below /srv/WORK although it
// starts with the same text. A top counts as below itself.
bool IsBelow(const std::string& path, const std::string& top) {
  if (top == "/") return !path.empty() && path[0] == '/';
  return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
                         path[top.size()] == '/');
}

bool IsNetworkName(const std::string& name) { return name.size() >= 2 && name[0] == '\\' && name[1] == '\\'; }

}  // namespace

CommandPlaces::CommandPlaces(FileSystem& files, const DriveRoots& roots, const std::string& working_folder)
    : files_(files), roots_(roots) {
  drives_['C'] = Drive{roots.drive, working_folder, working_folder};
  // A C entry among the other drives is passed over, so it cannot replace the one just made.
  // Lookups use capital letters, so a letter here must be a capital to be found.
  for (const auto& [letter, folder] : roots.other_drives)
    if (letter != 'C') drives_[letter] = Drive{folder, folder, folder};
}

// at() finds an entry in every case: the constructor adds C, no drive is removed, and ChangeDrive
// accepts only letters in the table.
const std::string& CommandPlaces::folder() const { return drives_.at(current_).folder; }

bool CommandPlaces::ChangeDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (drives_.count(letter) == 0) return false;
  current_ = letter;
  return true;
}

// The outcome is not looked at here, so callers must check usable() first. The top is stored with
// the folder because it depends on how the folder was reached: a relative CD keeps the old top, a
// rooted one widens or moves it to the drive root.
void CommandPlaces::Enter(const CommandPath& folder) {
  auto drive = drives_.find(folder.drive);
  if (drive == drives_.end()) return;
  drive->second.folder = folder.path;
  drive->second.top = folder.top;
}

CommandPath CommandPlaces::Find(const std::string& dos_name, PathUse use) {
  CommandPath answer;
  if (dos_name.find('\0') != std::string::npos) return answer;
  if (IsNetworkName(dos_name)) {
    std::optional<std::string> path = DosToLinuxPath(dos_name, roots_);
    if (!path) return answer;
    // For \\CAJA1\C\POS the top is the network root plus /CAJA1, the text from index 2 up to the
    // next backslash.
    answer.top = roots_.network + "/" + dos_name.substr(2, dos_name.find('\\', 2) - 2);
    return Checked(*path, std::move(answer), use);
  }
  char letter = current_;
  std::string rest = dos_name;
  if (HasDriveLetter(dos_name)) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dos_name[0])));
    rest = dos_name.substr(2);
  }
  auto drive = drives_.find(letter);
  if (drive == drives_.end()) {
    answer.outcome = CommandPath::kNoDrive;
    return answer;
  }
  answer.drive = letter;
  rest = Slashes(rest);
  std::string candidate;
  if (rest.empty()) {
    candidate = drive->second.folder;
    answer.top = drive->second.top;
  } else if (rest[0] == '/') {
    candidate = BelowRoot(drive->second.root, rest);
    answer.top = drive->second.root;
  } else {
    candidate = Joined(drive->second.folder, rest);
    answer.top = drive->second.top;
  }
  return Checked(candidate, std::move(answer), use);
}

CommandPath CommandPlaces::FindEntry(const CommandPath& folder, const std::string& entry, PathUse use) {
  CommandPath answer;
  answer.top = folder.top;
  answer.drive = folder.drive;
  return Checked(Joined(folder.path, entry), std::move(answer), use);
}

// The outcome starts as kUnreachable, so each early return of the untouched answer reports that.
// With WORK as top and OUTLINK leading to ../SECRET, kContent compares the path of SECRET and ends
// as kOutside, while kEntry compares WORK/OUTLINK and is usable.
CommandPath CommandPlaces::Checked(const std::string& candidate, CommandPath answer, PathUse use) {
  auto failed = [&answer](const FileError& error) {
    answer.outcome = CommandPath::kFailed;
    answer.error = error;
    return answer;
  };
  std::string named = files_.Resolve(candidate);
  if (named.empty()) return answer;
  std::string base = BaseName(named);
  // These names have no entry of their own to append to a parent's real path, so they are resolved
  // whole whatever the use.
  bool folder_itself = base.empty() || base == "." || base == "..";
  std::string path;
  if (use == PathUse::kContent || folder_itself) {
    if (FileError error = files_.RealPath(named, &path); error.failed()) return failed(error);
    if (path.empty() && folder_itself) return answer;
  }
  if (path.empty()) {
    // A name that is not there, or the entry itself: its folder's real
    // path and the name.
    std::string folder;
    if (FileError error = files_.RealPath(FolderOf(named), &folder); error.failed()) return failed(error);
    if (folder.empty()) return answer;
    path = Joined(folder, base);
  }
  std::string top;
  // The top's links are followed too, or a place reached through a link would never match the real
  // path. answer.top itself stays as given.
  if (FileError error = files_.RealPath(files_.Resolve(answer.top), &top); error.failed()) return failed(error);
  if (top.empty()) return answer;
  if (!IsBelow(path, top)) {
    answer.outcome = CommandPath::kOutside;
    return answer;
  }
  if (use == PathUse::kRead && !folder_itself) {
    // The entry lies in its place: what it reads is where its links lead.
    std::string read;
    if (FileError error = files_.RealPath(named, &read); error.failed()) return failed(error);
    if (!read.empty()) path = read;
  }
  answer.outcome = CommandPath::kUsable;
  answer.path = path;
  answer.is_top = path == top;
  return answer;
}

}  // namespace suite
