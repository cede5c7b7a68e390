#include "viewer/preview_files.h"

#include <cairo-pdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/error_codes.h"

namespace talview {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write " + path + ": " + reason);
}

// A preview file on its way: cairo's bytes are gathered in memory (a
// preview is a few megabytes at most) and replace a plain target in one
// step, through the file system's ReplaceWhole, so a killed or failed run
// leaves the old preview whole. A link is followed, so the file it points
// to is replaced, not the link. A target that is no plain file (a pipe, a
// terminal, /dev/stdout) is written straight into: it cannot be replaced
// and holds no old preview.
class OutputFile {
 public:
  OutputFile(suite::FileSystem& files, const std::string& path) : files_(files), path_(path) {
    std::string target = path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved) {
      target = resolved;
      std::free(resolved);
    }
    struct stat st;
    bool plain = stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    if (plain) {
      target_ = target;
      return;
    }
    file_ = std::fopen(target.c_str(), "wb");
    if (!file_) Fail(path_, std::strerror(errno));
  }
  ~OutputFile() {
    if (file_) std::fclose(file_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  static cairo_status_t Write(void* self, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<OutputFile*>(self);
    if (!out->file_) {
      out->bytes_.append(reinterpret_cast<const char*>(data), length);
      return CAIRO_STATUS_SUCCESS;
    }
    // A failed flush of the buffer may leave fwrite's count whole: the
    // stream's error flag tells.
    if (std::fwrite(data, 1, length, out->file_) == length && !std::ferror(out->file_)) return CAIRO_STATUS_SUCCESS;
    if (out->error_ == 0) out->error_ = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }

  // `status` is cairo's word on the drawing and writing.
  void Publish(cairo_status_t status) {
    if (error_ != 0) Fail(path_, std::strerror(error_));
    if (status != CAIRO_STATUS_SUCCESS) Fail(path_, cairo_status_to_string(status));
    if (!file_) {
      suite::FileError error = files_.ReplaceWhole(target_, bytes_);
      if (!error.failed()) return;
      Fail(path_, error.system_error != 0 ? std::strerror(error.system_error) : suite::ErrorMeaning(error.code));
    }
    int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) Fail(path_, std::strerror(errno));
  }

 private:
  suite::FileSystem& files_;
  std::string path_;    // as the user named it, for messages
  std::string target_;  // the plain file it names, links followed
  std::string bytes_;   // what goes to a plain target
  FILE* file_ = nullptr;  // a target written straight into
  int error_ = 0;
};

}  // namespace

namespace {

cairo_status_t AppendBytes(void* bytes, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(bytes)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws the pages on a PDF surface writing through `write`.
cairo_status_t DrawPdf(const Printout& printout, const PagePainter& painter, const std::string& title,
                       cairo_write_func_t write, void* closure) {
  const Page& first = printout.pages.front();
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, closure, first.width, first.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "talview " TARVO_VERSION);
  cairo_t* cr = cairo_create(surface);
  for (const Page& page : printout.pages) {
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    painter.Paint(cr, page);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status;
}

cairo_status_t DrawPng(const Page& page, const PagePainter& painter, int dpi, cairo_write_func_t write,
                       void* closure) {
  double scale = dpi / 72.0;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width * scale)),
                                 static_cast<int>(std::lround(page.height * scale)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  painter.Paint(cr, page);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, closure);
  cairo_surface_destroy(surface);
  return status;
}

void Require(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) Fail(what, cairo_status_to_string(status));
}

}  // namespace

void WritePdf(const Printout& printout, const PagePainter& painter, suite::FileSystem& files,
              const std::string& path, const std::string& title) {
  OutputFile out(files, path);
  out.Publish(DrawPdf(printout, painter, title, OutputFile::Write, &out));
}

std::string PdfBytes(const Printout& printout, const PagePainter& painter, const std::string& title) {
  std::string bytes;
  Require(DrawPdf(printout, painter, title, AppendBytes, &bytes), "the PDF");
  return bytes;
}

std::string PngBytes(const Page& page, const PagePainter& painter, int dpi) {
  std::string bytes;
  Require(DrawPng(page, painter, dpi, AppendBytes, &bytes), "the PNG image");
  return bytes;
}

void WritePngPages(const Printout& printout, const PagePainter& painter, suite::FileSystem& files,
                   const std::string& dir, int dpi) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) Fail(dir, std::strerror(errno));
  for (size_t p = 0; p < printout.pages.size(); ++p) {
    char name[32];
    std::snprintf(name, sizeof name, "/page-%03zu.png", p + 1);
    OutputFile out(files, dir + name);
    out.Publish(DrawPng(printout.pages[p], painter, dpi, OutputFile::Write, &out));
  }
}

}  // namespace talview
