#include "groups/plu_list.h"

#include <cstring>

#include "scan/work_box.h"
#include "common/item_reader.h"
#include "common/console.h"
#include "common/digit_bytes.h"
#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/record_fields.h"
#include "common/text_value.h"

namespace suite {

const char* const kPluListFile = "ASC-B";

bool AcceptsPluCode(std::string_view code) {
  // Five digits, as nearly every code of a list: the value is above 9999
  // when the first is not 0. The rest are read as numbers are.
  uint32_t head;
  if (code.size() == 5 && (std::memcpy(&head, code.data(), 4), AllDigitBytes(head)) && code[4] >= '0' &&
      code[4] <= '9')
    return code[0] != '0' && code[0] != '9' && code[1] != '0' && code[2] != '0';
  if (TextValue(code) <= 9999) return false;
  if (code.size() > 1 && code[1] == '0') return false;
  if (code.size() > 2 && code[2] == '0') return false;
  return code.empty() || code[0] != '9';
}

void PutPluRecordBytes(const PluRecord& plu, Record* record) {
  Record& r = *record;
  r.resize(kPluRecordLength);
  PutText(r, 1, 5, plu.code);
  PutText(r, 6, 24, plu.name);
  for (size_t k = 0; k < 10; ++k) {
    PutDouble(r, kQuantitiesPosition + 8 * k, plu.quantities[k]);
    PutDouble(r, kAmountsPosition + 8 * k, plu.amounts[k]);
  }
}

PluRecord ParsePluRecord(const Record& record) {
  if (kLittleEndianHost && record.size() >= kPluRecordLength) {
    // A whole record, its sums in the host's order: every PLU of a report
    // passes here, so its fields are copied where they lie.
    PluRecord p{std::string(record.data(), 5), std::string(record.data() + 5, 24), {}, {}};
    std::memcpy(p.quantities.data(), record.data() + kQuantitiesPosition - 1, sizeof p.quantities);
    std::memcpy(p.amounts.data(), record.data() + kAmountsPosition - 1, sizeof p.amounts);
    return p;
  }
  PluRecord p;
  p.code = GetText(record, 1, 5);
  p.name = GetText(record, 6, 24);
  for (size_t k = 0; k < 10; ++k) {
    p.quantities[k] = GetDouble(record, kQuantitiesPosition + 8 * k);
    p.amounts[k] = GetDouble(record, kAmountsPosition + 8 * k);
  }
  return p;
}

namespace {

// Characters 2 to 1 + n of an item (fewer when it is shorter).
std::string_view FromSecond(std::string_view item, size_t n) {
  return item.size() <= 1 ? std::string_view() : item.substr(1, n);
}

void ShowLoadingTitles(Session& s) {
  ShowStepTitle(s, "Inicializando...     ");
  ShowWorkSystem(s, "TARVO-VENTAS ");
  ShowWorkFile(s, "VTAPLU.VTA   ");
  ShowStatusLine(s, " Inicializando ventas de PLUs por tarjeta, favor de esperar...");
}

// The count of PLUs loaded so far, in the work box. A count is its own
// percentage of 100, so it goes through the console's progress figure:
// shown once per entry, and written into the screen only when the screen is
// next looked at.
void ShowLoadedCount(Session& s, unsigned char colour, int64_t count) {
  s.console.PrintFigure(13, 37, colour, "######", count, 100);
  s.console.Refresh(false);
}

// text, at most width characters, blank-padded to width at field. An
// empty item may have no bytes to point at.
void PutPadded(std::string_view text, size_t width, char* field) {
  std::memset(field, ' ', width);
  if (!text.empty()) std::memcpy(field, text.data(), text.size());
}

}  // namespace

bool ReadPluFields(ItemReader& reader, char* fields) {
  // Only items 2 and 3 are kept. An entry of one line of the common shape
  // is taken whole; any other is read item by item, each item copied as it
  // comes (it lies in the reader's buffer only until the next one is read)
  // and the others stepped over.
  std::string_view items[3];
  if (reader.TakePlainLine(kItemsPerEntry, items, 3)) {
    std::string_view code = FromSecond(items[1], 5);
    if (!AcceptsPluCode(code)) return false;
    // A value above 9999 takes five digits: an accepted code is five
    // characters, copied without a call.
    if (code.size() == 5) std::memcpy(fields, code.data(), 5); else PutPadded(code, 5, fields);
    PutPadded(FromSecond(items[2], 24), 24, fields + 5);
    return true;
  }
  reader.SkipItems(1);
  std::string code(FromSecond(reader.NextInPlace(), 5));
  std::string_view name = FromSecond(reader.NextInPlace(), 24);
  PutPadded(name, 24, fields + 5);
  reader.SkipItems(kItemsPerEntry - 3);
  if (!AcceptsPluCode(code)) return false;
  PutPadded(code, 5, fields);
  return true;
}

bool ReadPluEntry(ItemReader& reader, PluRecord* plu) {
  char fields[kPluFieldsLength];
  if (!ReadPluFields(reader, fields)) return false;
  plu->code.assign(fields, 5);
  plu->name.assign(fields + 5, 24);
  plu->quantities.fill(0);
  plu->amounts.fill(0);
  return true;
}

bool HoldsPluEntry(const Record& record) {
  if (record.size() < 29) return false;
  std::string code = record.substr(0, 5);
  for (char c : code)
    if (c < '0' || c > '9') return false;
  for (size_t i = 5; i < 29; ++i)
    if (static_cast<unsigned char>(record[i]) < 32) return false;
  return AcceptsPluCode(code);
}

PluList LoadPluList(Session& s, RecordFile& plus, RecordFile& groups) {
  ShowLoadingTitles(s);
  groups.Write(1, std::string(36, ' '));
  PluList list;
  ItemReader reader(s, kPluListFile, kLongestPluListItem);
  // Room for the most entries the list takes, as address space: memory is
  // used only as far as the list fills it, and the codes and records never
  // move while it grows.
  list.codes.reserve(kMostPluEntries);
  plus.Reserve(kMostPluEntries);
  // Every record starts with zero sums: only its code and name, read into
  // its first bytes, change from one to the next.
  Record bytes;
  PutPluRecordBytes(PluRecord(), &bytes);
  const unsigned char count_colour = ColourByte(1, 7);
  while (!reader.AtEnd()) {
    bool accepted = ReadPluFields(reader, bytes.data());
    ShowLoadedCount(s, count_colour, list.count());
    if (!accepted) continue;
    if (list.count() == kMostPluEntries) {
      HandleError(s, kInputPastEnd, 0, DescribeFailure("reading", kPluListFile, 0));
      break;
    }
    list.codes.emplace_back(5, ' ');
    std::memcpy(list.codes.back().data(), bytes.data(), 5);
    plus.Write(list.count(), bytes);
  }
  RememberPluAnswers(&list);
  return list;
}

int64_t LookUpPluRecord(const PluList& list, std::string_view code) {
  int64_t low = 1, high = list.count();
  while (high >= low) {
    int64_t middle = (low + high) / 2;
    int order = code.substr(0, 5).compare(std::string_view(list.codes[static_cast<size_t>(middle - 1)]).substr(0, 5));
    if (order == 0) return middle;
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return 0;
}

namespace {

// The five bytes of a code of five, as one number whose
// order is theirs as compared byte by byte.
uint64_t OrderedKey(std::string_view code) {
  uint32_t head;
  std::memcpy(&head, code.data(), 4);
  if constexpr (kLittleEndianHost) head = __builtin_bswap32(head);
  return uint64_t{head} << 8 | static_cast<unsigned char>(code[4]);
}

// True when every code stands before the next one, as the halving search
// compares them: each then stands alone, and the search finds it where it is.
bool StrictlyAscending(const std::vector<std::string>& codes) {
  // Two codes of five, as the list holds them, are compared as numbers,
  // each number taken once.
  uint64_t last_key = 0;
  for (size_t k = 0; k < codes.size(); ++k) {
    std::string_view code = codes[k];
    uint64_t key = code.size() == 5 ? OrderedKey(code) : 0;
    if (k > 0) {
      std::string_view last = codes[k - 1];
      bool before = code.size() == 5 && last.size() == 5 ? last_key < key
                                                         : last.substr(0, 5).compare(code.substr(0, 5)) < 0;
      if (!before) return false;
    }
    last_key = key;
  }
  return true;
}

}  // namespace

void RememberPluAnswers(PluList* list) {
  list->answers = PluAnswers();
  // A list in order needs no search: its k-th code is found at record k.
  // Any other list is searched code by code.
  if (StrictlyAscending(list->codes)) {
    for (size_t k = 0; k < list->codes.size(); ++k)
      list->answers.Remember(list->codes[k], static_cast<int64_t>(k) + 1);
    return;
  }
  for (const std::string& code : list->codes) list->answers.Remember(code, LookUpPluRecord(*list, code));
}

}  // namespace suite
