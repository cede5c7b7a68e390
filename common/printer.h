// The printer port of the report programs: a column count for the tab rule,
// the line width, and bytes handed to the printer device at every line end
// (to a plain file in large pieces, before every wait and at the end),
// so that paper comes out as the report is made and "P" stops it where it
// stands. A failed write goes to the error handler and, after the
// operator's key, only the bytes the printer had not taken are sent again.
#pragma once

#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/session.h"

namespace suite {

// Lines up to width characters are never wrapped.
void SetPrinterWidth(Session& s, int width);
// Bytes of 32 and above advance the column count; control bytes do not.
void PrintText(Session& s, std::string_view text);
// Blanks up to column n; from a column already past n, a line end and n - 1 blanks.
void PrintTab(Session& s, int n);
// What PrintTab(s, n) and then PrintText(s, FormatPicture(picture, numbers,
// count)) print: the tab's blanks and the figure written straight into the
// bytes for the printer, in one piece.
void PrintFigureAt(Session& s, int n, const Picture& picture, const double* numbers, size_t count);
inline void PrintFigureAt(Session& s, int n, const Picture& picture, double number) {
  PrintFigureAt(s, n, picture, &number, 1);
}
// Carriage return and line feed; the line goes to the printer, or, when the
// printer is a plain file, is gathered with the lines before it.
void PrintLineEnd(Session& s);
// Before the run waits for the operator: the lines gathered for a plain
// file go to it, so that it holds what a device would have printed.
void HandOverSettledLines(Session& s);
// An ESC/P print mode: escape, "!", mode byte.
void PrintMode(Session& s, int mode);
void PrintFormFeed(Session& s);
// Hands every pending byte to the device, waiting while it is busy (the
// screen brought up to date first, a stop signal ending the wait).
void FlushPrinter(Session& s);
// FlushPrinter, then waits the same way until the printer has taken every
// byte (its spooler read them, its serial line sent them): before a report
// says it is printed, before the end box and before a normal end.
void FlushPrinterToPaper(Session& s);
// At the end of a run, after any way out: what is still pending goes to the
// printer, and is waited for until the printer took it, unless a stop
// signal came or the printer fails; what it did not take is dropped, and
// the log says how many bytes. Returns that count.
size_t FinishPrinting(Session& s);

}  // namespace suite
