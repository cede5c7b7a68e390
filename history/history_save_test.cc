// Saving runs into a SQLite history and reading periods back: the sums by
// card code, a rerun that replaces, the schema's version, and a file that
// is busy, read-only or no database at all.
#include "history/history_save.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "history/history_schema.h"
#include "history/period_figures.h"
#include "history/sqlite_database.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

SavedItem Item(ItemKind kind, const std::string& code, const std::string& description,
               std::array<double, 10> quantities) {
  SavedItem item;
  item.kind = kind;
  item.code = code;
  item.description = description;
  item.quantities = quantities;
  return item;
}

SavedRun DayRun(const std::string& store, const std::string& date, std::array<std::string, 9> codes,
             std::vector<SavedItem> items) {
  SavedRun run;
  run.identity = {store, date, "TALSEN", date + " 23:30:00", date + " 23:31:00"};
  run.company = "LA FONDA";
  run.codes = codes;
  run.items = std::move(items);
  return run;
}

const std::array<std::string, 9> kEfecVisa = {"EFEC", "VISA", "    ", "    ", "    ",
                                             "    ", "    ", "    ", "    "};
const std::array<std::string, 9> kVisaAmex = {"VISA", "AMEX", "    ", "    ", "    ",
                                             "    ", "    ", "    ", "    "};

PeriodRequest Sales(const std::string& from, const std::string& to) {
  return PeriodRequest{"TALSEN", ItemKind::kSales, from, to, {}};
}

struct HistorySaveTest : ::testing::Test {
  TempDir dir;
  std::string path = dir.File("TALHIST.DB");
  std::unique_ptr<SqlDatabase> Open(int busy_ms = 2000) {
    return OpenSqliteDatabase(path, SqliteOpening::kCreate, busy_ms);
  }
  // A second connection's statement, as another program would make it.
  void Other(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(HistorySaveTest, APeriodAddsTheDaysByCardCodeWhateverColumnTheCodeHad) {
  auto db = Open();
  // Day 1: EFEC in column 1, VISA in 2; day 2: VISA in 1 and a new AMEX,
  // a concept that first sells that day, and OTROS (column 10).
  EXPECT_EQ(SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa,
                             {Item(ItemKind::kSales, "6010001", "TACOS", {2, 3}),
                              Item(ItemKind::kSales, "6010002", "QUESADILLA", {0, 1.5})})),
            SaveOutcome::kAdded);
  SaveRun(*db, DayRun("centro", "2026-12-02", kVisaAmex,
                   {Item(ItemKind::kSales, "6010001", "TACOS DE BISTEC", {4, 0, 0, 0, 0, 0, 0, 0, 0, 7}),
                    Item(ItemKind::kSales, "6010003", "POZOLE", {0, 5})}));
  PeriodFigures p = QueryPeriod(*db, Sales("2026-12-01", "2026-12-02"));
  EXPECT_EQ(p.runs, 2);
  EXPECT_EQ(p.codes[0], "EFEC");
  EXPECT_EQ(p.codes[1], "VISA");
  EXPECT_EQ(p.codes[2], "AMEX");
  EXPECT_EQ(p.codes[3], "    ");
  ASSERT_EQ(p.lines.size(), 3u);
  EXPECT_EQ(p.lines[0].code, "6010001");
  EXPECT_EQ(p.lines[0].description, "TACOS DE BISTEC");  // the latest day's text
  EXPECT_EQ(p.lines[0].quantities, (std::array<double, 10>{2, 3 + 4, 0, 0, 0, 0, 0, 0, 0, 7}));
  EXPECT_EQ(p.lines[1].quantities, (std::array<double, 10>{0, 1.5}));
  EXPECT_EQ(p.lines[1].description, "QUESADILLA");
  EXPECT_EQ(p.lines[2].quantities, (std::array<double, 10>{0, 0, 5}));
  // One day alone is that day.
  PeriodFigures first = QueryPeriod(*db, Sales("2026-12-01", "2026-12-01"));
  ASSERT_EQ(first.lines.size(), 2u);
  EXPECT_EQ(first.lines[0].quantities, (std::array<double, 10>{2, 3}));
  EXPECT_EQ(QueryPeriod(*db, Sales("2026-12-03", "2026-12-31")).runs, 0);
}

