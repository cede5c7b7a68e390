// talview: shows a printer file as it comes out of the printer, as a PDF,
// as PNG pages or as text, for a preview before printing, a copy to keep or
// a report to mail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "common/devices.h"
#include "common/error_codes.h"
#include "os/atomic_file.h"
#include "viewer/line_printer.h"
#include "viewer/page_painter.h"
#include "viewer/preview_files.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "viewer/text_form.h"

namespace {

const char kUsage[] =
    "usage: talview [FILE] [-o FILE.pdf] [--png DIR [--dpi N]] [--text]\n"
    "               [--paper letter|a4|fanfold-14] [--printer line|receipt] [--roll]\n"
    "Shows a printer file (LPT1 unless named) as the paper would: -o writes a\n"
    "PDF, --png one PNG image a page at N dots an inch (150 unless given),\n"
    "--text the pages as text on standard output. The printer, line or\n"
    "receipt, is told from the file unless given; --paper is the line\n"
    "printer's sheet (letter unless given); --roll shows a receipt roll as one\n"
    "long page instead of a page a receipt.\n"
    "Exit status: 0 done, 1 the file could not be read or a preview not\n"
    "written, 2 a usage error.\n";

struct Options {
  std::string input = "LPT1";
  std::string pdf;
  std::string png_dir;
  int dpi = 150;
  bool text = false;
  talview::Sheet sheet;
  bool printer_given = false;
  talview::PrinterKind printer = talview::PrinterKind::kLine;
  bool roll = false;
};

[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "talview: %s\n%s", message.c_str(), kUsage);
  std::exit(2);
}

bool ParseSheet(const std::string& name, talview::Sheet& sheet) {
  if (name == "letter") {
    sheet = {612, 792};
  } else if (name == "a4") {
    sheet = {595.28, 841.89};
  } else if (name == "fanfold-14") {
    sheet = {1008, 792};  // 14 x 11 inches, the wide continuous form
  } else {
    return false;
  }
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool input_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("talview %s\n", TARVO_VERSION);
      std::exit(0);
    } else if (a == "-o" || a == "--output") {
      o.pdf = value();
    } else if (a == "--png") {
      o.png_dir = value();
    } else if (a == "--dpi") {
      std::string v = value();
      char* end = nullptr;
      long dpi = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || dpi < 18 || dpi > 1200) UsageError("--dpi takes 18 to 1200 dots an inch");
      o.dpi = static_cast<int>(dpi);
    } else if (a == "--text") {
      o.text = true;
    } else if (a == "--paper") {
      std::string v = value();
      if (!ParseSheet(v, o.sheet)) UsageError("unknown paper " + v);
    } else if (a == "--printer") {
      std::string v = value();
      if (v == "line") {
        o.printer = talview::PrinterKind::kLine;
      } else if (v == "receipt") {
        o.printer = talview::PrinterKind::kReceipt;
      } else {
        UsageError("unknown printer " + v);
      }
      o.printer_given = true;
    } else if (a == "--roll") {
      o.roll = true;
    } else if (a.size() > 1 && a[0] == '-') {
      UsageError("unknown option " + a);
    } else if (input_given) {
      UsageError("one printer file at a time");
    } else {
      o.input = a;
      input_given = true;
    }
  }
  if (o.pdf.empty() && o.png_dir.empty() && !o.text) UsageError("say what to make: -o FILE.pdf, --png DIR or --text");
  return o;
}

// Reads the whole printer file. Only a plain file is read: LPT1 may be a
// link to the printer itself or a spooler's pipe, and reading those would
// wait for ever or take bytes meant for the printer.
bool ReadPrinterFile(const std::string& path, std::string& bytes, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a printer file but a device or a pipe";
    close(fd);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// Where the previews go: files named by Linux paths as the user gave them,
// not by the station's DOS names (no drive root, no matching of case), each
// replaced whole by the suite's atomic writer. talview reads its printer
// file itself; nothing is opened or removed through here.
class PreviewTargets : public suite::FileSystem {
 public:
  suite::FileError Open(const std::string& path, suite::OpenMode, suite::FileLock,
                        std::unique_ptr<suite::FileHandle>*) override {
    return {suite::kPathFileAccess, 0, path};
  }
  suite::FileError Remove(const std::string& path) override { return {suite::kPathFileAccess, 0, path}; }
  bool Exists(const std::string& path) override {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  suite::FileError ReplaceWhole(const std::string& path, const std::string& bytes) override {
    int error = suite::WriteFileAtomically(path, bytes);
    if (error == 0) return {};
    return {suite::FileErrorFromErrno(error), error, path};
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options o = ParseOptions(argc, argv);
  std::string bytes, error;
  if (!ReadPrinterFile(o.input, bytes, error)) {
    std::fprintf(stderr, "talview: cannot read %s: %s\n", o.input.c_str(), error.c_str());
    return 1;
  }
  talview::PrinterKind kind = o.printer_given ? o.printer : talview::DetectPrinter(bytes);
  talview::Printout printout = kind == talview::PrinterKind::kReceipt ? talview::ReadReceiptPrinter(bytes, o.roll)
                                                                      : talview::ReadLinePrinter(bytes, o.sheet);
  if (printout.pages.empty()) {
    std::fprintf(stderr, "talview: %s puts nothing on paper\n", o.input.c_str());
    return 1;
  }
  if (o.text) std::fputs(talview::TextForm(printout).c_str(), stdout);
  try {
    if (!o.pdf.empty() || !o.png_dir.empty()) {
      talview::PagePainter painter;
      PreviewTargets targets;
      if (!o.pdf.empty()) talview::WritePdf(printout, painter, targets, o.pdf, o.input);
      if (!o.png_dir.empty()) talview::WritePngPages(printout, painter, targets, o.png_dir, o.dpi);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "talview: %s\n", e.what());
    return 1;
  }
  if (o.text && std::fflush(stdout) != 0) {
    std::fprintf(stderr, "talview: cannot write the text: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
