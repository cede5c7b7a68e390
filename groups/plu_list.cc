#include "groups/plu_list.h"

#include "scan/work_box.h"
#include "common/item_reader.h"
#include "common/console.h"
#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/record_fields.h"
#include "common/text_value.h"

namespace suite {

const char* const kPluListFile = "ASC-B";

bool AcceptsPluCode(std::string_view code) {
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
void ShowLoadedCount(Session& s, int64_t count) {
  s.console.PrintFigure(13, 37, ColourByte(1, 7), "######", count, 100);
  s.console.Refresh(false);
}

}  // namespace

bool ReadPluEntry(ItemReader& reader, PluRecord* plu) {
  // Only items 2 and 3 are kept, copied as they come: an item lies in the
  // reader's buffer only until the next one is read. The others are
  // stepped over.
  reader.SkipItems(1);
  plu->code.assign(FromSecond(reader.NextInPlace(), 5));
  plu->name.assign(FromSecond(reader.NextInPlace(), 24));
  reader.SkipItems(kItemsPerEntry - 3);
  if (!AcceptsPluCode(plu->code)) return false;
  // Blank-padded to the widths of the record's fields; the strings of a
  // record used again keep their room.
  plu->code.resize(5, ' ');
  plu->name.resize(24, ' ');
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
  PluRecord plu;
  Record bytes;
  while (!reader.AtEnd()) {
    bool accepted = ReadPluEntry(reader, &plu);
    ShowLoadedCount(s, list.count());
    if (!accepted) continue;
    if (list.count() == kMostPluEntries) {
      HandleError(s, kInputPastEnd, 0, DescribeFailure("reading", kPluListFile, 0));
      break;
    }
    list.codes.push_back(plu.code);
    PutPluRecordBytes(plu, &bytes);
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

// True when every code stands before the next one, as the halving search
// compares them: each then stands alone, and the search finds it where it is.
bool StrictlyAscending(const std::vector<std::string>& codes) {
  for (size_t k = 1; k < codes.size(); ++k)
    if (std::string_view(codes[k - 1]).substr(0, 5).compare(std::string_view(codes[k]).substr(0, 5)) >= 0)
      return false;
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