TEST_F(HistorySaveTest, SavingADayAgainReplacesItAndSavingTwiceEqualsSavingOnce) {
  auto db = Open();
  SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010001", "TACOS", {2})}));
  SaveRun(*db, DayRun("norte", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010001", "TACOS", {1})}));
  SavedRun corrected =
      DayRun("centro", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010002", "FLAN", {9})});
  EXPECT_EQ(SaveRun(*db, corrected), SaveOutcome::kReplaced);
  PeriodFigures once = QueryPeriod(*db, Sales("2026-12-01", "2026-12-01"));
  EXPECT_EQ(SaveRun(*db, corrected), SaveOutcome::kReplaced);
  PeriodFigures twice = QueryPeriod(*db, Sales("2026-12-01", "2026-12-01"));
  EXPECT_EQ(twice.runs, 2);
  ASSERT_EQ(twice.lines.size(), once.lines.size());
  for (size_t i = 0; i < once.lines.size(); ++i) EXPECT_EQ(twice.lines[i].quantities, once.lines[i].quantities);
  // centro's TACOS went with the earlier save; norte's stay.
  EXPECT_EQ(twice.lines[0].quantities[0], 1);
  EXPECT_EQ(twice.lines[1].quantities[0], 9);
  PeriodRequest centro = Sales("2026-12-01", "2026-12-01");
  centro.stores = {"centro"};
  EXPECT_EQ(QueryPeriod(*db, centro).lines.size(), 1u);
  EXPECT_EQ(QueryStoredDays(*db, PeriodRequest{"", ItemKind::kSales, "2026-01-01", "2026-12-31", {}}).size(), 2u);
}

// A base adds up in an order of its own; the same days, saved in another
// order or kept by another base, must give the same figures to the last
// bit. 1e16 + 1 is 1e16 in a double and 1 + 1 + 1e16 is not: the three
// stores' figures come out alike only when every query adds them in one
// order (the runs' start times here).
TEST_F(HistorySaveTest, TheFiguresDoNotHangOnTheOrderTheRunsWereSaved) {
  struct Store {
    const char* name;
    const char* started;
    double quantity;
  };
  const std::vector<Store> stores = {{"centro", "2026-12-01 23:10:00", 1e16},
                                     {"norte", "2026-12-01 23:20:00", 1},
                                     {"sur", "2026-12-01 23:30:00", 1}};
  auto save = [&](SqlDatabase& db, bool reversed) {
    for (size_t i = 0; i < stores.size(); ++i) {
      const Store& store = stores[reversed ? stores.size() - 1 - i : i];
      SavedRun run = DayRun(store.name, "2026-12-01", kEfecVisa,
                            {Item(ItemKind::kSales, "6010001", "TACOS", {store.quantity})});
      run.identity.started = store.started;
      SaveRun(db, run);
    }
  };
  auto in_order = Open();
  save(*in_order, false);
  auto reversed = OpenSqliteDatabase(dir.File("REVERSED.DB"), SqliteOpening::kCreate, 2000);
  save(*reversed, true);
  PeriodRequest day = Sales("2026-12-01", "2026-12-01");
  for (SqlDatabase* db : {in_order.get(), reversed.get()}) {
    SCOPED_TRACE(db->Name());
    PeriodFigures period = QueryPeriod(*db, day);
    ASSERT_EQ(period.lines.size(), 1u);
    EXPECT_EQ(period.lines[0].quantities[0], 1e16);
    std::vector<DayFigure> item = QueryDailyFigures(*db, day, "6010001");
    std::vector<DayFigure> total = QueryDailyFigures(*db, day, "");
    ASSERT_EQ(item.size(), 1u);
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(item[0].quantity, 1e16);
    EXPECT_EQ(total[0].quantity, 1e16);
    DailyColumns columns = QueryDailyColumns(*db, day);
    ASSERT_EQ(columns.days.size(), 1u);
    EXPECT_EQ(columns.days[0].quantities[0], 1e16);
  }
}

TEST_F(HistorySaveTest, OnlyCountedFiguresAreKept) {
  auto db = Open();
  double nan = std::nan("");
  SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa,
                   {Item(ItemKind::kSales, "6010001", "TACOS", {-2, 0, nan, 3})}));
  PeriodFigures p = QueryPeriod(*db, Sales("2026-12-01", "2026-12-01"));
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_EQ(p.lines[0].quantities, (std::array<double, 10>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
}

TEST_F(HistorySaveTest, HostileTextIsStoredAndReadBackAsText) {
  auto db = Open();
  const std::string store = "O'Brien\"; DROP TABLE runs; -- Тако 店";
  const std::string text = "'); DELETE FROM run_figures; --  ñ ü ☺";
  SaveRun(*db, DayRun(store, "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, text, text, {1})}));
  PeriodRequest r = Sales("2026-12-01", "2026-12-01");
  r.stores = {store};
  PeriodFigures p = QueryPeriod(*db, r);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_EQ(p.stores, std::vector<std::string>{store});
  EXPECT_EQ(p.lines[0].code, text);
  EXPECT_EQ(p.lines[0].description, text);
}

TEST_F(HistorySaveTest, SchemaVersionIsKeptAndANewerOneRefused) {
  auto db = Open();
  BringSchemaForward(*db);
  EXPECT_EQ(StoredSchemaVersion(*db), CurrentSchemaVersion());
  Other("UPDATE history_schema SET version = " + std::to_string(CurrentSchemaVersion() + 1));
  try {
    SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa, {}));
    FAIL() << "a newer schema was written to";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kNewerSchema);
    EXPECT_NE(e.message.find("newer talhist"), std::string::npos) << e.message;
  }
}

TEST_F(HistorySaveTest, AnOlderSchemaIsBroughtForwardWithItsRunsKept) {
  auto db = Open();
  SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010001", "TACOS", {2})}));
  // A later version that adds a column: the runs saved before stay whole.
  std::vector<SchemaStep> later = HistorySchemaSteps();
  later.push_back({CurrentSchemaVersion() + 1, {"ALTER TABLE runs ADD COLUMN note TEXT"}});
  BringSchemaForward(*db, later);
  EXPECT_EQ(StoredSchemaVersion(*db), CurrentSchemaVersion(later));
  EXPECT_EQ(QueryPeriod(*db, Sales("2026-12-01", "2026-12-01")).lines.size(), 1u);
  BringSchemaForward(*db, later);  // nothing left to do
  EXPECT_EQ(StoredSchemaVersion(*db), CurrentSchemaVersion(later));
}

TEST_F(HistorySaveTest, AFileThatIsNoHistoryIsRefused) {
  dir.Write("TALHIST.DB", std::string(4096, 'x'));
  try {
    auto db = Open();
    SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa, {}));
    FAIL() << "saved into a file that is no database";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kDamaged);
  }
  ::unlink(path.c_str());
  Other("CREATE TABLE runs (x INTEGER)");
  try {
    auto db = Open();
    SaveRun(*db, DayRun("centro", "2026-12-01", kEfecVisa, {}));
    FAIL() << "saved into another program's database";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kDamaged);
  }
  // A report finds no history where there is no file.
  try {
    OpenSqliteDatabase(dir.File("NONE.DB"), SqliteOpening::kExisting);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kUnreachable);
    EXPECT_NE(e.message.find("NONE.DB"), std::string::npos);
  }
}

