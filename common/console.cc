#include "common/console.h"

#include <algorithm>
#include <cstring>

#include "common/number_format.h"

namespace suite {

void Console::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  figure_.cursor_moved = figure_.pending;
}

void Console::SetColour(int foreground, int background) {
  SetColourByte(ColourByte(foreground, background));
}

void Console::NewLine() const {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', colour_});
  ++repaint_generation_;
}

void Console::PutByte(unsigned char ch) const {
  if (column_ > kColumns) NewLine();
  cells_[Index(row_, column_)] = Cell{ch, colour_};
  ++column_;
}

bool Console::WritesBesideFigure(size_t length) const {
  const Figure& f = figure_;
  if (!f.cursor_moved || !f.colour_chosen || f.cells == 0) return false;
  if (static_cast<size_t>(column_) + length > static_cast<size_t>(kColumns) + 1) return false;
  int row = std::clamp(f.row, 1, kRows), column = std::clamp(f.column, 1, kColumns);
  return row_ != row || column_ + static_cast<int>(length) <= column || column_ >= column + f.cells;
}

void Console::Print(const std::string& text) {
  if (figure_.pending && !WritesBesideFigure(text.size())) Settle();
  for (unsigned char ch : text) PutByte(ch);
  // The cursor rests on the last column rather than beyond it, as on the
  // text screen, until the next byte wraps it.
}

void Console::PrintLine(const std::string& text) {
  Print(text);
  // A new line on the last row scrolls the figure's row too.
  if (row_ == kRows) Settle();
  NewLine();
}

void Console::PrintNewFigure(int row, int column, unsigned char colour, const char* picture,
                             int64_t done, int64_t total) {
  Settle();
  // A larger figure of the same kind covers every cell of a smaller one
  // and leaves the cursor where it would, as long as neither can reach the
  // end of the row (24 characters beyond the picture are more than the
  // widest figure); anything else writes the older figure first.
  auto length = static_cast<int>(std::strlen(picture));
  bool within_row = column + length + 24 <= kColumns;
  // A count within its total is at most 100 %: when that figure is as long
  // as the picture, so is every figure up to it, and one covers the other
  // also where the picture ends at the row's end.
  bool as_long = done >= 0 && total > 0 && done <= total && column + length - 1 <= kColumns &&
                 FormatPercent(picture, total, total).size() == static_cast<size_t>(length);
  bool coverable = done >= 0 && total > 0 && within_row;
  figure_ = Figure{true, row, column, colour, picture, done, total, coverable, as_long,
                   coverable ? length + 24 : as_long ? length : 0};
}

void Console::Settle() const {
  if (!figure_.pending) return;
  Figure f = figure_;
  figure_.pending = false;
  int row = row_, column = column_;
  unsigned char colour = colour_;
  row_ = std::clamp(f.row, 1, kRows);
  column_ = std::clamp(f.column, 1, kColumns);
  colour_ = f.colour;
  for (unsigned char ch : FormatPercent(f.picture, f.done, f.total)) PutByte(ch);
  if (f.cursor_moved) {
    row_ = row;
    column_ = column;
  }
  if (f.colour_chosen) colour_ = colour;
}

void Console::Refresh(bool urgent) {
  display_->Update(*this, urgent);
}

std::string Console::Text(int row, int first, int last) const {
  Settle();
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

}  // namespace suite
