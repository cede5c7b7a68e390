// The mechanics both printers share: a print head that moves along the line
// by the width of each character, a carriage return, a line feed that moves
// the paper by the tallest character of the line, and the pages the paper
// is cut or torn into. The printer readers decide when a page ends.
#pragma once

#include <cstddef>

#include "viewer/printout.h"

namespace talview {

class PaperFeed {
 public:
  PaperFeed(double width, double left_margin);

  void Print(unsigned char code, const PrintMode& mode);
  void CarriageReturn();
  void Backspace(const PrintMode& mode);
  // Moves the head to the next tab stop, every eight characters.
  void Tab(const PrintMode& mode);
  // Ends the current line: its characters get their baseline, the paper
  // moves by the line's height (at least `min_height`).
  void LineFeed(double min_height);

  // The current line holds printed characters not yet fed out.
  bool LineOpen() const { return line_start_ < page_.chars.size(); }
  int LinesOnPage() const { return page_.lines; }
  // Something on the page leaves ink: a character other than a blank, or
  // an underlined blank.
  bool PageInked() const;
  void MarkCut();

  // Closes the current page and starts a fresh one. A sheet has its fixed
  // height; a receipt (sheet_height 0) is as long as the paper it used plus
  // `tail`, the strip below its last line.
  void EndPage(double sheet_height, double tail, Printout& out);
  // The unfinished last page, kept only when it leaves ink, so that the
  // paper fed past the last line makes no blank page.
  void Finish(double sheet_height, double tail, Printout& out);

 private:
  double width_;
  double left_;
  double x_;
  double y_ = 0;
  int column_ = 0;
  size_t line_start_ = 0;
  Page page_;
};

}  // namespace talview
