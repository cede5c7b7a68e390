// The inventory suite's files as TALSEN and TALCFG read them: the name file
// KALDER.PRU, the names derived from it, the dimension table of the control
// file, item codes and their record numbers, and the lookups of recipes and
// ingredients. Inventory files are opened for reading only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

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

// Record number of a 7-character item code: base + (group - 1) x per group +
// number, group and number being the numeric values of characters 2-3, 4-7.
int64_t ItemRecordNumber(std::string_view code, int64_t base, int64_t per_group);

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
// when the number lies outside the file or the record is not live.
bool LookUpIngredient(Inventory& inv, std::string_view code, std::string_view* record, int64_t* number);
bool LookUpBaseRecipe(Inventory& inv, std::string_view code, std::string_view* record, int64_t* number);
bool LookUpCompoundRecipe(Inventory& inv, std::string_view code, std::string_view* record,
                          int64_t* number);

}  // namespace suite
