// The record field decoders and the inventory parsers on any bytes: the name
// file's record, the control record's dimension table, item codes, and the
// names derived from them, which must reach no file above the network root.
#include "scan/inventory.h"
#include "scan/queue.h"
#include "dos/dos_path.h"
#include "common/record_fields.h"
#include "fuzz/fuzz_input.h"
#include "groups/plu_list.h"

using suite::fuzz::Require;

namespace {

// Takes a raw name field, reduces it with FileNameOf and checks the result;
// RequireNetworkPathBelowRoot passes over names that map to no path or don't start with two
// backslashes.
void CheckName(const std::string& stored) {
  std::string name = suite::FileNameOf(stored);
  Require(name.size() <= stored.size(), "a file name is no longer than its field");
  suite::fuzz::RequireNetworkPathBelowRoot(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  suite::Record record = bytes;
  // Short input is padded with NULs to the control record's length, while longer input keeps its
  // full length; bytes itself stays unpadded for the checks below.
  record.resize(std::max<size_t>(record.size(), suite::kControlLength), '\0');

  suite::InventoryNames n = suite::ParseInventoryNames(record);
  for (const std::string* name : {&n.ingredients, &n.base_recipes, &n.concepts, &n.auxiliary,
                                  &n.control, &n.compound_recipes})
    CheckName(*name);
  // These names are built from parsed ones, so they are checked again in their derived form.
  CheckName(suite::LccName(n.concepts));
  CheckName(suite::ExiName(n.ingredients));
  CheckName(suite::SubName(n.ingredients));

  suite::DimensionTable d = suite::ParseDimensionTable(record);
  (void)d.ConceptCount();
  (void)d.IngredientCount();
  (void)suite::CompanyName(record);
  (void)suite::AllowanceFlag(record);
  (void)suite::IsLive(bytes);
  // Whole seven-byte codes only, ten at most: 20 bytes give those at 0 and 7, as 14 + 7 passes the
  // end. The dimensions come from the same input, so they can be as odd as the codes.
  for (size_t at = 0; at + 7 <= bytes.size() && at < 64; at += 7)
    (void)suite::ItemRecordNumber(bytes.substr(at, 7), d.D(1), d.D(2));

  suite::Record sale = bytes;
  // Cut or filled with blanks to exactly one queue record.
  sale.resize(suite::kQueueRecordLength, ' ');
  suite::Sale s;
  if (suite::ReadSale(sale, 2, &s)) Require(s.plu.size() == 5 && s.card.size() == 4, "sale fields");
  suite::Record plu = bytes;
  plu.resize(suite::kPluRecordLength, '\0');
  suite::Record written;
  // Parsed and written back, but only the length is compared, not the bytes.
  suite::PutPluRecordBytes(suite::ParsePluRecord(plu), &written);
  Require(written.size() == suite::kPluRecordLength, "PLU record length");
  // With 20 bytes the decoders run at positions 1 and 9; 57 is the last position tried.
  for (size_t at = 0; at + 8 <= bytes.size() && at < 64; at += 8) {
    (void)suite::GetInt16(bytes, at + 1);
    (void)suite::GetFloat(bytes, at + 1);
    (void)suite::GetDouble(bytes, at + 1);
  }
  return 0;
}
