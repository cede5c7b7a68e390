// The figures of one run as the history keeps them: which run it was, the
// columns it counted in, and per line of its report the item and its ten
// figures. Only what the printed report counted is kept: a figure above 0
// (the others print blank and count nowhere), and TALSEN6's amount of every
// quantity it prints.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace suite {

// What a line of the history is: TALSEN's sales of a concept, TALSEN's
// consumption of an ingredient, a group program's sales of a PLU.
enum class ItemKind : char { kSales = 'V', kConsumption = 'C', kPlu = 'P' };

// Which run, and where; texts are UTF-8.
struct RunIdentity {
  std::string store;
  std::string business_date;  // AAAA-MM-DD, the queue's date
  std::string program;        // TALSEN, TALSEN2 .. TALSEN6
  std::string started;        // AAAA-MM-DD HH:MM:SS
  std::string ended;
};

struct SavedItem {
  ItemKind kind = ItemKind::kSales;
  std::string code;         // concept, ingredient or PLU code
  std::string plu;          // a concept's PLU; empty for the others
  std::string description;  // as it was that day, trailing blanks removed
  double loose_per_whole = 1;  // an ingredient's W; 1 for the others
  std::string selections;      // an ingredient's 20 selection flags
  // Column k (0 to 9, the last OTROS) of the day's report; a figure that
  // was not counted is 0.
  std::array<double, 10> quantities{};
  std::array<double, 10> amounts{};
};

struct SavedRun {
  RunIdentity identity;
  std::string company;
  bool whole_and_loose = false;  // TALSEN's consumption figures as whole/loose units
  int selection = 0;             // TALSEN's consumption selection, 0 for all
  bool amounts = false;          // TALSEN6: the amounts are kept
  // The card codes or group keys of columns 1 to 9 as the run's table held
  // them, four characters ("    " a free entry).
  std::array<std::string, 9> codes;
  std::vector<SavedItem> items;  // in the report's order, kind by kind
};

}  // namespace suite
