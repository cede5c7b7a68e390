/*
 * Turns a RunRecord into fixed-width bytes and back, and judges from the file whether the figures
 * beside it are whole. JudgeRunRecord looks for the file, reads it, parses it and then asks
 * GivesWholeFigures and RunAccount; the first stage that fails ends it with an account of the
 * reason and whole left false. FormatRunRecord and ParseRunRecord each spell out the field
 * positions, so a change of layout must be made in both.
 */
#include "common/run_record.h"

#include <cctype>
#include <memory>

#include "common/error_handler.h"
#include "common/exit_status.h"
#include "common/record_fields.h"
#include "common/trim_blanks.h"

namespace suite {

const char* const kRunRecordFile = "TALRUN.VTA";

namespace {

constexpr char kRunning = '0';
constexpr char kEnded = '1';

std::string Field(std::string_view bytes, size_t position, size_t width) {
  // Positions count from 1, so position 13 starts at index 12. substr throws when the start lies
  // past the end, so callers must check the length first.
  return TrimBlanks(bytes.substr(position - 1, width), TrimEnds::kTrailing);
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

std::string LowerCase(std::string text) {
  // Without the cast, a char with a negative value would be outside what tolower accepts.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The stop signals the programs end on, by the names an operator knows.
std::string SignalName(int signal) {
  switch (signal) {
    case 1: return " (SIGHUP)";
    case 2: return " (SIGINT, Ctrl-C)";
    case 3: return " (SIGQUIT)";
    case 15: return " (SIGTERM)";
    default: return "";
  }
}

// What the run did, by its exit status, as the README's table tells it.
std::string HowItEnded(const RunRecord& r) {
  switch (r.exit_status) {
    case kExitNormal: return "ended normally";
    case kExitFatal: return "ended through its error line";
    case kExitSortFailed: return "could not write its sorted PLU index";
    case kExitStaleQueue:
      return "printed its reports from the old VENTAS.QUE" +
             (r.queue_date.empty() ? "" : " of " + r.queue_date) + ", as the queue copy failed";
    case kExitNoQueueDate: return "counted no sales, as the date of VENTAS.QUE was wrong or missing";
    default: break;
  }
  // With a base of 128, status 143 gives signal 15; 128 itself names no signal and falls through
  // to the plain "ended".
  if (r.exit_status > kExitSignalBase) {
    int signal = r.exit_status - kExitSignalBase;
    return "was stopped by signal " + std::to_string(signal) + SignalName(signal);
  }
  return "ended";
}

}  // namespace

std::string FormatRunRecord(const RunRecord& r) {
  // Starting from blanks makes each field that is not written, such as the end of a run still
  // going, read back as empty.
  Record bytes(kRunRecordLength, ' ');
  PutText(bytes, 1, 8, r.program);
  bytes[8] = r.ended ? kEnded : kRunning;
  if (r.ended) {
    // Held to three digits, since a longer number would make the count of leading zeros below wrap
    // round. 4 is written as "004", 1200 as "999" and a negative status as "000".
    int status = r.exit_status < 0 ? 0 : r.exit_status > 999 ? 999 : r.exit_status;
    std::string digits = std::to_string(status);
    PutText(bytes, 10, 3, std::string(3 - digits.size(), '0') + digits);
    PutText(bytes, 31, 10, r.end_date);
    PutText(bytes, 41, 8, r.end_time);
  }
  PutText(bytes, 13, 10, r.start_date);
  PutText(bytes, 23, 8, r.start_time);
  PutText(bytes, 49, 6, r.queue_date);
  return bytes;
}

bool ParseRunRecord(std::string_view bytes, RunRecord* record) {
  if (bytes.size() != kRunRecordLength) return false;
  RunRecord r;
  r.program = Field(bytes, 1, 8);
  char state = bytes[8];
  std::string status = Field(bytes, 10, 3);
  if (r.program.empty() || (state != kRunning && state != kEnded)) return false;
  r.ended = state == kEnded;
  // An ended record needs exactly three digits and a running one needs blanks. Trailing blanks are
  // already trimmed, so "14 " is two characters long and refused. The test also keeps stoi below
  // from meeting text it would throw on.
  if (r.ended ? !AllDigits(status) || status.size() != 3 : !status.empty()) return false;
  if (r.ended) r.exit_status = std::stoi(status);
  // Dates and times are taken as they stand, so odd text in them does not make the record damaged.
  r.start_date = Field(bytes, 13, 10);
  r.start_time = Field(bytes, 23, 8);
  r.end_date = Field(bytes, 31, 10);
  r.end_time = Field(bytes, 41, 8);
  r.queue_date = Field(bytes, 49, 6);
  *record = r;
  return true;
}

bool GivesWholeFigures(const RunRecord& r) {
  return r.ended && (r.exit_status == kExitNormal || r.exit_status == kExitStaleQueue);
}

std::string RunAccount(const RunRecord& r) {
  std::string program = LowerCase(r.program);
  if (!r.ended)
    return program + ", started at " + r.start_time + " on " + r.start_date +
           ", has not ended: it is still running, or it was killed or the machine stopped";
  return program + " " + HowItEnded(r) + ", status " + std::to_string(r.exit_status) + ", at " +
         r.end_time + " on " + r.end_date;
}

namespace {

// The record's bytes; a file of another length is read no further than
// that length and one byte more, enough to see that it is none.
FileError ReadRecordBytes(FileSystem& files, std::string* bytes) {
  std::unique_ptr<FileHandle> file;
  FileError error = files.Open(kRunRecordFile, OpenMode::kReadOnly, FileLock::kNone, &file);
  uint64_t size = 0;
  // Each step runs only when those before it succeeded, so the error returned is that of the first
  // failure.
  if (!error.failed()) error = file->Size(&size);
  if (!error.failed()) {
    bytes->assign(size > kRunRecordLength ? kRunRecordLength + 1 : size, '\0');
    size_t got = 0;
    error = file->ReadAt(0, bytes->data(), bytes->size(), &got);
    // Cut to what was really read: a short read then fails the length test in ParseRunRecord,
    // where leftover zero bytes would have filled it up to 64.
    bytes->resize(got);
  }
  return error;
}

}  // namespace

RunVerdict JudgeRunRecord(FileSystem& files) {
  RunVerdict verdict;
  if (!files.Exists(kRunRecordFile)) {
    verdict.account = std::string("the folder has no run record ") + kRunRecordFile +
                      " (its last run was of a version that kept none, or there was none): how"
                      " the figures were left is not known";
    return verdict;
  }
  verdict.found = true;
  FileError error = ReadRecordBytes(files, &verdict.bytes);
  if (error.failed()) {
    verdict.account = "the run record could not be read: " +
                      ErrorLogLine(error.code, DescribeFailure("reading", error));
    return verdict;
  }
  // A damaged record keeps its raw bytes in the verdict, while the parsed record stays at its
  // defaults.
  if (!ParseRunRecord(verdict.bytes, &verdict.record)) {
    verdict.account = std::string("the run record ") + kRunRecordFile +
                      " is damaged: how the last run ended is not known";
    return verdict;
  }
  verdict.whole = GivesWholeFigures(verdict.record);
  verdict.account = RunAccount(verdict.record);
  return verdict;
}

}  // namespace suite
