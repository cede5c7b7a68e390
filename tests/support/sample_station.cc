/*
 * Prepares a folder in which built programs can run, gives the options that point them at it, and
 * masks times in their printed output.
 */
#include "tests/support/sample_station.h"

#include <fstream>
#include <regex>

#include "fixtures/sample.h"

namespace suite::testing {

bool InstallSampleStation(const std::string& folder, const std::string& programs_dir) {
  WriteSample(folder);
  {
    std::ifstream queue(folder + "/ORDER.QUE", std::ios::binary);
    std::ofstream copy(folder + "/VENTAS.QUE", std::ios::binary);
    copy << queue.rdbuf();
  }
  for (const char* initialiser : {"talnew", "talnew2"}) {
    // Default options give the initialiser no keys, and each one must end with status 0 before the
    // next starts.
    StartedProgram run(folder, programs_dir + "/" + initialiser);
    if (run.Wait() != 0) return false;
  }
  return true;
}

StartOptions AtSampleStation(const std::string& folder, bool keys) {
  StartOptions options;
  options.keys = keys;
  options.settings = {"TARVO_DRIVE_ROOT=" + folder + "/drive", "TARVO_NETWORK_ROOT=" + folder + "/net"};
  return options;
}

std::string PaperWithoutTimes(const std::string& paper) {
  // Both "14:05" and "14:05:33" become "--:--".
  return std::regex_replace(paper, std::regex("[0-9]{2}:[0-9]{2}(:[0-9]{2})?"), "--:--");
}

}  // namespace suite::testing
