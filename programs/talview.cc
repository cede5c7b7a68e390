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
#include <vector>

#include "common/command_options.h"
#include "os/posix_file_system.h"
#include "os/standard_output.h"
#include "os/terminal.h"
#include "viewer/line_printer.h"
#include "viewer/page_painter.h"
#include "viewer/preview_files.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "viewer/text_form.h"

namespace {

// Printed whole by --help and after the message of every usage error. It repeats the limits and
// defaults of Options, ParseSheet and TakeOption and the statuses of main, so it has to change
// with them.
const char kUsage[] =
    "usage: talview [FILE] [-o FILE.pdf] [--png DIR [--dpi N]] [--text]\n"
    "               [--paper letter|a4|fanfold-14] [--printer line|receipt] [--roll]\n"
    "Shows a printer file (LPT1 unless named) as the paper would: -o writes a\n"
    "PDF, --png one PNG image a page at N dots an inch (150 unless given),\n"
    "--text the pages as text on standard output. The printer, line or\n"
    "receipt, is told from the file unless given; --paper is the line\n"
    "printer's sheet (letter unless given); --roll shows a receipt roll as one\n"
    "long page instead of a page a receipt.\n"
    "Options may come before or after FILE, as --name VALUE or --name=VALUE;\n"
    "-- ends them; -h or --help shows this, --version the suite's version.\n"
    "Exit status: 0 done, 1 the file could not be read or a preview or the\n"
    "text not written, 2 a usage error.\n";

// An empty pdf or png_dir means that output was not asked for. printer counts only when
// printer_given is true; otherwise main asks DetectPrinter, and the kLine here is a mere filler.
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

// Sizes are width and height in points, 72 to the inch: letter is 612 / 72 = 8.5 by 792 / 72 = 11
// inches, and A4's 595.28 points are 210 mm. An unknown name returns false and leaves sheet as it
// was.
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

// Each entry gives the long name, the letter of the short form (0 for none) and whether a value
// follows. A new option needs an entry here and a branch in TakeOption, which passes over names it
// does not know without complaint.
const std::vector<suite::OptionSpec> kOptions = {
    {"help", 'h', false}, {"version", 0, false}, {"output", 'o', true},  {"png", 0, true},
    {"dpi", 0, true},     {"text", 0, false},    {"paper", 0, true},     {"printer", 0, true},
    {"roll", 0, false},
};

// What the command line asks: the options, or the answer that ends the
// program at once (--help, --version, a usage error).
struct Asked {
  Options options;
  bool answered = false;
  int status = 0;
  std::string out, error;
};

// The message goes in error and out stays empty, so main prints nothing on standard output and
// ends with status 2.
Asked UsageError(const std::string& message) {
  Asked a;
  a.answered = true;
  a.status = 2;
  a.error = "talview: " + message + "\n" + kUsage;
  return a;
}

// Puts one option into o. False means a bad value, with *problem saying why; o may by then hold
// the options taken before it, which does no harm as ParseOptions drops it.
bool TakeOption(const suite::GivenOption& g, Options& o, std::string* problem) {
  const std::string& v = g.value;
  if (g.name == "output") {
    o.pdf = v;
  } else if (g.name == "png") {
    o.png_dir = v;
  } else if (g.name == "dpi") {
    char* end = nullptr;
    long dpi = std::strtol(v.c_str(), &end, 10);
    // The empty value needs its own test, since strtol then stops at the closing NUL just as after
    // a whole number. "150x" stops at the x and is refused. A number too big for long comes back
    // as the largest or smallest long and fails the range test, so the cast to int below cannot
    // overflow.
    if (v.empty() || *end != '\0' || dpi < 18 || dpi > 1200) {
      *problem = "--dpi takes 18 to 1200 dots an inch";
      return false;
    }
    o.dpi = static_cast<int>(dpi);
  } else if (g.name == "text") {
    o.text = true;
  } else if (g.name == "paper") {
    if (!ParseSheet(v, o.sheet)) {
      *problem = "unknown paper " + v;
      return false;
    }
  } else if (g.name == "printer") {
    if (v != "line" && v != "receipt") {
      *problem = "unknown printer " + v;
      return false;
    }
    o.printer = v == "line" ? talview::PrinterKind::kLine : talview::PrinterKind::kReceipt;
    o.printer_given = true;
  } else if (g.name == "roll") {
    o.roll = true;
  }
  return true;
}

// Checks run from the form of the line to its sense: unknown options first, then help and version,
// then values, operands and the wish for some output. The first failure decides the message.
Asked ParseOptions(int argc, char** argv) {
  suite::CommandLine line;
  std::string problem;
  if (!suite::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), kOptions, &line, &problem))
    return UsageError(problem);
  Asked a;
  // Looked for before any value is checked, so "--help --dpi 5" shows the help and not the
  // complaint about 5. Help wins when both are given.
  if (suite::HasOption(line, "help") || suite::HasOption(line, "version")) {
    a.answered = true;
    a.out = suite::HasOption(line, "help") ? std::string(kUsage) : std::string("talview ") + TARVO_VERSION + "\n";
    return a;
  }
  // Options are taken in the order of line.options, and a later value overwrites an earlier one of
  // the same name.
  for (const suite::GivenOption& g : line.options)
    if (!TakeOption(g, a.options, &problem)) return UsageError(problem);
  if (line.operands.size() > 1) return UsageError("one printer file at a time");
  if (line.operands.size() == 1) a.options.input = line.operands[0];
  const Options& o = a.options;
  // An empty value, as in -o "", counts as no output asked, and ends here unless another form is
  // wanted.
  if (o.pdf.empty() && o.png_dir.empty() && !o.text) return UsageError("say what to make: -o FILE.pdf, --png DIR or --text");
  return a;
}

