// The preview files: a PDF of all pages, or one PNG image a page. Each file
// is written under a temporary name beside its target and renamed over it
// when complete, so a failed run leaves no half-written preview.
#pragma once

#include <string>

#include "viewer/page_painter.h"
#include "viewer/printout.h"

namespace talview {

// Both throw std::runtime_error with the file and the reason on failure.
void WritePdf(const Printout& printout, const PagePainter& painter, const std::string& path,
              const std::string& title);
// Pages as DIR/page-001.png, DIR/page-002.png, ... at `dpi` dots an inch;
// DIR is made when missing.
void WritePngPages(const Printout& printout, const PagePainter& painter, const std::string& dir, int dpi);

}  // namespace talview
