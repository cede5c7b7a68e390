// The preview files: a PDF of all pages, or one PNG image a page. A plain
// file is replaced whole when complete, through the ReplaceWhole of `files`,
// so a failed run leaves no half-written preview; `files` takes Linux paths,
// as the user names the previews.
#pragma once

#include <string>

#include "common/devices.h"
#include "viewer/page_painter.h"
#include "viewer/printout.h"

namespace talview {

// Both throw std::runtime_error with the file and the reason on failure.
void WritePdf(const Printout& printout, const PagePainter& painter, suite::FileSystem& files,
              const std::string& path, const std::string& title);
// Pages as DIR/page-001.png, DIR/page-002.png, ... at `dpi` dots an inch;
// DIR is made when missing.
void WritePngPages(const Printout& printout, const PagePainter& painter, suite::FileSystem& files,
                   const std::string& dir, int dpi);

// The same previews as bytes, for a program that hands them on itself (a
// page served to a browser); both throw std::runtime_error when cairo fails.
std::string PdfBytes(const Printout& printout, const PagePainter& painter, const std::string& title);
std::string PngBytes(const Page& page, const PagePainter& painter, int dpi);

}  // namespace talview