// Reads the whole printer file. Only a plain file is read: LPT1 may be a
// link to the printer itself or a spooler's pipe, and reading those would
// wait for ever or take bytes meant for the printer.
bool ReadPrinterFile(const std::string& path, std::string& bytes, std::string& error) {
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait here, before the test
  // below could refuse it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  // The test is made on the open descriptor, not on the path, so the file that was tested is the
  // file that is read, even if the name is changed meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a printer file but a device or a pipe";
    close(fd);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no error; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    // Zero bytes is the end of the file. An empty file therefore succeeds with bytes empty, and it
    // is left to main to find that it has no pages.
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Asked asked = ParseOptions(argc, argv);
  if (asked.answered) {
    suite::WriteAll(STDERR_FILENO, asked.error);
    return suite::FinishStandardOutput("talview", asked.out, asked.status);
  }
  const Options& o = asked.options;
  std::string bytes, error;
  if (!ReadPrinterFile(o.input, bytes, error)) {
    std::fprintf(stderr, "talview: cannot read %s: %s\n", o.input.c_str(), error.c_str());
    return 1;
  }
  // Once the kind is settled, --roll reaches the receipt reader alone and --paper the line
  // printer's alone; the other one is ignored.
  talview::PrinterKind kind = o.printer_given ? o.printer : talview::DetectPrinter(bytes);
  talview::Printout printout = kind == talview::PrinterKind::kReceipt ? talview::ReadReceiptPrinter(bytes, o.roll)
                                                                      : talview::ReadLinePrinter(bytes, o.sheet);
  // Stops before any output is begun, so a file without pages leaves no empty PDF and an older
  // preview stays as it was.
  if (printout.pages.empty()) {
    std::fprintf(stderr, "talview: %s puts nothing on paper\n", o.input.c_str());
    return 1;
  }
  int status = 0;
  try {
    // The painter and the target file system are set up only for the file forms; --text alone
    // needs neither.
    if (!o.pdf.empty() || !o.png_dir.empty()) {
      talview::PagePainter painter;
      suite::PosixFileSystem targets = suite::PosixFileSystem::ExactPaths();
      // The writers return nothing and report failure by an exception, caught below. A PDF that
      // fails thus skips the PNG pages as well, while the text still goes out with status 1.
      if (!o.pdf.empty()) talview::WritePdf(printout, painter, targets, o.pdf, o.input);
      if (!o.png_dir.empty()) talview::WritePngPages(printout, painter, targets, o.png_dir, o.dpi);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "talview: %s\n", e.what());
    status = 1;
  }
  // The text goes out, and its failure is heard, whatever became of the
  // files.
  return suite::FinishStandardOutput("talview", o.text ? talview::TextForm(printout) : "", status);
}
