// The files a DOS name of a command stands for: the one file it names, or,
// when its last part holds wildcards, every regular file of its folder that
// matches, in the order of their names. Each passes the places' check.
#pragma once

#include <string>
#include <vector>

#include "common/devices.h"
#include "dos/command_paths.h"

namespace suite {

struct MatchedFile {
  std::string path;   // the Linux path to use
  std::string shown;  // the name as DOS shows it: the folder as written, then the file's name
};

struct FileMatches {
  // Of the name, or of its folder when it holds wildcards: kUsable also
  // when nothing matched.
  CommandPath::Outcome outcome = CommandPath::kUsable;
  FileError error;  // for kFailed
  std::vector<MatchedFile> files;
};

// The folder part of a DOS name ("SUB", "C:", "\", "") and its last part.
void SplitDosName(const std::string& dos_name, std::string* folder, std::string* last);
// A name in a DOS folder: "SUB" and "A.TXT" make "SUB\A.TXT", "C:" and "A.TXT" "C:A.TXT".
std::string JoinDosName(const std::string& folder, const std::string& name);
// The last part of a DOS name: "PLUS.TXT" of "SUB\PLUS.TXT" or "C:PLUS.TXT".
std::string LastDosPart(const std::string& dos_name);

FileMatches MatchFiles(CommandPlaces& places, FileSystem& files, const std::string& dos_name, PathUse use);

}  // namespace suite
