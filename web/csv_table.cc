/*
 * Parses CSV text in one pass, character by character, into records of fields, then moves the
 * first record into the heading and the others into the rows.
 */
#include "web/csv_table.h"

namespace talweb {
namespace {

// The records of the text, each a list of fields.
std::vector<std::vector<std::string>> Records(const std::string& csv) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    // Inside quotes, commas and line ends are data. A doubled quote gives one quote and its second
    // half is skipped; a lone quote ends the quoted part.
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one end; otherwise the LF would add a record with one empty field.
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
    } else {
      field += c;
    }
  }
  // A last record without a line end is still pending here.
  if (!field.empty() || !record.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

CsvTable ReadCsvTable(const std::string& csv) {
  CsvTable table;
  std::vector<std::vector<std::string>> records = Records(csv);
  if (records.empty()) return table;
  table.heading = std::move(records.front());
  table.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
  return table;
}

}  // namespace talweb
