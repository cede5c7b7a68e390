#include "export/run_lines.h"

#include "common/trim_blanks.h"
#include "groups/variants.h"

namespace suite {
namespace {

// The day of the figures, as the queue holds it (MMDDYY), for a reader.
std::string QueueDay(const std::string& mmddyy) {
  if (mmddyy.size() != 6) return mmddyy;
  return mmddyy.substr(2, 2) + "/" + mmddyy.substr(0, 2) + "/" + mmddyy.substr(4, 2);
}

// The title of the group program that ran, as its report prints it.
std::string GroupTitle(const std::string& program, const std::string& otherwise) {
  const GroupVariant* variants[] = {&kTalsen2, &kTalsen3, &kTalsen4, &kTalsen5, &kTalsen6};
  const char* names[] = {"TALSEN2", "TALSEN3", "TALSEN4", "TALSEN5", "TALSEN6"};
  for (size_t i = 0; i < 5; ++i)
    if (program == names[i]) return TrimBlanks(variants[i]->report_title, TrimEnds::kBoth);
  return otherwise;
}

}  // namespace

void AddRunLines(std::vector<ReportTable>& tables, const RunVerdict& verdict, bool partial) {
  for (ReportTable& t : tables) {
    if (t.sheet == "GRUPOS") t.title = GroupTitle(verdict.record.program, t.title);
    // After the company, before what the table is about.
    auto at = t.about.begin() + (t.about.empty() ? 0 : 1);
    at = t.about.insert(at, {partial ? "PARCIAL" : "CORRIDA", verdict.account});
    if (!verdict.record.queue_date.empty()) t.about.insert(at, {"FECHA", QueueDay(verdict.record.queue_date)});
  }
}

}  // namespace suite
