// Builders of the files of an installation, from a few lines of test code:
// the inventory suite's files named by KALDER.PRU and the transaction queue.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace suite::testing {

struct RecipeLine {
  std::string code;  // 7 characters; a blank first character ends a list
  float quantity = 0;
};

struct ConceptSpec {
  std::string code;         // "6GGNNNN"
  std::string description;
  std::string plu = "     ";  // the LCC record's positions 1-5
  bool live = true;
  std::array<std::vector<RecipeLine>, 3> sections{};
  std::vector<float> allowances;  // percentages of section 1's lines
};

struct ItemSpec {  // an ingredient, a base recipe or a compound recipe
  std::string code;
  std::string description;
  bool live = true;
  double loose_per_whole = 1;     // ingredients: W
  std::string selections;          // ingredients: the EXI flags, "1" at k for selection k
  std::vector<RecipeLine> lines;   // recipes: up to 20 lines
};

// The file names the builder writes; LCC, EXI and SUB follow the suite's rule.
struct InstallationNames {
  std::string ingredients = "ABINS001.ALM", base_recipes = "ABREC001.ALM",
              concepts = "ABCON001.ALM", auxiliary = "ABAUX001.ALM", control = "ABCTL001.ALM",
              compound_recipes = "ABCMP001.ALM";
};

class InventoryBuilder {
 public:
  InventoryBuilder();
  // D1 .. D12 of the dimension table.
  InventoryBuilder& Dimensions(const std::array<int16_t, 12>& d);
  InventoryBuilder& Company(const std::string& name);
  InventoryBuilder& Allowance(bool on);
  InventoryBuilder& Concept(const ConceptSpec& c);
  InventoryBuilder& Ingredient(const ItemSpec& i);
  InventoryBuilder& BaseRecipe(const ItemSpec& r);
  InventoryBuilder& CompoundRecipe(const ItemSpec& r);
  // A concept record (and its LCC record) written at number n as given.
  InventoryBuilder& RawConcept(int64_t n, const std::string& record, const std::string& lcc);
  // Selection names for the SUB file (selection k at record k + 10).
  InventoryBuilder& SelectionName(int k, const std::string& name);
  // Writes KALDER.PRU and every file it names into folder.
  void Write(const std::string& folder) const;

  const InstallationNames& names() const { return names_; }

 private:
  struct Placed {
    int64_t number;
    std::string record;
  };
  int64_t NumberOf(const std::string& code) const;

  InstallationNames names_;
  std::array<int16_t, 12> d_{};
  std::string company_;
  bool allowance_ = false;
  std::vector<Placed> concepts_, lcc_, ingredients_, exi_, base_, compound_, sub_;
};

struct SaleSpec {
  std::string plu;
  char quantity = '1';         // position 29
  std::string card = "    ";   // positions 91-94
  std::string decimal = "        ";  // positions 61-68
  char mark = ' ';             // position 30
  std::string item_text = "ITEM    ";
  std::string second_card = "    ";
  char location = ' ';
  std::string amount = "        ";
  std::string terminal = "  ";  // positions 17-18
  char type = '1';
};

// The 128-byte queue record of a sale (or of another type through sale.type).
std::string SaleRecord(const SaleSpec& sale);

class QueueBuilder {
 public:
  QueueBuilder();
  // Record 1's date, positions 41-46 (MMDDYY).
  QueueBuilder& HeaderDate(const std::string& mmddyy);
  QueueBuilder& DateRecord(const std::string& mmddyy);
  QueueBuilder& Sale(const SaleSpec& sale);
  QueueBuilder& Record(char type);  // a record of another type, or the end mark
  // Pads the queue with type "2" records up to n records.
  QueueBuilder& FillTo(int64_t n);
  int64_t count() const { return static_cast<int64_t>(bytes_.size() / 128); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace suite::testing
