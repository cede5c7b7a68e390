#include "scan/inventory.h"

#include <cmath>
#include <cstring>

#include "common/digit_bytes.h"
#include "common/record_fields.h"
#include "common/text_value.h"
#include "common/trim_blanks.h"

namespace suite {

const char* const kNameFile = "KALDER.PRU";

InventoryNames ParseInventoryNames(const Record& record) {
  Record r = record;
  r.resize(kNameFileLength, ' ');
  InventoryNames n;
  n.ingredients = GetText(r, 1, 12);
  n.base_recipes = GetText(r, 13, 12);
  n.concepts = GetText(r, 25, 12);
  n.auxiliary = GetText(r, 37, 12);
  n.control = GetText(r, 49, 12);
  n.compound_recipes = GetText(r, 61, 12);
  return n;
}

InventoryNames ReadInventoryNames(Session& s, int location) {
  RecordFile file(s, kNameFile, kNameFileLength, OpenMode::kReadOnly, location);
  return ParseInventoryNames(file.Read(1));
}

namespace {

std::string Padded(const std::string& name) {
  std::string n = name;
  n.resize(12, ' ');
  return n;
}

}  // namespace

std::string LccName(const std::string& concept_name) {
  std::string n = Padded(concept_name);
  return n.substr(0, 2) + "LCC" + n.substr(5, 7);
}

std::string ExiName(const std::string& ingredient_name) {
  std::string n = Padded(ingredient_name);
  return n.substr(0, 2) + "EXI" + n.substr(5, 3) + ".ALM";
}

std::string SubName(const std::string& ingredient_name) {
  std::string n = Padded(ingredient_name);
  return n.substr(0, 2) + "SUB" + n.substr(5, 3) + ".ALM";
}

std::string FileNameOf(const std::string& stored_name) {
  return TrimBlanks(stored_name, TrimEnds::kTrailing, kBlanksOrNuls);
}

DimensionTable ParseDimensionTable(const Record& control) {
  Record r = control;
  r.resize(kControlLength, '\0');
  DimensionTable t;
  for (size_t i = 0; i < 12; ++i) t.d[i] = GetInt16(r, 36 + 2 * i);
  return t;
}

std::string CompanyName(const Record& control) {
  Record r = control;
  r.resize(kControlLength, '\0');
  return GetName(r, 1, 35);
}

bool AllowanceFlag(const Record& control) { return control.size() >= 285 && control[284] == '1'; }

namespace {

// Characters 2 to 7 of a whole code are digits: the common case, whose
// values are read at once, the group's two and the number's four as words
// of digit bytes (digit_bytes.h). The consumption pass reads a code per
// recipe line; a short code, blanks or any other character take the
// general reading of a text value.
bool SixDigitParts(std::string_view code, int64_t* group, int64_t* number) {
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

}  // namespace

int64_t ItemRecordNumber(std::string_view code, int64_t base, int64_t per_group) {
  int64_t group = 0, number = 0;
  if (SixDigitParts(code, &group, &number)) return base + (group - 1) * per_group + number;
  // Read in place: the blanks that pad a short code to 7 characters add
  // nothing to a value.
  auto part = [&code](size_t from, size_t width) {
    return from < code.size() ? code.substr(from, width) : std::string_view();
  };
  group = static_cast<int64_t>(std::trunc(TextValue(part(1, 2))));
  number = static_cast<int64_t>(std::trunc(TextValue(part(3, 4))));
  return base + (group - 1) * per_group + number;
}

namespace {

Caching LookedUp(InventoryReads reads) {
  return reads == InventoryReads::kWalksAndLookups ? Caching::kInMemory : Caching::kDirect;
}

Caching Walked(InventoryReads reads) {
  return reads == InventoryReads::kWalksAndLookups ? Caching::kReadAhead : Caching::kDirect;
}

}  // namespace

Inventory::Inventory(Session& s, const InventoryNames& n, int location, InventoryReads reads)
    // The control file is opened second, after the ingredient file.
    : names(n),
      ingredients(s, FileNameOf(n.ingredients), kIngredientLength, OpenMode::kReadOnly, location,
                  LookedUp(reads)),
      control(s, FileNameOf(n.control), kControlLength, OpenMode::kReadOnly, location),
      base_recipes(s, FileNameOf(n.base_recipes), kRecipeLength, OpenMode::kReadOnly, location,
                   LookedUp(reads)),
      concepts(s, FileNameOf(n.concepts), kConceptLength, OpenMode::kReadOnly, location, Walked(reads)),
      auxiliary(s, FileNameOf(n.auxiliary), kAuxiliaryLength, OpenMode::kReadOnly, location),
      compound_recipes(s, FileNameOf(n.compound_recipes), kRecipeLength, OpenMode::kReadOnly,
                       location, LookedUp(reads)) {}

namespace {

bool LookUp(RecordFile& file, int64_t number, std::string_view* record, int64_t* out_number) {
  *out_number = number;
  *record = file.View(number);  // a number below 1 or past the end reads as zeros
  return number >= 1 && number <= file.RecordCount() && IsLive(*record);
}

}  // namespace

bool LookUpIngredient(Inventory& inv, std::string_view code, std::string_view* record, int64_t* number) {
  const DimensionTable& t = inv.dimensions;
  char type = code.empty() ? ' ' : code[0];
  int64_t per_group = type == '1' ? t.D(2) : type == '2' ? t.D(4) : t.D(6);
  int64_t base = type == '1'   ? 0
                 : type == '2' ? int64_t{t.D(1)} * t.D(2)
                               : int64_t{t.D(1)} * t.D(2) + int64_t{t.D(3)} * t.D(4);
  return LookUp(inv.ingredients, ItemRecordNumber(code, base, per_group), record, number);
}

bool LookUpBaseRecipe(Inventory& inv, std::string_view code, std::string_view* record, int64_t* number) {
  return LookUp(inv.base_recipes, ItemRecordNumber(code, 0, inv.dimensions.D(8)), record, number);
}

bool LookUpCompoundRecipe(Inventory& inv, std::string_view code, std::string_view* record,
                          int64_t* number) {
  return LookUp(inv.compound_recipes, ItemRecordNumber(code, 0, inv.dimensions.D(12)), record,
                number);
}

}  // namespace suite
