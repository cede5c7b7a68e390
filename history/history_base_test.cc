// Naming a base: a file or a server, and a server's URL as messages show it.
#include "history/history_base.h"

#include <gtest/gtest.h>

#include "history/iso_dates.h"

namespace suite {
namespace {

TEST(HistoryBase, AServerIsAPostgresqlUrlAndEverythingElseAFile) {
  EXPECT_TRUE(HistoryBaseOf("postgresql://central/tarvo").server);
  EXPECT_TRUE(HistoryBaseOf("POSTGRES://central/tarvo").server);
  EXPECT_FALSE(HistoryBaseOf("/srv/tarvo/TALHIST.DB").server);
  EXPECT_FALSE(HistoryBaseOf("postgresql.db").server);
  EXPECT_FALSE(HistoryBaseOf("file:postgresql://x").server);
}

TEST(HistoryBase, APasswordIsNeverShown) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://tarvo:s3cret@central:5432/tarvo", "postgresql://tarvo:***@central:5432/tarvo"},
      {"postgresql://tarvo:p@ss:w@central/tarvo", "postgresql://tarvo:***@central/tarvo"},
      {"postgresql://tarvo@central/tarvo?sslmode=require&password=s3cret&x=1",
       "postgresql://tarvo@central/tarvo?sslmode=require&password=***&x=1"},
      {"postgres://central/tarvo?password=s3cret", "postgres://central/tarvo?password=***"},
      {"postgresql://tarvo@/tarvo?host=/run/postgresql", "postgresql://tarvo@/tarvo?host=/run/postgresql"},
      {"postgresql://central/tarvo", "postgresql://central/tarvo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskedUrl(c.url), c.shown);
    EXPECT_EQ(UrlHoldsPassword(c.url), std::string(c.url) != c.shown) << c.url;
  }
  // A server that cannot be reached is named the same way.
  try {
    OpenPostgresDatabase("postgresql://tarvo:s3cret@/tarvo?host=/nonexistent&connect_timeout=2");
    FAIL() << "reached a server that is not there";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.fault, DatabaseFault::kUnreachable);
    EXPECT_NE(e.message.find("tarvo:***@"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("s3cret"), std::string::npos) << e.message;
  }
}

TEST(IsoDates, DaysWrittenAndCounted) {
  EXPECT_TRUE(IsIsoDate("2028-02-29"));
  EXPECT_FALSE(IsIsoDate("2026-02-29"));
  EXPECT_FALSE(IsIsoDate("2026-13-01"));
  EXPECT_FALSE(IsIsoDate("2026-1-01"));
  EXPECT_EQ(NextIsoDate("2026-12-31"), "2027-01-01");
  EXPECT_EQ(NextIsoDate("2028-02-28"), "2028-02-29");
  EXPECT_EQ(NextIsoDate("2026-02-28"), "2026-03-01");
  EXPECT_EQ(IsoDateOfQueue("122226"), "2026-12-22");
  EXPECT_EQ(IsoDateOfQueue("010185"), "1985-01-01");
  EXPECT_EQ(IsoDateOfQueue("023026"), "");
  EXPECT_EQ(IsoDateOfClock("12-22-2026"), "2026-12-22");
  EXPECT_EQ(IsoDateOfClock(""), "");
}

}  // namespace
}  // namespace suite
