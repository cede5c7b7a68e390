// Fills a history with generated runs, for measuring talhist's reports:
// every store saves TALSEN's run of every day (sales per concept and card,
// consumption per ingredient), as `talhist guardar` would, each day's
// figures drawn from the store, the date and the item. The same arguments
// always give the same figures.
//
//   make_history BASE [--stores N] [--days N] [--items N] [--first AAAA-MM-DD]
//
// BASE is a SQLite file or a postgresql:// URL, as talhist's --base.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "history/history_base.h"
#include "history/history_save.h"
#include "history/iso_dates.h"

namespace {

struct Size {
  int stores = 1;
  int days = 365;
  int items = 300;  // items of each kind that count on a day
  std::string first = "2026-01-01";
};

unsigned Mix(unsigned a, unsigned b) {
  unsigned h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  return h ^ (h >> 13);
}

const char* const kCards[] = {"EFEC", "VISA", "MC  ", "AMEX", "DEBI", "VALE", "CORT", "BONO", "PROM",
                              "CRED", "CUPO"};

suite::SavedRun DayOf(const Size& size, int store, int day, const std::string& date) {
  suite::SavedRun run;
  char name[32];
  std::snprintf(name, sizeof name, "Tienda %03d", store);
  run.identity = {name, date, "TALSEN", date + " 23:30:00", date + " 23:31:10"};
  run.company = name;
  unsigned seed = Mix(static_cast<unsigned>(store), static_cast<unsigned>(day));
  // Nine of the eleven cards, the day's first met first.
  for (size_t k = 0; k < 9; ++k) run.codes[k] = kCards[(seed + k * 5) % 11];
  for (int kind = 0; kind < 2; ++kind) {
    for (int i = 0; i < size.items; ++i) {
      suite::SavedItem item;
      item.kind = kind == 0 ? suite::ItemKind::kSales : suite::ItemKind::kConsumption;
      // A tenth of the menu changes from day to day.
      int number = i + (Mix(seed, static_cast<unsigned>(i)) % 10 == 0 ? size.items : 0);
      char code[16];
      std::snprintf(code, sizeof code, "%d%06d", kind == 0 ? 6 : 1, number);
      item.code = code;
      item.plu = kind == 0 ? std::to_string(10000 + number) : "";
      item.description = (kind == 0 ? "PLATILLO " : "INSUMO ") + std::to_string(number);
      item.loose_per_whole = kind == 0 ? 1 : 1000;
      item.selections = "10000000000000000000";
      for (size_t k = 0; k < 10; ++k) {
        unsigned draw = Mix(seed ^ static_cast<unsigned>(number), static_cast<unsigned>(k));
        if (draw % 3 == 0) item.quantities[k] = 1 + draw % 7 + (kind == 0 ? 0 : 0.125);
      }
      run.items.push_back(std::move(item));
    }
  }
  return run;
}

bool TakeNumber(const char* text, int* n) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 1 || v > 100000) return false;
  *n = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Size size;
  bool ok = argc >= 2;
  for (int i = 2; ok && i + 1 < argc + 1; i += 2) {
    if (i + 1 >= argc) ok = false;
    else if (std::strcmp(argv[i], "--stores") == 0) ok = TakeNumber(argv[i + 1], &size.stores);
    else if (std::strcmp(argv[i], "--days") == 0) ok = TakeNumber(argv[i + 1], &size.days);
    else if (std::strcmp(argv[i], "--items") == 0) ok = TakeNumber(argv[i + 1], &size.items);
    else if (std::strcmp(argv[i], "--first") == 0 && suite::IsIsoDate(argv[i + 1])) size.first = argv[i + 1];
    else ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "usage: make_history BASE [--stores N] [--days N] [--items N] [--first AAAA-MM-DD]\n");
    return 2;
  }
  try {
    std::unique_ptr<suite::SqlDatabase> db =
        suite::OpenHistoryBase(suite::HistoryBaseOf(argv[1]), suite::HistoryUse::kSave);
    std::string date = size.first;
    for (int day = 0; day < size.days; ++day, date = suite::NextIsoDate(date))
      for (int store = 0; store < size.stores; ++store) suite::SaveRun(*db, DayOf(size, store, day, date));
  } catch (const suite::DatabaseError& e) {
    std::fprintf(stderr, "make_history: %s\n", e.message.c_str());
    return 1;
  }
  return 0;
}
