/*
 * Turns head movements into pages of placed characters. Print stores each character at the head's
 * x with no baseline yet; LineFeed sets the baselines once the line's tallest character is known.
 * The open line starts at index line_start_ of page_.chars, so both must be reset together, as
 * EndPage does.
 */
#include "viewer/paper_feed.h"

#include <algorithm>
#include <utility>

namespace talview {
namespace {

// Where the baseline sits in a line: three quarters down, so that capitals
// and descenders both fit in the line's height.
constexpr double kBaselineShare = 0.75;

}  // namespace

PaperFeed::PaperFeed(double width, double left_margin) : width_(width), left_(left_margin), x_(left_margin) {
  page_.width = width;
}

void PaperFeed::Print(unsigned char code, const PrintMode& mode) {
  PrintedChar c;
  c.x = x_;
  c.line = page_.lines;
  c.column = column_;
  c.code = code;
  c.mode = mode;
  page_.chars.push_back(c);
  x_ += mode.advance;
  ++column_;
}

void PaperFeed::CarriageReturn() {
  x_ = left_;
  column_ = 0;
}

void PaperFeed::Backspace(const PrintMode& mode) {
  if (column_ == 0) return;
  // Steps back by the width of the mode passed in, not of the character passed over, and stops at
  // the margin.
  x_ = std::max(left_, x_ - mode.advance);
  --column_;
}

void PaperFeed::Tab(const PrintMode& mode) {
  // From column 3 this gives 8; from column 8, already on a stop, 16.
  int next = (column_ / 8 + 1) * 8;
  x_ += (next - column_) * mode.advance;
  column_ = next;
}

void PaperFeed::LineFeed(double min_height) {
  double height = min_height;
  // Heights 12 and 24 on one line give 24, with the shared baseline 18 below y_.
  for (size_t i = line_start_; i < page_.chars.size(); ++i)
    height = std::max(height, page_.chars[i].mode.line_height);
  double baseline = y_ + height * kBaselineShare;
  for (size_t i = line_start_; i < page_.chars.size(); ++i) page_.chars[i].baseline = baseline;
  line_start_ = page_.chars.size();
  y_ += height;
  ++page_.lines;
}

bool PaperFeed::PageInked() const {
  return std::any_of(page_.chars.begin(), page_.chars.end(), [](const PrintedChar& c) {
    return (c.code != ' ' && c.code != 0xFF) || c.mode.underline;
  });
}

void PaperFeed::MarkCut() { page_.cuts.push_back(Cut{y_, page_.lines}); }

void PaperFeed::EndPage(double sheet_height, double tail, Printout& out) {
  // A line left open at the end of a page is printed where it stands.
  if (LineOpen()) LineFeed(0);
  // A receipt with y_ at 24 and a tail of 6 becomes 30 high.
  page_.height = sheet_height > 0 ? sheet_height : y_ + tail;
  out.pages.push_back(std::move(page_));
  // The moved-from page is replaced so that line numbers restart at 0; x_ and column_ carry over.
  page_ = Page();
  page_.width = width_;
  line_start_ = 0;
  y_ = 0;
}

void PaperFeed::Finish(double sheet_height, double tail, Printout& out) {
  // A cut keeps even a blank page.
  if (PageInked() || !page_.cuts.empty()) EndPage(sheet_height, tail, out);
}

}  // namespace talview
