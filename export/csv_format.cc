/*
 * Turns CP437 text and doubles into the text of CSV fields, and joins fields into records that end
 * in CR LF; quoting happens only as a record is appended, so both converters return bare text.
 */
#include "export/csv_format.h"

#include <cmath>
#include <cstdio>

#include "common/cp437.h"

namespace suite {

std::string CsvText(const std::string& cp437) {
  // The length 2 keeps the NUL in the set, where a plain C string would end before it.
  size_t end = cp437.find_last_not_of(std::string(" \0", 2));
  return Cp437ToUtf8(end == std::string::npos ? "" : cp437.substr(0, end + 1));
}

std::string CsvFigure(double value) {
  // A corrupted sum is written as the reports print it, without their "%".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  std::string text = buf;
  size_t point = text.find('.');
  if (point != std::string::npos) {
    size_t last = text.find_last_not_of('0');
    // "2.5000" becomes 2.5; "3.0000" loses its point too and becomes 3.
    text.erase(last == point ? point : last + 1);
  }
  // A figure that rounds to nothing has no sign.
  if (text == "-0") text = "0";
  return text;
}

namespace {

void AppendField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += "\r\n";
}

}  // namespace suite
