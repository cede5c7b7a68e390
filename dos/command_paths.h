// Where the file names of commands lead, and the one check that every name
// of every command passes. A name reaches files of the station's places
// only: a relative name stays below the top of its drive's current folder
// (on C:, at first, the working folder), a name from a drive root stays
// below that root (C:'s is the drive root, another letter's the folder its
// setting names), and a network name below its server's folder of the
// network root. The check is made on the real path, every link followed,
// and that path is the one handed back to be used, so a link cannot lead
// out of a place between the check and the use of a name.
#pragma once

#include <map>
#include <string>

#include "common/devices.h"
#include "common/settings.h"

namespace suite {

// What a command does with the file a name stands for.
enum class PathUse {
  kContent,  // appends to it, lists or enters it: links followed
  kRead,     // reads it: the name must lie in its place, and a link there
             // may lead anywhere (a queue on a share), as inputs are read
             // through links
  kEntry,    // replaces, renames, removes or makes the name itself: a link
             // is itself the entry, only the folder that holds it is followed
};

struct CommandPath {
  enum Outcome {
    kUsable,       // `path` is the Linux path to use; the file may be missing
    kNoDrive,      // a drive letter the station has no folder for
    kUnreachable,  // reaches no file: a folder on its way is missing, the
                   // server name is unsafe
    kOutside,      // leads out of its place
    kFailed,       // a file call failed while looking: `error` says which
  };
  Outcome outcome = kUnreachable;
  std::string path;
  FileError error;
  // The place the name lies in: the folder it may not leave, and its drive
  // letter (0 for a network name). A folder entered with CD keeps both.
  std::string top;
  char drive = 0;
  bool is_top = false;  // the name is its place's top folder itself
  bool usable() const { return outcome == kUsable; }
};

class CommandPlaces {
 public:
  // Names are looked up through files, whose names are Linux paths.
  CommandPlaces(FileSystem& files, const DriveRoots& roots, const std::string& working_folder);

  // "" stands for the current folder.
  CommandPath Find(const std::string& dos_name, PathUse use);
  // An entry of a folder that Find gave, checked against the folder's place.
  CommandPath FindEntry(const CommandPath& folder, const std::string& entry, PathUse use);

  // The current folder of the current drive: where relative names start and
  // programs run.
  const std::string& folder() const;
  // A drive letter alone: false when the station has no such drive.
  bool ChangeDrive(char letter);
  // CD: a folder that Find gave becomes the current folder of its drive.
  void Enter(const CommandPath& folder);

 private:
  struct Drive {
    std::string root, folder, top;
  };
  CommandPath Checked(const std::string& candidate, CommandPath answer, PathUse use);

  FileSystem& files_;
  DriveRoots roots_;
  std::map<char, Drive> drives_;
  char current_ = 'C';
};

}  // namespace suite
