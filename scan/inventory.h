// The inventory suite's files as TALSEN and TALCFG read them: the name file
// KALDER.PRU, the names derived from it, the dimension table of the control
// file, item codes and their record numbers, and the lookups of recipes and
// ingredients. Inventory files are opened for reading only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/digit_bytes.h"
#include "common/record_file.h"
#include "common/session.h"

namespace suite {

// Record lengths of the inventory files.
constexpr size_t kNameFileLength = 72;
constexpr size_t kIngredientLength = 123;
constexpr size_t kControlLength = 512;
constexpr size_t kRecipeLength = 270;  // base and compound recipes
constexpr size_t kConceptLength = 673;
constexpr size_t kAuxiliaryLength = 68;
constexpr size_t kLccLength = 941;
constexpr size_t kExiLength = 2941;
constexpr size_t kSubLength = 114;

extern const char* const kNameFile;  // KALDER.PRU

// The six names of KALDER.PRU (12 characters each, as stored).
struct InventoryNames {
  std::string ingredients, base_recipes, concepts, auxiliary, control, compound_recipes;
};
InventoryNames ParseInventoryNames(const Record& record);
InventoryNames ReadInventoryNames(Session& s, int location = 0);
// Derived names: characters 3-5 of the source name give way to the kind.
std::string LccName(const std::string& concept_name);
std::string ExiName(const std::string& ingredient_name);
std::string SubName(const std::string& ingredient_name);
// A name as a file is opened by it: without its trailing blanks.
std::string FileNameOf(const std::string& stored_name);

// D1 to D12 of the control file.
struct DimensionTable {
  std::array<int16_t, 12> d{};
  int D(int i) const { return d[static_cast<size_t>(i - 1)]; }
  int64_t ConceptCount() const { return int64_t{D(9)} * D(10); }
  int64_t IngredientCount() const {
    return int64_t{D(1)} * D(2) + int64_t{D(3)} * D(4) + int64_t{D(5)} * D(6);
  }
};
DimensionTable ParseDimensionTable(const Record& control);
// Positions 1-35 without trailing blanks; 35 blanks stay 35 blanks.
std::string CompanyName(const Record& control);
// Position 285 is "1".
bool AllowanceFlag(const Record& control);

// A record of the four files with a status byte is live unless position 8
// holds 255. Records beyond the end of their file are never live: the walks
// stop at the end of the file and the lookups answer missing there.
// Asked per lookup and per concept: defined here.
inline bool IsLive(std::string_view record) {
  return record.size() >= 8 && static_cast<unsigned char>(record[7]) != 255;
}

// Characters 2 to 7 of a whole code are digits: the common case, whose
// values are read at once, the group's two and the number's four as words
// of digit bytes (digit_bytes.h). The consumption pass reads a code per
// recipe line; a short code, blanks or any other character take the
// general reading of a text value.
inline bool SixDigitParts(std::string_view code, int64_t* group, int64_t* number) {
  if (code.size() < 7) return false;
  uint16_t group_bytes;
  uint32_t number_bytes;
  std::memcpy(&group_bytes, code.data() + 1, sizeof group_bytes);
  std::memcpy(&number_bytes, code.data() + 3, sizeof number_bytes);
  if (!AllDigitBytes(group_bytes) || !AllDigitBytes(number_bytes)) return false;
  // The values byte by byte in the order of the code, whatever the host's.
  const unsigned char* d = reinterpret_cast<const unsigned char*>(code.data());
  *group = (d[1] - '0') * 10 + (d[2] - '0');
  *number = (((d[3] - '0') * 10 + (d[4] - '0')) * 10 + (d[5] - '0')) * 10 + (d[6] - '0');
  return true;
}

// ItemRecordNumber for a code that SixDigitParts does not read.
int64_t ItemRecordNumberOfText(std::string_view code, int64_t base, int64_t per_group);

// Record number of a 7-character item code: base + (group - 1) x per group +
// number, group and number being the numeric values of characters 2-3, 4-7.
// Asked for every recipe line the consumption pass meets: defined here.
inline int64_t ItemRecordNumber(std::string_view code, int64_t base, int64_t per_group) {
  int64_t group = 0, number = 0;
  if (SixDigitParts(code, &group, &number)) return base + (group - 1) * per_group + number;
  return ItemRecordNumberOfText(code, base, per_group);
}

// How the inventory files are read. An editor reads a record now and then;
// TALSEN walks the concept file start to end (through large read-ahead
// windows) and looks ingredients and recipes up thousands of times (those
// three files are read whole when opened: memory grows with the inventory,
// never with the queue).
enum class InventoryReads { kRecordByRecord, kWalksAndLookups };

// The files TALSEN holds open for the whole run.
struct Inventory {
  Inventory(Session& s, const InventoryNames& names, int location = 0,
            InventoryReads reads = InventoryReads::kRecordByRecord);
  InventoryNames names;
  RecordFile ingredients, control, base_recipes, concepts, auxiliary, compound_recipes;
  // Kept from the control record when the work files are opened.
  DimensionTable dimensions;
  bool allowance = false;
};

// The lookups: record number from the code; *record gets the record's
// bytes in place (valid until the next read of that file); missing (false)
// when the number lies outside the file or the record is not live. The
// consumption pass looks up tens of thousands of codes: defined here, so
// that a lookup in a file held in memory costs no call.
inline bool LookUpRecord(RecordFile& file, int64_t number, std::string_view* record, int64_t* out_number) {
  *out_number = number;
  *record = file.View(number);  // a number below 1 or past the end reads as zeros
  return number >= 1 && number <= file.RecordCount() && IsLive(*record);
}
inline bool LookUpIngredient(Inventory& inv, std::string_view code, std::string_view* record,
                             int64_t* number) {
  const DimensionTable& t = inv.dimensions;
  char type = code.empty() ? ' ' : code[0];
  int64_t per_group = type == '1' ? t.D(2) : type == '2' ? t.D(4) : t.D(6);
  int64_t base = type == '1'   ? 0
                 : type == '2' ? int64_t{t.D(1)} * t.D(2)
                               : int64_t{t.D(1)} * t.D(2) + int64_t{t.D(3)} * t.D(4);
  return LookUpRecord(inv.ingredients, ItemRecordNumber(code, base, per_group), record, number);
}
inline bool LookUpBaseRecipe(Inventory& inv, std::string_view code, std::string_view* record,
                             int64_t* number) {
  return LookUpRecord(inv.base_recipes, ItemRecordNumber(code, 0, inv.dimensions.D(8)), record, number);
}
inline bool LookUpCompoundRecipe(Inventory& inv, std::string_view code, std::string_view* record,
                                 int64_t* number) {
  return LookUpRecord(inv.compound_recipes, ItemRecordNumber(code, 0, inv.dimensions.D(12)), record,
                      number);
}

// The lookups of a pass that asks the same few thousand records over and
// over, as the consumption pass does per recipe line: each answers what
// LookUpIngredient, LookUpBaseRecipe and LookUpCompoundRecipe answer, the
// record number found or 0 for missing, without reading the record again
// once it has been asked: the inventory files are opened for reading only,
// so a record stays live or not for the whole run. Memory: a byte per
// record of the three files as far as the codes asked reach.
class InventoryLookups {
 public:
  // Takes the dimension table as it stands: it is read before any lookup.
  explicit InventoryLookups(Inventory& inv);
  // In line: the consumption pass asks one for every concept line.
  __attribute__((always_inline)) int64_t Ingredient(std::string_view code) {
    char type = code.empty() ? ' ' : code[0];
    const Block& b = type == '1' ? blocks_[0] : type == '2' ? blocks_[1] : blocks_[2];
    return Live(ingredients_, ItemRecordNumber(code, b.base, b.per_group));
  }
  int64_t BaseRecipe(std::string_view code) {
    return Live(base_recipes_, ItemRecordNumber(code, 0, base_per_group_));
  }
  int64_t CompoundRecipe(std::string_view code) {
    return Live(compound_recipes_, ItemRecordNumber(code, 0, compound_per_group_));
  }

 private:
  // Record numbers of one type of ingredient: the block's first less one,
  // and the records of each group.
  struct Block {
    int64_t base, per_group;
  };
  // Whether each record of a file is live, learned when it is first asked:
  // the table reaches as far as the highest record asked so far (the file
  // may be much longer than the records the codes name).
  struct KnownRecords {
    explicit KnownRecords(RecordFile& f) : file(f), count(f.RecordCount()) {}
    // What the lookup answers for a record not yet in the table.
    int64_t Learn(int64_t number);
    RecordFile& file;
    int64_t count;               // the file's records, a partial last one too
    std::vector<uint8_t> state;  // 0 not yet asked, 1 live, 2 not live
  };
  static int64_t Live(KnownRecords& known, int64_t number) {
    // A number below 1 wraps past the table.
    auto at = static_cast<uint64_t>(number - 1);
    uint8_t state = at < known.state.size() ? known.state[at] : 0;
    if (state == 0) return known.Learn(number);
    return state == 1 ? number : 0;
  }

  std::array<Block, 3> blocks_;
  int64_t base_per_group_, compound_per_group_;
  KnownRecords ingredients_, base_recipes_, compound_recipes_;
};

}  // namespace suite
