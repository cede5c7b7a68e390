#include "common/csv_format.h"

#include <cmath>

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/trim_blanks.h"

namespace suite {

std::string CsvText(const std::string& cp437) {
  return Cp437ToUtf8(TrimBlanks(cp437, TrimEnds::kTrailing, kBlanksOrNuls));
}

std::string CsvFigure(double value) {
  // A corrupted sum is written as the reports print it, without their "%".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  // The digits of the reports' own pictures, four decimals wide; a figure
  // too wide for the picture comes whole after a "%", which goes.
  std::string text = FormatPicture("###########.####", value);
  text.erase(0, text.find_first_not_of(" %"));
  size_t last = text.find_last_not_of('0');
  text.erase(text[last] == '.' ? last : last + 1);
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

void AppendFigureHeadings(std::vector<std::string>& row, const std::array<std::string, 9>& codes,
                          const std::string& prefix) {
  for (const std::string& code : codes) {
    std::string bare = TrimBlanks(code, TrimEnds::kBoth);
    row.push_back(prefix.empty() || bare.empty() ? prefix + bare : prefix + " " + bare);
  }
  row.push_back(prefix.empty() ? "OTROS" : prefix + " OTROS");
  row.push_back(prefix.empty() ? "TOTAL" : prefix + " TOTAL");
}

void AppendCountedFigures(std::vector<std::string>& row, const std::array<double, 10>& values) {
  double total = 0;
  for (double v : values) {
    row.push_back(v > 0 ? CsvFigure(v) : "");
    if (v > 0) total += v;
  }
  row.push_back(total > 0 ? CsvFigure(total) : "");
}

void AppendCountedAmounts(std::vector<std::string>& row, const std::array<double, 10>& amounts,
                          const std::array<double, 10>& quantities) {
  double total = 0;
  for (size_t k = 0; k < 10; ++k) {
    bool counted = quantities[k] > 0;
    row.push_back(counted ? CsvFigure(amounts[k]) : "");
    if (counted) total += amounts[k];
  }
  row.push_back(CsvFigure(total));
}

}  // namespace suite
