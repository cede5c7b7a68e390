// The settings of a station that come from outside the parameter files: the
// environment the programs are started in. They are read once, where the
// devices are built, and handed down as this plain value; nothing below
// reads the environment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace suite {

// Where the DOS names that are not relative lie on this machine.
struct DriveRoots {
  // C:\X\Y and \X\Y: TARVO_DRIVE_ROOT, or / when it is unset or empty.
  std::string drive = "/";
  // \\SERVER\C\POS: TARVO_NETWORK_ROOT, or /net (the automounter's folder
  // for other hosts) when it is unset or empty.
  std::string network = "/net";
  // The command interpreter's other drives: TARVO_DRIVE_<letter> names the
  // folder that stands for drive <letter> (A to Z but C, whose root is the
  // drive root above); a letter without one is no drive. The programs' own
  // file names (from the parameter and inventory files) drop their letter,
  // as they always did, and never look here.
  std::map<char, std::string> other_drives;
};

// How long the printer may take no byte before it is a device timeout.
constexpr int kDefaultPrinterTimeoutMs = 15000;

struct Settings {
  DriveRoots roots;
  // PATH: the folders, separated by ":", where a program that is not in the
  // working folder is looked for. Empty when unset: only the working folder.
  std::string program_path;
  // TARVO_PRINTER_TIMEOUT, in milliseconds.
  int printer_timeout_ms = kDefaultPrinterTimeoutMs;
  // TARVO_HISTORY: where talhist keeps the runs, a file or a server's URL;
  // empty for the station folder's own file.
  std::string history;
  // TARVO_TIENDA: the store the runs of this station are saved under;
  // empty for the company name of the run.
  std::string store;
  // The environment the program was started in, as NAME=value: where the
  // variables of the batch files it runs start from.
  std::vector<std::string> environment;
};

}  // namespace suite
