// talhist: keeps the figures of every finished run of a station in a
// database and reports on periods.
//
//   talhist guardar                   saves the last run of the folder
//   talhist ventas | consumo          TALSEN's sales or consumption of a period
//   talhist grupos PROGRAMA           TALSEN2 .. TALSEN6's figures of a period
//   talhist dias                      what is stored
//   talhist grafica ...               a chart of a period (PNG or PDF)
//   talhist --help | --version
#pragma once

#include <string>
#include <vector>

#include "common/session.h"

namespace suite {

// Exit statuses.
enum TalhistStatus : int {
  kTalhistDone = 0,
  kTalhistRefused = 1,      // no run to save, nothing stored, a file unreadable
  kTalhistBadUsage = 2,
  kTalhistUnreachable = 3,  // the database cannot be reached, or went away
  kTalhistDatabase = 4,     // the database refused: newer, read-only, busy, damaged
};

struct TalhistResult {
  int status = kTalhistDone;
  std::string out;          // standard output, or the bytes of output_file
  std::string output_file;  // -o FILE: written whole, or not at all
  std::string error;        // standard error
};

TalhistResult RunTalhist(Session& s, const std::vector<std::string>& arguments);

}  // namespace suite
