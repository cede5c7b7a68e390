// Paints pages of a printout on a cairo surface (PDF or image): the
// characters from DejaVu Sans Mono at their printed widths, kept as text
// so that a PDF can be searched and copied, the box-drawing characters as
// lines that join from cell to cell, underlines and the receipt cuts.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "viewer/printout.h"

namespace talview {

class PagePainter {
 public:
  // Loads the regular and the bold face; throws std::runtime_error naming
  // the font file when one cannot be read.
  PagePainter();
  ~PagePainter();
  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;

  // Paints `page` with its top left corner at the origin, in points.
  void Paint(cairo_t* cr, const Page& page) const;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace talview
