// The query of the period pages, checked before anything is read:
//   /periodo?desde=AAAA-MM-DD&hasta=AAAA-MM-DD[&tienda=NOMBRE]
//   /periodo/grafica.png?...&de=tarjetas|ventas|consumo[&programa=talsenN][&codigo=CODIGO]
// Each name at most once, no other name; the days real, desde not after
// hasta, at most kLongestPeriodDays days. Whether the store is one of the
// history's is for the page to say: only the base knows its stores.
#pragma once

#include <string>

#include "web/web_exchange.h"

namespace talweb {

constexpr int kLongestPeriodDays = 366;
constexpr size_t kLongestStoreName = 80;
constexpr size_t kLongestItemCode = 20;

struct PeriodQuery {
  std::string from, to;  // AAAA-MM-DD
  std::string store;     // "" (or tienda=) for every store
  // The chart's:
  std::string subject;   // tarjetas, ventas or consumo
  std::string program = "TALSEN";
  std::string item;      // "" for the largest items
};

enum class QueryUse { kPage, kChart };

// False with the reason, in Spanish, when the query is not one the page
// takes. An empty query of the page is no period: *chosen is false then.
bool ReadPeriodQuery(const Fields& query, QueryUse use, PeriodQuery* q, bool* chosen, std::string* problem);

// The target of a page or chart of the period: path and the query, its
// values percent-encoded; `extra` ends it ("&de=ventas").
std::string PeriodTarget(const std::string& path, const PeriodQuery& q, const std::string& extra = "");

// The days from `from` to `to`, both counted (0 when to is before from),
// counted no further than `limit` + 1.
int DaysOfPeriod(const std::string& from, const std::string& to, int limit);

}  // namespace talweb
