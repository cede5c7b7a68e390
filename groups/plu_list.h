// The installation's PLU list: PLUPRU.BAT leaves the text file ASC-B (28
// items an entry, item 2 the code, item 3 the name); the accepted PLUs
// become the records of VTAPLU.VTA (189 bytes: code, name, ten quantities,
// ten amounts), which the sales are added into and the reports print from.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scan/plu_answers.h"
#include "scan/sums_accumulator.h"
#include "common/item_reader.h"
#include "common/record_file.h"
#include "common/session.h"

namespace suite {

constexpr size_t kPluRecordLength = 189;
// Where the ten quantities and the ten amounts of a record start.
constexpr size_t kQuantitiesPosition = 30;
constexpr size_t kAmountsPosition = 110;
// The sums the scan adds into: the amounts only for a program that keeps them.
constexpr SumsLayout PluSumsLayout(bool amounts) {
  return SumsLayout{kQuantitiesPosition, amounts, kAmountsPosition};
}
constexpr int kItemsPerEntry = 28;
extern const char* const kPluListFile;  // ASC-B
// An entry is one line of 28 fields: codes, a name, prices and flags, all
// short. A line that gave each of them 255 characters, quoted and followed
// by its comma, would take 28 x 258 bytes and its line end; an item longer
// than that line belongs to no PLU list, and its reading stops there
// (error 62) rather than holding the file in memory.
constexpr size_t kLongestPluListItem = kItemsPerEntry * (255 + 3) + 2;
// The codes that can enter the list: first digit 1 to 8, second and third
// 1 to 9, two more digits. A list of more accepted entries than that can
// only repeat codes; it is taken for no PLU list (error 62), so that what
// the list holds in memory is bounded by its codes, not by the file.
constexpr int64_t kMostPluEntries = 8 * 9 * 9 * 100;

// A PLU code enters the list when its value is above 9999, it does not start
// with "9" and its second and third characters are not "0".
bool AcceptsPluCode(std::string_view code);

struct PluRecord {
  std::string code;  // 5 characters
  std::string name;  // 24 characters
  std::array<double, 10> quantities{};
  std::array<double, 10> amounts{};
};
// The record's bytes written over every byte of *record, which keeps its
// room from one PLU to the next.
void PutPluRecordBytes(const PluRecord& plu, Record* record);
PluRecord ParsePluRecord(const Record& record);

// The list as loaded: records 1 to count of VTAPLU.VTA, and their codes in
// the same order for the halving search.
struct PluList {
  std::vector<std::string> codes;
  PluAnswers answers;  // the halving search's answer for each code
  int64_t count() const { return static_cast<int64_t>(codes.size()); }
};

// Reads the next entry of ASC-B (28 items); true when its PLU enters the
// list, *plu then holding its code and name with zero sums (otherwise what
// it holds is of no use).
bool ReadPluEntry(ItemReader& reader, PluRecord* plu);
// The same entry's code and name as the first bytes of its record: 5 and
// 24 characters, blank-padded, at fields (which may be left changed when
// the PLU does not enter the list).
constexpr size_t kPluFieldsLength = 29;
bool ReadPluFields(ItemReader& reader, char* fields);

// True when a record's first 29 bytes are what the loading writes: an
// accepted code of five digits and a name without control characters.
// TALSEN's 80-byte records of sums never start so: it tells the two
// programs' VTAPLU.VTA apart.
bool HoldsPluEntry(const Record& record);

// Reads ASC-B, writes the accepted PLUs with zero sums and frees the group
// table. A missing ASC-B (53), one ending inside an entry, holding an item
// longer than kLongestPluListItem or accepting more than kMostPluEntries
// entries (62) ends the program through the error handler.
PluList LoadPluList(Session& s, RecordFile& plus, RecordFile& groups);

// The record number of a code by the halving search over records 1 to
// count, or 0 when it is not found.
int64_t LookUpPluRecord(const PluList& list, std::string_view code);

// Takes the search's answer for every code of the complete list; the sales
// then find their records with FindPluRecord, one probe each, with the same
// answers.
void RememberPluAnswers(PluList* list);
// Every sale asks: defined here, so that it costs no call. A code the list
// does not hold is not found by the search either.
inline int64_t FindPluRecord(const PluList& list, std::string_view code) {
  return list.answers.Find(code, 0);
}

}  // namespace suite
