// talcsv: the figures of the last run in the working folder as CSV on
// standard output, for a spreadsheet.
//
//   talcsv ventas                      TALSEN's sales per concept and card
//   talcsv consumo [--selection NN]    TALSEN's consumption per ingredient
//   talcsv grupos [--amounts]          the PLU list of TALSEN2 to TALSEN6
//   talcsv --help | --version
#pragma once

#include <string>
#include <vector>

#include "common/session.h"

namespace suite {

// Exit statuses: 0 the table was written, 1 the folder holds no run's
// result or a file could not be read, 2 a usage error or work files of the
// other programs' layout.
struct TalcsvResult {
  int status = 0;
  std::string out;    // standard output
  std::string error;  // standard error
};

TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments);

}  // namespace suite
