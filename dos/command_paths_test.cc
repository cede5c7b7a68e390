/*
 * Runs CommandPlaces against real folders and links in a temporary directory, so that link
 * following is tested on the file system itself. Station builds the tree and the drive settings.
 * The first test looks up a table of names from a fresh state, and the second changes folders and
 * drives step by step, where each check relies on the moves before it.
 */
#include "dos/command_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

// A station: the working folder WORK, the drive root DRIVE, drive D: in
// DEE, the network root NET, and files and links that lead out of them.
struct Station {
  TempDir dir;
  // Lookups give back real paths, and the temporary directory may itself be reached through a
  // link, so expected paths are built on this and not on dir.path().
  std::string real;
  PosixFileSystem files = PosixFileSystem::LinuxPaths(dir.path());
  DriveRoots roots;
  Station() {
    // With a null buffer realpath allocates the result, which is why it is freed after the copy.
    char* path = ::realpath(dir.path().c_str(), nullptr);
    real = path;
    std::free(path);
    // mkdir makes one level at a time, so each parent stands before its children in the list.
    for (const char* folder : {"WORK", "WORK/SUB", "DRIVE", "DRIVE/KALALM2", "DEE", "NET", "NET/CAJA1",
                               "NET/CAJA1/C", "NET/CAJA1/C/POS", "OUTSIDE"})
      ::mkdir(dir.File(folder).c_str(), 0700);
    dir.Write("WORK/PLUS.TXT", "p");
    // Lies beside WORK, DRIVE and NET, one step above each, so it belongs to no place and a name
    // that reaches it has left its own.
    dir.Write("SECRET", "s");
    ::symlink("../OUTSIDE", dir.File("WORK/OUT").c_str());
    ::symlink("PLUS.TXT", dir.File("WORK/INLINK").c_str());
    ::symlink("../SECRET", dir.File("WORK/OUTLINK").c_str());
    roots.drive = dir.File("DRIVE");
    roots.network = dir.File("NET");
    roots.other_drives['D'] = dir.File("DEE");
  }
};

// The same name can appear with both uses: OUTLINK is outside when its content is wanted, but
// usable as an entry, since replacing or removing it touches only the link in WORK.
TEST(CommandPlaces, EveryNameStaysInItsPlaceLinksFollowed) {
  Station s;
  CommandPlaces places(s.files, s.roots, s.dir.File("WORK"));
  struct Case { const char* name; PathUse use; CommandPath::Outcome outcome; const char* path; };
  const PathUse content = PathUse::kContent, entry = PathUse::kEntry;
  const Case cases[] = {
      {"PLUS.TXT", content, CommandPath::kUsable, "WORK/PLUS.TXT"},
      {"plus.txt", content, CommandPath::kUsable, "WORK/PLUS.TXT"},
      {"SUB\\..\\PLUS.TXT", content, CommandPath::kUsable, "WORK/PLUS.TXT"},
      {"NEW.TXT", entry, CommandPath::kUsable, "WORK/NEW.TXT"},
      {"", content, CommandPath::kUsable, "WORK"},
      {"C:PLUS.TXT", content, CommandPath::kUsable, "WORK/PLUS.TXT"},
      {"..\\SECRET", content, CommandPath::kOutside, ""},
      {"..\\SECRET", entry, CommandPath::kOutside, ""},
      {"..", content, CommandPath::kOutside, ""},
      {"OUT\\X", entry, CommandPath::kOutside, ""},  // into a linked folder
      {"OUT", content, CommandPath::kOutside, ""},
      {"INLINK", content, CommandPath::kUsable, "WORK/PLUS.TXT"},
      {"INLINK", entry, CommandPath::kUsable, "WORK/INLINK"},
      {"OUTLINK", content, CommandPath::kOutside, ""},
      {"OUTLINK", entry, CommandPath::kUsable, "WORK/OUTLINK"},  // the link itself lies here
      {"\\KALALM2\\KALPRE", content, CommandPath::kUsable, "DRIVE/KALALM2/KALPRE"},
      {"C:\\KALALM2", content, CommandPath::kUsable, "DRIVE/KALALM2"},
      {"C:\\..\\SECRET", content, CommandPath::kOutside, ""},
      {"D:\\ASC-B", entry, CommandPath::kUsable, "DEE/ASC-B"},
      {"d:ASC-B", entry, CommandPath::kUsable, "DEE/ASC-B"},
      {"A:\\ASC-B", entry, CommandPath::kNoDrive, ""},
      {"NOSUCH\\X", entry, CommandPath::kUnreachable, ""},
      {"\\\\CAJA1\\C\\POS\\ORDER.QUE", content, CommandPath::kUsable, "NET/CAJA1/C/POS/ORDER.QUE"},
      {"\\\\CAJA1\\..\\SECRET", content, CommandPath::kUnreachable, ""},
      {"\\\\CA JA\\C\\POS\\ORDER.QUE", content, CommandPath::kUnreachable, ""},
  };
  // One CommandPlaces serves all cases because Find does not change the current drive or folder.
  for (const Case& c : cases) {
    CommandPath found = places.Find(c.name, c.use);
    EXPECT_EQ(found.outcome, c.outcome) << c.name;
    // An empty expected path means that the answer's path must be empty as well; the others are
    // relative to the real directory.
    EXPECT_EQ(found.path, *c.path ? s.real + "/" + c.path : "") << c.name;
  }
}

TEST(CommandPlaces, CdAndDrivesMoveTheCurrentFolderWithinTheirPlaces) {
  Station s;
  CommandPlaces places(s.files, s.roots, s.dir.File("WORK"));
  places.Enter(places.Find("SUB", PathUse::kContent));
  EXPECT_EQ(places.folder(), s.real + "/WORK/SUB");
  // Relative names of a folder below the working folder stay below it.
  EXPECT_EQ(places.Find("..\\PLUS.TXT", PathUse::kContent).outcome, CommandPath::kUsable);
  // SUB was entered by a relative name, so the top is still WORK. One step up from SUB is WORK
  // itself, and the second one leaves it.
  EXPECT_EQ(places.Find("..\\..\\SECRET", PathUse::kContent).outcome, CommandPath::kOutside);
  // From the drive root, relative names stay below the drive root.
  places.Enter(places.Find("\\KALALM2", PathUse::kContent));
  // KALALM2 was entered from the root, so the top is now DRIVE: one step up reaches it, two go
  // past it.
  EXPECT_EQ(places.Find("..", PathUse::kContent).path, s.real + "/DRIVE");
  EXPECT_EQ(places.Find("..\\..", PathUse::kContent).outcome, CommandPath::kOutside);
  EXPECT_FALSE(places.ChangeDrive('A'));
  EXPECT_TRUE(places.ChangeDrive('d'));
  // D: has not been entered yet, so its folder is still the path from the settings, with no links
  // followed. After Enter it would be a real path, as for SUB above.
  EXPECT_EQ(places.folder(), s.dir.File("DEE"));
  EXPECT_EQ(places.Find("ASC-B", PathUse::kEntry).path, s.real + "/DEE/ASC-B");
  // C: keeps its own current folder.
  EXPECT_EQ(places.Find("C:", PathUse::kContent).path, s.real + "/DRIVE/KALALM2");
}

}  // namespace
}  // namespace suite
