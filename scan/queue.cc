#include "scan/queue.h"

#include <algorithm>

#include "scan/work_box.h"
#include "dos/command_interpreter.h"
#include "common/error_codes.h"
#include "common/keys.h"
#include "common/recorded_run.h"
#include "common/run_log.h"
#include "common/screen_frame.h"
#include "common/text_value.h"

namespace suite {

const char* const kWorkingQueue = "VENTAS.QUE";
const char* const kQueueCopyCommand = "COPY ORDER.QUE VENTAS.QUE";

namespace {

// The word of a COPY command line of the queue that names a file: 1 the
// source, 2 the destination; "" when there is none.
std::string CopyWord(const std::string& command, size_t n) {
  std::vector<std::string> words = SplitCommandLine(command);
  return n < words.size() ? words[n] : "";
}

// Opens a file of the copy under a shared lock: a point of sale or another
// program writing it holds it alone, and the copy waits with "pd..." until
// it is done. A file that is missing or cannot be opened is left to COPY,
// which reports it in its own words, and the run goes on as it always did
// after a failed copy.
std::unique_ptr<FileHandle> LockCopied(Session& s, const std::string& name) {
  std::unique_ptr<FileHandle> held;
  if (name.empty()) return held;
  for (;;) {
    FileError error = s.env.files->Open(name, OpenMode::kReadOnly, FileLock::kShared, &held);
    if (error.code != kPermissionDenied) return held;
    HandleFileError(s, error, "opening", 0);
  }
}

}  // namespace

void CopyQueue(Session& s, const std::vector<std::string>& commands) {
  s.console.Locate(7, 2);
  s.console.PrintLine("");
  SaveScreen(s);
  for (size_t i = 0; i < commands.size(); ++i) {
    // The destination is only tested: it is replaced by a rename, which
    // readers of the old file do not notice, and COPY may lock it itself.
    // The source stays locked while it is read, so no writer starts on it.
    LockCopied(s, CopyWord(commands[i], 2));
    std::unique_ptr<FileHandle> source = LockCopied(s, CopyWord(commands[i], 1));
    int status = s.env.shell->Run(commands[i]);
    // Only the first command refreshes VENTAS.QUE; when it fails the old
    // copy is read as if it were today's.
    if (i == 0 && status != 0) NoteExitStatus(s, kExitStaleQueue);
  }
  RestoreScreen(s);
}

namespace {

// Month, day, year as stored, reordered into year, month, day.
std::string YearMonthDay(const std::string& mmddyy) {
  return mmddyy.substr(4, 2) + mmddyy.substr(0, 2) + mmddyy.substr(2, 2);
}

// The first date record among first..500, or 0. A partial last record is
// not in the queue (see QueueScan).
int64_t FindDateRecord(RecordFile& queue, int64_t first) {
  int64_t last = std::min<int64_t>(500, queue.WholeRecordCount());
  for (int64_t n = first; n <= last; ++n)
    if (queue.Read(n)[8] == '0') return n;
  return 0;
}

bool DateIsValid(Session& s, const std::string& mmddyy) {
  CheckDate(s, YearMonthDay(mmddyy));
  return s.frame.check_result == CheckResult::kPassed;
}

// The business date, MMDDYY: that of the first date record, else that of
// record 1; "" when neither is a valid date.
std::string FindQueueDate(Session& s, RecordFile& queue) {
  int64_t found = FindDateRecord(queue, 100);
  if (found == 0) found = FindDateRecord(queue, 2);
  if (found != 0) {
    std::string date = GetText(queue.Read(found), 10, 6);
    if (DateIsValid(s, date)) return date;
  }
  std::string date = GetText(queue.Read(1), 41, 6);
  return DateIsValid(s, date) ? date : "";
}

}  // namespace

bool CheckQueueDate(Session& s, RecordFile& queue) {
  std::string date = FindQueueDate(s, queue);
  if (!date.empty()) {
    NoteQueueDate(s, date);
    return true;
  }
  s.console.Bell();
  const std::string message = " La fecha de archivo VENTAS.QUE es incorrecta...";
  ShowStatusLine(s, message);
  ReportFault(s, message);
  LogShown(s, message);
  NoteExitStatus(s, kExitNoQueueDate);
  s.frame.last_key = WaitKey(s);
  return false;
}

std::unique_ptr<RecordFile> OpenCheckedQueue(Session& s, int location) {
  auto queue = std::make_unique<RecordFile>(s, kWorkingQueue, kQueueRecordLength, OpenMode::kReadCreated,
                                            location, Caching::kReadAhead);
  if (!CheckQueueDate(s, *queue)) return nullptr;
  ShowStepTitle(s, "Acumulando ventas... ");
  ShowStatusLine(s, " Acumulando ventas de PLUs por TARJETA, favor de esperar...");
  return queue;
}

// A queue copied while the point of sale was writing may end in a partial
// record: its missing bytes are not data, so the scan stops before it.
QueueScan::QueueScan(Session& s, RecordFile& queue, SaleAmount amount)
    : s_(s), queue_(queue), records_(queue.WholeRecordCount()), amount_(amount) {}

void QueueScan::ShowProgress(int64_t n) { ShowWorkProgress(s_, n, 10000); }

bool QueueScan::Reach() {
  if (ended_) return false;
  int64_t n = stop_number_;
  if (n > records_) {
    next_ = n;
    return Finish();
  }
  // Given at every 256th record and at the record where the scan stops,
  // before the record is read, as the stop check sees a key then.
  if (n % kWorkProgressEvery == 0) ShowProgress(n);
  uint64_t at = static_cast<uint64_t>(n - run_first_) * kQueueRecordLength;
  if (n < run_first_ || at >= run_.size()) {
    run_ = queue_.WholeRecordsFrom(n);
    run_first_ = n;
    at = 0;
    number_origin_ = reinterpret_cast<uintptr_t>(run_.data()) - static_cast<uintptr_t>(n) * kQueueRecordLength;
  }
  at_ = run_.data() + at;
  int64_t held_end = run_first_ + static_cast<int64_t>(run_.size() / kQueueRecordLength);
  int64_t next_figure = (n / kWorkProgressEvery + 1) * kWorkProgressEvery;
  // Never short of the record itself: the walk goes on by one at least.
  int64_t stop = std::max(n + 1, std::min({held_end, next_figure, records_ + 1}));
  stop_ = at_ + static_cast<size_t>(stop - n) * kQueueRecordLength;
  stop_number_ = stop;
  return true;
}

bool QueueScan::EndAt(int64_t n) {
  ShowProgress(n);
  next_ = n + 1;
  return Finish();
}

bool QueueScan::Finish() {
  if (!ended_ && records_ >= 2 && next_ > records_) ShowProgress(records_);
  ended_ = true;
  // Every later call stops at once.
  at_ = stop_;
  return false;
}

}  // namespace suite
