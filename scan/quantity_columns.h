// The figures that the sales report and the group report share: per line,
// the quantities of the ten columns and the row total; at the end, the
// column totals and the grand total.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "common/printer.h"
#include "common/record_file.h"
#include "common/session.h"
#include "common/whole_field.h"

namespace suite {

// The ten sums of a VTAPLU.VTA record; slot s at bytes 8s-7 to 8s.
std::array<double, 10> SalesSums(std::string_view record);
// True when one of the ten values is greater than 0: what the reports list.
bool AnyPositive(const std::array<double, 10>& sums);


struct QuantityTotals {
  int listed = 0;
  std::array<double, 10> columns{};
  double grand = 0;
};

// Quantity k (when above 0) at tab 9k + 30 with "#####", the row total at
// tab 129 with "######", added to the line that the caller then prints with
// its line end; counts the line in the totals.
void AddQuantityColumns(PrinterText& line, const std::array<double, 10>& quantities, QuantityTotals& t);

// A text of a report line formed at once, and the byte of the line it
// starts at: column c of a line that starts with a print mode (its escape
// and mode byte take no column, its "!" column 1) is byte c + 1.
struct LineText {
  size_t byte;
  std::string_view text;  // up to 32 bytes
};

// The bytes of a report line formed at once up to the end of its row total
// (six places at column 129).
constexpr size_t kQuantityLineBytes = 136;

// What PrinterText prints for a line of Mode(4), Tab(c).Text(text) for
// each text, AddQuantityColumns and PrintLine, formed at once straight
// into the printer's bytes (FormedLines), and counted as AddQuantityColumns
// counts it, for the common shape: texts in order, each starting past the
// one before and all ending before byte 40 (column 39, where the first
// quantity stands), with no byte below 32; every figure filling its field
// (WriteLineFigure); the printer at column 1 and as wide as the longest
// line. False, with nothing printed or counted, for any other line, which
// is then to be printed piece by piece. Defined here: the reports form
// lines by the hundred thousand.
template <size_t N>
bool FormQuantityLine(FormedLines& lines, const std::array<LineText, N>& texts,
                      const std::array<double, 10>& quantities, QuantityTotals& t);

// The two totals lines: mode 20, then the count with its picture, column
// total k at tab 9k + 28, the grand total at tab 127, mode 4.
void PrintQuantityTotals(Session& s, const char* count_picture, const QuantityTotals& t);

namespace quantity_line {

// Print mode 4 and blanks up to the row total's end: where each line
// starts. Past it, room for a figure's writing.
struct BlankLine {
  char bytes[kQuantityLineBytes];
  constexpr BlankLine() : bytes{} {
    for (char& c : bytes) c = ' ';
    bytes[0] = '\x1b';
    bytes[1] = '!';
    bytes[2] = '\x04';
  }
};
inline constexpr BlankLine kBlank;

// Quantity k (0 to 9) at column 9(k + 1) + 30, five places; the row total
// at column 129.
constexpr size_t QuantityByte(size_t k) { return 9 * k + 40; }
constexpr size_t kRowTotalByte = 130;

// A text of up to 32 bytes copied to its place without a call.
__attribute__((always_inline)) inline void CopyText(char* to, std::string_view text) {
  size_t n = text.size();
  if (n > 16) {
    GatheredText::Copy(to, text.data(), 16);
    GatheredText::Copy(to + n - 16, text.data() + n - 16, 16);
  } else {
    GatheredText::Copy(to, text.data(), n);
  }
}

}  // namespace quantity_line

template <size_t N>
bool FormQuantityLine(FormedLines& lines, const std::array<LineText, N>& texts,
                      const std::array<double, 10>& quantities, QuantityTotals& t) {
  using namespace quantity_line;
  // The "!" and the columns after the mode byte of the longest line.
  char* line = lines.Room(static_cast<int>(kQuantityLineBytes) - 2);
  if (line == nullptr) return false;
  std::memcpy(line, kBlank.bytes, kQuantityLineBytes);
  for (const LineText& piece : texts) CopyText(line + piece.byte, piece.text);
  // The texts lie in bytes 4 to 39, blanks around them: five words tell
  // whether any byte there is below 32.
  uint64_t words[5];
  std::memcpy(&words[0], line + 4, 32);
  std::memcpy(&words[4], line + 32, 8);
  if ((ControlMarks(words[0]) | ControlMarks(words[1]) | ControlMarks(words[2]) | ControlMarks(words[3]) |
       ControlMarks(words[4])) != 0)
    return false;
  // The row total adds the columns in their order, as AddQuantityColumns
  // adds them.
  double row_total = 0;
  for (size_t k = 0; k < 10; ++k) {
    double v = quantities[k];
    if (!(v > 0)) continue;
    if (WriteLineFigure(5, v, line + QuantityByte(k)) != 5) return false;
    row_total += v;
  }
  // A line ends with its last piece.
  size_t end = texts[N - 1].byte + texts[N - 1].text.size();
  if (row_total > 0) {
    if (WriteLineFigure(6, row_total, line + kRowTotalByte) != 6) return false;
    end = kQuantityLineBytes;
  }
  line[end] = '\r';
  line[end + 1] = '\n';
  lines.Took(end + 2);
  // A column that adds 0 stays as it is (no column total is -0): the loop
  // then has no branch, and takes two columns at a time.
  std::array<double, 10> added;
  for (size_t k = 0; k < 10; ++k) added[k] = quantities[k] > 0 ? quantities[k] : 0.0;
  for (size_t k = 0; k < 10; ++k) t.columns[k] += added[k];
  t.grand += row_total;
  ++t.listed;
  return true;
}

}  // namespace suite
