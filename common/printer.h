// The printer port of the report programs: a column count for the tab rule,
// the line width, and bytes handed to the printer device in large pieces.
// A failed write goes to the error handler and, after the operator's key,
// only the bytes that did not reach the printer are sent again.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// Lines up to width characters are never wrapped.
void SetPrinterWidth(Session& s, int width);
// Bytes of 32 and above advance the column count; control bytes do not.
void PrintText(Session& s, const std::string& text);
// Blanks up to column n; from a column already past n, a line end and n - 1 blanks.
void PrintTab(Session& s, int n);
// Carriage return and line feed.
void PrintLineEnd(Session& s);
// An ESC/P print mode: escape, "!", mode byte.
void PrintMode(Session& s, int mode);
void PrintFormFeed(Session& s);
// Hands every pending byte to the device.
void FlushPrinter(Session& s);

}  // namespace suite
