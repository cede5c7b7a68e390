// talcsv: the figures of the last run in the working folder as CSV, for a
// spreadsheet, or as a workbook.
//
//   talcsv ventas                      TALSEN's sales per concept and card
//   talcsv consumo [--selection NN]    TALSEN's consumption per ingredient
//   talcsv origen CODE                 where an ingredient's consumption
//                                      came from: concept, card, recipe path
//   talcsv grupos [--amounts]          the PLU list of TALSEN2 to TALSEN6
//   [--separador S] [--decimal D]      the CSV for a decimal comma
//   [--xlsx] [-o FILE]                 a workbook, one sheet per table; a file
//   talcsv --help | --version
#pragma once

#include <string>
#include <vector>

#include "common/devices.h"
#include "common/session.h"

namespace suite {

// Exit statuses: 0 the table was written, 1 the folder holds no run's
// result, a file could not be read or the output not written, 2 a usage
// error or work files of the other programs' layout.
struct TalcsvResult {
  int status = 0;
  std::string out;    // standard output
  std::string error;  // standard error
};

// The station folder is the session's file system, only read; `outputs`
// takes the file of -o, named by a Linux path as the user typed it.
TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments, FileSystem& outputs);
// Without a place for output files: -o is refused when it is written.
TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments);

}  // namespace suite
