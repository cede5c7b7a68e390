#include "audit/plu_index.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
  static const Picture kCount("#####");  // read once for every concept indexed
  s.console.SetColour(16, 15);
  s.console.Locate(23, 59);
  std::string text;
  kCount.AppendTo(text, static_cast<double>(count));
  s.console.Print(text);
}

// The PLU of an index record as a number whose order is that of its bytes
// compared one by one as unsigned characters.
uint64_t PluKey(std::string_view record) {
  uint64_t key = 0;
  for (size_t i = 0; i < 5; ++i) key = key << 8 | static_cast<unsigned char>(record[i]);
  return key;
}

// The records in the order of a stable sort by PLU: each record's key and
// place sorted as one number, the records then moved once each.
constexpr int kPlaceBits = 24;
void SortByPlu(std::vector<Record>* records) {
  if (records->size() >= (size_t{1} << kPlaceBits)) {
    std::stable_sort(records->begin(), records->end(),
                     [](const Record& a, const Record& b) { return a.compare(0, 5, b, 0, 5) < 0; });
    return;
  }
  std::vector<uint64_t> order(records->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = PluKey((*records)[i]) << kPlaceBits | i;
  std::sort(order.begin(), order.end());
  std::vector<Record> sorted;
  sorted.reserve(order.size());
  for (uint64_t k : order) sorted.push_back(std::move((*records)[k & ((uint64_t{1} << kPlaceBits) - 1)]));
  records->swap(sorted);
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
    std::string_view plu = lcc.View(n, ' ').substr(0, 5);
    entry.plu.assign(plu);
    if (plu == "     ") continue;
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
  SortByPlu(&index->records);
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
  // LookUpPlu's halving over the records' keys: the same probes, each a
  // comparison of two numbers.
  std::vector<uint64_t> keys(index->records.size());
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = PluKey(index->records[i]);
  for (size_t i = 0; i < keys.size(); ++i) {
    int64_t low = 1, high = static_cast<int64_t>(keys.size());
    while (high >= low) {
      int64_t middle = (low + high) / 2;
      uint64_t key = keys[static_cast<size_t>(middle - 1)];
      if (keys[i] == key) {
        index->answers.Remember(std::string_view(index->records[i]).substr(0, 5), middle - 1);
        break;
      }
      if (keys[i] < key) high = middle - 1; else low = middle + 1;
    }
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
