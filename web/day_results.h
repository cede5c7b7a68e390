// What the last run in the station folder left, as the day page shows it:
// how the run went (from the run record TALRUN.VTA) and the figures of its
// reports as talcsv gives them, each table with the CSV a user downloads.
// Figures of a run that did not end with them whole are given marked as
// partial, as `talcsv --parcial` gives them; a run that has not ended gives
// none (its work files are being written).
#pragma once

#include <string>
#include <vector>

#include "common/run_record.h"
#include "common/session.h"
#include "web/csv_table.h"

namespace talweb {

struct DayTable {
  std::string name;   // ventas, consumo, grupos: the download's name
  std::string title;  // the report's title, as the paper prints it
  std::string csv;    // as talcsv writes it
  CsvTable table;     // the same, read back for the page
};

struct DayResults {
  suite::RunVerdict verdict;  // the run record, and whether the figures are whole
  std::string account;        // how the run went, in Spanish
  bool partial = false;       // figures shown, but not of a whole run
  std::string store;          // the company the reports print, UTF-8
  std::vector<DayTable> tables;
  std::string missing;        // why there are no figures, when there are none
};

DayResults ReadDayResults(suite::Session& s);

// MM-DD-YYYY of the run record as a Spanish reader writes a date: DD-MM-YYYY.
std::string DayFirst(const std::string& date);

// The record's story for a person: "TALSEN terminó normalmente (estado 0)
// a las 23:31:12 del 22-12-2026", or why there is no record to tell it.
std::string SpanishAccount(const suite::RunVerdict& verdict);

}  // namespace talweb
