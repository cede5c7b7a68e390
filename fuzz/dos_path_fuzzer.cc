// The command-line splitter and the DOS path mapping on any line, and
// TALSEN6's copy commands for any server name: a network path stays below
// the network root, and the server the path reaches is the one checked.
#include "dos/command_interpreter.h"
#include "dos/dos_path.h"
#include "fuzz/fuzz_input.h"
#include "groups/group_run.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words = suite::SplitCommandLine(line);
  size_t letters = 0;
  for (const std::string& w : words) {
    letters += w.size();
    auto mapped = suite::DosToLinuxPath(w, suite::DriveRoots{});
    Require(!mapped || !mapped->empty(), "a mapped path is not empty");
    suite::fuzz::RequireNetworkPathBelowRoot(w);
  }
  Require(letters <= line.size(), "the words come from the line");

  std::string server = line.substr(0, 10);  // the parameter field's width
  for (const std::string& command : suite::ServerCopyCommands(server)) {
    std::vector<std::string> parts = suite::SplitCommandLine(command);
    Require(parts.size() >= 2, "a copy command has a source");
    auto path = suite::DosToLinuxPath(parts[1], suite::DriveRoots{});
    if (path) {
      Require(suite::IsSafeServerName(server), "only a safe server name reaches a file");
      Require(path->rfind("/net/" + server + "/", 0) == 0, "the name checked is the name used");
    }
  }
  return 0;
}
