/*
 * Finds the inventory files through the names kept in a first file and opens them together, then
 * turns item codes into record numbers. ReadInventoryNames gets the names, Inventory opens a file
 * for each, and InventoryLookups takes its layout from the dimension table of the control file, so
 * an Inventory has to exist first. Records are padded to full length before fields are cut from
 * them, so a short one gives blank or zero fields. The files are all opened read-only.
 */
#include "scan/inventory.h"

#include <algorithm>
#include <cmath>

#include "common/record_fields.h"
#include "common/text_value.h"
#include "common/trim_blanks.h"

namespace suite {

const char* const kNameFile = "KALDER.PRU";

// Six names of 12 characters lie end to end, at positions 1, 13, 25, 37, 49 and 61. They keep
// their padding here; FileNameOf takes it off when a file is opened.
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

// The names below are cut at fixed places, and substr throws when it starts past the end, so a
// short name is filled to 12 first.
std::string Padded(const std::string& name) {
  std::string n = name;
  n.resize(12, ' ');
  return n;
}

}  // namespace

// Characters 3 to 5 are replaced and the rest kept, extension included: "AB123456.DAT" gives
// "ABLCC456.DAT".
std::string LccName(const std::string& concept_name) {
  std::string n = Padded(concept_name);
  return n.substr(0, 2) + "LCC" + n.substr(5, 7);
}

// Unlike LccName, this sets the extension too: "AB123456.DAT" gives "ABEXI456.ALM".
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

// Twelve 16-bit numbers, at positions 36, 38 and so on to 58. The NUL padding makes those beyond a
// short record zero.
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

// The flag is the character at position 285; a record too short to hold it means no.
bool AllowanceFlag(const Record& control) { return control.size() >= 285 && control[284] == '1'; }

// The first character is skipped; the next two are the group, from 1, and the four after them the
// number in it. With base 100 and 50 a group, "A030012" gives 100 + (3 - 1) * 50 + 12 = 212. A
// group of 0 can bring the result below 1, which Learn answers with 0.
int64_t ItemRecordNumberOfText(std::string_view code, int64_t base, int64_t per_group) {
  int64_t group = 0, number = 0;
  // Read in place: the blanks that pad a short code to 7 characters add
  // nothing to a value.
  auto part = [&code](size_t from, size_t width) {
    return from < code.size() ? code.substr(from, width) : std::string_view();
  };
  group = static_cast<int64_t>(std::trunc(TextValue(part(1, 2))));
  number = static_cast<int64_t>(std::trunc(TextValue(part(3, 4))));
  return base + (group - 1) * per_group + number;
}

// Reads the record once and notes in state whether it is live (1) or not (2); the vector grows
// just as far as the highest number asked.
int64_t InventoryLookups::KnownRecords::Learn(int64_t number) {
  // As LookUpRecord answers: missing outside the file or when not live.
  if (number < 1 || number > count) return 0;
  auto at = static_cast<size_t>(number - 1);
  if (at >= state.size()) state.resize(at + 1);
  state[at] = IsLive(file.View(number)) ? 1 : 2;
  return state[at] == 1 ? number : 0;
}

// Each block is its start and its records per group, and starts where the one before ends. With
// D(1) to D(4) as 5, 100, 4 and 50 the starts are 0, 500 and 700. The factors are widened first so
// that the products cannot overflow an int.
InventoryLookups::InventoryLookups(Inventory& inv)
    : blocks_{{{0, inv.dimensions.D(2)},
               {int64_t{inv.dimensions.D(1)} * inv.dimensions.D(2), inv.dimensions.D(4)},
               {int64_t{inv.dimensions.D(1)} * inv.dimensions.D(2) + int64_t{inv.dimensions.D(3)} * inv.dimensions.D(4),
                inv.dimensions.D(6)}}},
      base_per_group_(inv.dimensions.D(8)),
      compound_per_group_(inv.dimensions.D(12)),
      ingredients_(inv.ingredients),
      base_recipes_(inv.base_recipes),
      compound_recipes_(inv.compound_recipes) {}

namespace {

Caching LookedUp(InventoryReads reads) {
  return reads == InventoryReads::kWalksAndLookups ? Caching::kInMemory : Caching::kDirect;
}

Caching Walked(InventoryReads reads) {
  return reads == InventoryReads::kWalksAndLookups ? Caching::kReadAhead : Caching::kDirect;
}

}  // namespace

// reads sets the caching of the ingredient, recipe and concept files; control and auxiliary are
// opened the same way whatever it says.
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

}  // namespace suite
