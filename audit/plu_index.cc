#include "audit/plu_index.h"

#include <algorithm>

#include "scan/work_box.h"
#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/printing_support.h"
#include "common/record_fields.h"
#include "common/run_log.h"

namespace suite {

const char* const kIndexFile = "050PLC.VTA";

namespace {

void ShowIndexCount(Session& s, size_t count) {
  s.console.SetColour(16, 15);
  s.console.Locate(23, 59);
  s.console.Print(FormatPicture("#####", static_cast<double>(count)));
}

Record IndexRecord(const std::string& plu, const std::string& concept_code, int64_t n) {
  Record r(kIndexRecordLength, ' ');
  PutText(r, 1, 5, plu);
  PutText(r, 6, 7, concept_code);
  PutInt16(r, 13, static_cast<int16_t>(n));
  return r;
}

}  // namespace

bool BuildIndex(Session& s, Inventory& inv, RecordFile& lcc, ConceptDirectory* concepts,
                PluIndex* index) {
  ShowStepTitle(s, "Creando indice...    ");
  ShowWorkFile(s, "050PLC.VTA   ");
  ShowStatusLine(s, " Creando indice PLU-CONCEPTO, favor de esperar...");
  index->records.clear();
  concepts->entries.assign(static_cast<size_t>(concepts->walked), ConceptEntry{});
  for (int64_t n = 1; n <= concepts->walked; ++n) {
    // Both files are walked through their read-ahead windows, in place.
    std::string_view concept = inv.concepts.View(n);
    CheckPrintStop(s);
    if (s.frame.stop_result == StopResult::kCancelled) return false;
    ShowWorkProgress(s, n, concepts->concept_count);
    ConceptEntry& entry = concepts->entries[static_cast<size_t>(n - 1)];
    ReadConceptEntry(concept, &entry);
    if (!entry.live) continue;
    // An LCC file shorter than the concept file gives the concepts past its
    // end no PLU: their records read as blanks, so they are not indexed.
    entry.plu.assign(lcc.View(n, ' ').substr(0, 5));
    if (entry.plu == "     ") continue;
    // The concept record number must fit the index's 2-byte field: an
    // overflow takes the fatal path of the error handler.
    if (n > 32767) HandleError(s, kOverflow, 0, DescribeFailure("building", kIndexFile, 0));
    index->records.push_back(IndexRecord(entry.plu, entry.code, n));
    ShowIndexCount(s, index->records.size());
  }
  return true;
}

FileError WriteIndexFile(Session& s, const PluIndex& index) {
  std::string bytes;
  bytes.reserve(index.records.size() * kIndexRecordLength);
  for (const Record& r : index.records) bytes += r;
  return s.env.files->ReplaceWhole(kIndexFile, bytes);
}

void SortIndex(Session& s, PluIndex* index) {
  ShowStepTitle(s, "Ordenando indice...  ");
  ShowStatusLine(s, " Ordenando indice PLU-CONCEPTO, favor de esperar...");
  // std::string compares its bytes as unsigned characters.
  std::stable_sort(index->records.begin(), index->records.end(),
                   [](const Record& a, const Record& b) { return a.compare(0, 5, b, 0, 5) < 0; });
  FileError error = WriteIndexFile(s, *index);
  if (error.failed()) {
    std::string line =
        "*** ERROR AL ORDENAR ARCHIVO INDICE PLU/CONCEPTO...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE" +
        ListNumber(error.code);
    s.console.PrintLine("");
    s.console.PrintLine(line);
    LogShown(s, line);
    ReportFault(s, ErrorLogLine(error.code, DescribeFailure("writing the sorted", error)));
    throw ProgramEnd{kExitSortFailed};
  }
  RememberIndexAnswers(index);
}

void RememberIndexAnswers(PluIndex* index) {
  index->answers = PluAnswers();
  for (const Record& r : index->records) {
    std::string_view plu = std::string_view(r).substr(0, 5);
    const Record* match = LookUpPlu(*index, plu);
    if (match != nullptr) index->answers.Remember(plu, match - index->records.data());
  }
}

const Record* LookUpPlu(const PluIndex& index, std::string_view plu) {
  int64_t low = 1, high = static_cast<int64_t>(index.records.size());
  while (high >= low) {
    int64_t middle = (low + high) / 2;
    const Record& r = index.records[static_cast<size_t>(middle - 1)];
    int order = plu.substr(0, 5).compare(std::string_view(r).substr(0, 5));
    if (order == 0) return &r;
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return nullptr;
}

void RememberLiveConcepts(const ConceptDirectory& concepts, PluIndex* index) {
  index->live_concepts = PluAnswers();
  for (const Record& r : index->records) {
    std::string_view plu = std::string_view(r).substr(0, 5);
    const Record* match = FindPlu(*index, plu);
    if (match == nullptr) continue;
    int64_t n = GetInt16(*match, 13);
    bool live = n >= 1 && n <= static_cast<int64_t>(concepts.entries.size()) && concepts.at(n).live;
    index->live_concepts.Remember(plu, live ? n : kNoLiveConcept);
  }
}

}  // namespace suite
