// The sample station as the tests of the built programs lay it out: the
// sample installation, an earlier copy of the queue and both parameter
// files with their defaults, its drive root and the server's share inside
// it; and the paper of a run, comparable with another run's.
#pragma once

#include <string>

#include "tests/support/started_program.h"

namespace suite::testing {

// Lays the station out in folder, running talnew and talnew2 from
// programs_dir; false when one of them failed.
bool InstallSampleStation(const std::string& folder, const std::string& programs_dir);

// How a program is started at the station in folder: its drive root and
// network root, keys through a pipe when asked for.
StartOptions AtSampleStation(const std::string& folder, bool keys = false);

// Printer bytes with the times of day (report headers, receipts) masked.
std::string PaperWithoutTimes(const std::string& paper);

}  // namespace suite::testing