TEST_F(HistorySaveTest, ABusyFileIsWaitedForAndAFileThatStaysBusyIsReported) {
  BringSchemaForward(*Open());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  SavedRun run = DayRun("centro", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010001", "TACOS", {2})});
  try {
    SaveRun(*Open(/*busy_ms=*/200), run);
    FAIL() << "saved while another writer held the file";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kBusy);
  }
  // The other writer lets go within the wait: the save goes through.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(SaveRun(*Open(/*busy_ms=*/10000), run), SaveOutcome::kAdded);
  release.join();
  sqlite3_close(other);
}

TEST_F(HistorySaveTest, AReadOnlyFileGivesItsReportsAndRefusesASave) {
  SaveRun(*Open(), DayRun("centro", "2026-12-01", kEfecVisa, {Item(ItemKind::kSales, "6010001", "TACOS", {2})}));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write any file (root)";
  auto db = OpenSqliteDatabase(path, SqliteOpening::kExisting);
  EXPECT_EQ(QueryPeriod(*db, Sales("2026-12-01", "2026-12-01")).lines.size(), 1u);
  try {
    SaveRun(*db, DayRun("centro", "2026-12-02", kEfecVisa, {}));
    FAIL() << "saved into a read-only file";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kReadOnly);
  }
}

}  // namespace
}  // namespace suite
