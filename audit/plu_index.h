// The PLU-concept index 050PLC.VTA: one 14-byte record per live concept with
// a PLU (PLU code, concept code, concept record number as a 2-byte integer),
// sorted by PLU, searched by halving for each sale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/concepts.h"
#include "scan/plu_answers.h"
#include "common/session.h"

namespace suite {

constexpr size_t kIndexRecordLength = 14;
extern const char* const kIndexFile;  // 050PLC.VTA

struct PluIndex {
  std::vector<Record> records;  // records 1 to the index count
  PluAnswers answers;           // the search's answer (a record number) per PLU
  // Per PLU whose search ends at a live concept: that concept's record
  // number, so that most sales are counted with one probe.
  PluAnswers live_concepts;
};

// Walks the concepts of the directory (1 to its walked count, set when the
// work files are opened) with the LCC file beside them, fills the
// directory's entries and the index. False when the operator cancelled.
bool BuildIndex(Session& s, Inventory& inv, RecordFile& lcc, ConceptDirectory* concepts,
                PluIndex* index);

// Sorts the index by PLU (bytes 1-5, byte by byte) and writes it over
// 050PLC.VTA in one piece. When the file cannot be written, the sort error
// line is shown and the program ends. Then the search's answer for every
// PLU of the index is remembered for the sales.
void SortIndex(Session& s, PluIndex* index);

// Writes the index as it stands (after a cancelled build); what failed, if
// anything did.
FileError WriteIndexFile(Session& s, const PluIndex& index);

// The record whose bytes 1-5 equal the PLU by the halving search, or
// nullptr.
const Record* LookUpPlu(const PluIndex& index, std::string_view plu);
// Takes the search's answer for every PLU of the complete index (SortIndex
// does); FindPlu then gives the same answer with one probe per sale.
void RememberIndexAnswers(PluIndex* index);
// Asked for every sale of a PLU without a live concept: defined here.
inline const Record* FindPlu(const PluIndex& index, std::string_view plu) {
  int64_t n = index.answers.Find(plu, -1);
  return n < 0 ? nullptr : &index.records[static_cast<size_t>(n)];
}
// Takes, after the answers, the live concept of every PLU that has one, and
// kNoLiveConcept for every other PLU that FindPlu finds; the directory must
// not change after it.
void RememberLiveConcepts(const ConceptDirectory& concepts, PluIndex* index);
constexpr int64_t kNoLiveConcept = -1;
// The record number of the PLU's live concept; kNoLiveConcept when FindPlu
// finds the PLU but its concept pointer is 0 or out of range, or the
// concept is not live; 0 when FindPlu does not find it.
// Every sale asks: defined here, so that it costs no call.
inline int64_t FindLiveConcept(const PluIndex& index, std::string_view plu) {
  return index.live_concepts.Find(plu, 0);
}

}  // namespace suite
