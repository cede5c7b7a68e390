#include "viewer/preview_files.h"

#include <cairo-pdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace talview {
namespace {

std::string TemporaryName(const std::string& path) { return path + ".talview-" + std::to_string(getpid()); }

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write " + path + ": " + reason);
}

void Publish(const std::string& temporary, const std::string& path) {
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    Fail(path, reason);
  }
}

// Finishes the surface and reports what went wrong while it was drawn or
// written; the temporary file goes on failure.
void FinishSurface(cairo_surface_t* surface, const std::string& temporary, const std::string& path) {
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(temporary.c_str());
    Fail(path, cairo_status_to_string(status));
  }
}

}  // namespace

void WritePdf(const Printout& printout, const PagePainter& painter, const std::string& path,
              const std::string& title) {
  std::string temporary = TemporaryName(path);
  const Page& first = printout.pages.front();
  cairo_surface_t* surface = cairo_pdf_surface_create(temporary.c_str(), first.width, first.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "talview " TARVO_VERSION);
  cairo_t* cr = cairo_create(surface);
  for (const Page& page : printout.pages) {
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    painter.Paint(cr, page);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  FinishSurface(surface, temporary, path);
  Publish(temporary, path);
}

void WritePngPages(const Printout& printout, const PagePainter& painter, const std::string& dir, int dpi) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) Fail(dir, std::strerror(errno));
  double scale = dpi / 72.0;
  for (size_t p = 0; p < printout.pages.size(); ++p) {
    const Page& page = printout.pages[p];
    char name[32];
    std::snprintf(name, sizeof name, "/page-%03zu.png", p + 1);
    std::string path = dir + name;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width * scale)),
                                   static_cast<int>(std::lround(page.height * scale)));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    painter.Paint(cr, page);
    cairo_destroy(cr);
    std::string temporary = TemporaryName(path);
    cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::remove(temporary.c_str());
      Fail(path, cairo_status_to_string(status));
    }
    Publish(temporary, path);
  }
}

}  // namespace talview
