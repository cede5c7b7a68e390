#include "common/console.h"

#include <algorithm>

namespace suite {

unsigned char ColourByte(int foreground, int background) {
  // As on the colour text screen, bit 7 is the blink bit, so backgrounds 8
  // to 15 show as their dark halves 0 to 7.
  int blink = foreground >= 16 ? 0x80 : 0;
  int fg = foreground % 16;
  return static_cast<unsigned char>(blink | ((background & 0x07) << 4) | fg);
}

void Console::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Console::SetColour(int foreground, int background) {
  colour_ = ColourByte(foreground, background);
}

void Console::NewLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', colour_});
  ++repaint_generation_;
}

void Console::PutByte(unsigned char ch) {
  if (column_ > kColumns) NewLine();
  cells_[Index(row_, column_)] = Cell{ch, colour_};
  ++column_;
}

void Console::Print(const std::string& text) {
  for (unsigned char ch : text) PutByte(ch);
  // The cursor rests on the last column rather than beyond it, as on the
  // text screen, until the next byte wraps it.
}

void Console::PrintLine(const std::string& text) {
  Print(text);
  NewLine();
}

void Console::Refresh(bool urgent) {
  if (display_ != nullptr) display_->Update(*this, urgent);
}

std::string Console::Text(int row, int first, int last) const {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

}  // namespace suite
