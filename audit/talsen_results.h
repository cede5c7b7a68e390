// What a TALSEN run leaves in its folder, read back by the station tools:
// the inventory it read and its work files, opened for reading only, and
// the lines of its two reports one at a time, with the figures the reports
// counted.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audit/consumption_report.h"
#include "common/record_file.h"
#include "scan/inventory.h"

namespace suite {

struct TalsenReadBack {
  explicit TalsenReadBack(Session& s);
  Inventory inventory;
  RecordFile sums;   // VTAPLU.VTA
  RecordFile cards;  // TARJET.VTA
};

// The concepts the sales report lists: in use, a sum above 0.
struct SoldConcept {
  Record concept;  // the concept record
  std::string plu;  // positions 1-5 of its LCC record
  std::array<double, 10> sums{};
};
class SoldConcepts {
 public:
  SoldConcepts(Session& s, TalsenReadBack& results);
  bool Next(SoldConcept* sold);
  // The concept records a run walks, each of which it zeroes in VTAPLU.VTA.
  int64_t walked() const { return walked_; }

 private:
  TalsenReadBack& results_;
  RecordFile lcc_;
  int64_t walked_;
  int64_t n_ = 0;
};

// The ingredients the consumption report lists for a selection (0: all).
struct ConsumedIngredient {
  Record ingredient;   // the ingredient record
  std::string selections;  // the 20 selection flags of its EXI record
  IngredientFigures figures;
};
class ConsumedIngredients {
 public:
  ConsumedIngredients(Session& s, TalsenReadBack& results, int selection);
  bool Next(ConsumedIngredient* consumed);

 private:
  TalsenReadBack& results_;
  RecordFile consumption_, exi_;
  int selection_;
  int64_t reachable_;
  int64_t n_ = 0;
};

}  // namespace suite
