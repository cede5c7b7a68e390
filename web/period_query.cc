/*
 * Turns the raw query fields into a checked PeriodQuery, and a PeriodQuery back into a link.
 * ReadPeriodQuery goes field by field, refusing unknown and repeated names before Take checks and
 * stores the value, and then applies the rules that need several fields at once. The first problem
 * found ends the reading, with its message in *problem; the PeriodQuery may be partly filled by
 * then and is not to be used.
 */
#include "web/period_query.h"

#include <cctype>

#include "groups/variants.h"
#include "history/iso_dates.h"
#include "web/html.h"

namespace talweb {
namespace {

// The cast matters where char is signed: without it the bytes of an accented UTF-8 letter would be
// negative, fall below 32 and be refused.
bool HasControlCharacters(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// The chart's own names are refused on the page instead of being ignored.
bool TakenBy(QueryUse use, const std::string& name) {
  if (name == "desde" || name == "hasta" || name == "tienda") return true;
  return use == QueryUse::kChart && (name == "de" || name == "programa" || name == "codigo");
}

// The program of a chart: talsen, talsen2 .. talsen6 (any case).
std::string ProgramNamed(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "TALSEN" || suite::GroupVariantNamed(upper) != nullptr ? upper : "";
}

// Expects a name that TakenBy has accepted, since a name without a branch here would pass as true
// with nothing stored.
bool Take(PeriodQuery* q, const std::string& name, const std::string& value, std::string* problem) {
  if (name == "desde" || name == "hasta") {
    if (!suite::IsIsoDate(value)) {
      *problem = "La fecha «" + value + "» de «" + name + "» no es un día escrito AAAA-MM-DD.";
      return false;
    }
    (name == "desde" ? q->from : q->to) = value;
  } else if (name == "tienda") {
    // Empty: every store, as the form's first choice sends it.
    if (value.size() > kLongestStoreName || HasControlCharacters(value)) {
      *problem = "El nombre de una tienda tiene hasta " + std::to_string(kLongestStoreName) +
                 " caracteres, sin caracteres de control.";
      return false;
    }
    q->store = value;
  } else if (name == "de") {
    if (value != "tarjetas" && value != "ventas" && value != "consumo") {
      *problem = "La gráfica es de «tarjetas», «ventas» o «consumo».";
      return false;
    }
    q->subject = value;
  } else if (name == "programa") {
    // Replaces the default even when the name is unknown: ProgramNamed then returns "", and the
    // next check refuses it.
    q->program = ProgramNamed(value);
    if (q->program.empty()) {
      *problem = "El programa es talsen, o de talsen2 a talsen6.";
      return false;
    }
  } else if (name == "codigo") {
    if (value.empty() || value.size() > kLongestItemCode || HasControlCharacters(value)) {
      *problem = "El código tiene de 1 a " + std::to_string(kLongestItemCode) + " caracteres.";
      return false;
    }
    q->item = value;
  }
  return true;
}

}  // namespace

// Dates in this form compare as text in calendar order. From 2024-01-01 to 2024-01-03 counts 3;
// with a limit of 1 the loop stops at 2, enough to show the limit is passed without walking
// through centuries. Both dates must be valid already.
int DaysOfPeriod(const std::string& from, const std::string& to, int limit) {
  int days = 0;
  for (std::string d = from; d <= to && days <= limit; d = suite::NextIsoDate(d)) ++days;
  return days;
}

bool ReadPeriodQuery(const Fields& query, QueryUse use, PeriodQuery* q, bool* chosen, std::string* problem) {
  *chosen = !query.empty();
  // Succeeds with empty dates, so the caller has to look at *chosen before using them. An empty
  // chart query goes on and is refused below for lacking its dates.
  if (query.empty() && use == QueryUse::kPage) return true;
  for (size_t i = 0; i < query.size(); ++i) {
    const std::string& name = query[i].first;
    if (!TakenBy(use, name)) {
      *problem = "Esta página no lleva el parámetro «" + name + "».";
      return false;
    }
    // Comparing with all earlier fields stays cheap: TakenBy admits six names at most, so a longer
    // query is refused by its seventh field.
    for (size_t j = 0; j < i; ++j) {
      if (query[j].first == name) {
        *problem = "El parámetro «" + name + "» va una sola vez.";
        return false;
      }
    }
    if (!Take(q, name, query[i].second, problem)) return false;
  }
  if (q->from.empty() || q->to.empty()) {
    *problem = "El periodo lleva «desde» y «hasta», días escritos AAAA-MM-DD.";
    return false;
  }
  if (q->from > q->to) {
    *problem = "El periodo empieza el " + q->from + ", después de terminar (" + q->to + ").";
    return false;
  }
  // A period of 366 days passes, so a whole leap year fits; at 367 the count goes over the limit
  // and is refused.
  if (DaysOfPeriod(q->from, q->to, kLongestPeriodDays) > kLongestPeriodDays) {
    *problem = "El periodo tiene más de " + std::to_string(kLongestPeriodDays) + " días: pida uno más corto.";
    return false;
  }
  if (use == QueryUse::kChart) {
    if (q->subject.empty()) {
      *problem = "La gráfica lleva «de»: tarjetas, ventas o consumo.";
      return false;
    }
    // The program is TALSEN unless given, so a consumption chart passes without "programa".
    if (q->subject == "consumo" && q->program != "TALSEN") {
      *problem = "El consumo es de talsen: «programa» no va con una gráfica de consumo.";
      return false;
    }
    if (q->subject == "tarjetas" && !q->item.empty()) {
      *problem = "La gráfica de tarjetas no lleva «codigo».";
      return false;
    }
  }
  return true;
}

// The store is percent-encoded here, while `extra` is appended as it comes, so its values must be
// encoded by the caller. An empty store is left out, and the fields come in a fixed order, so
// queries that mean the same give the same text; Site::Period uses it as a cache key.
std::string PeriodTarget(const std::string& path, const PeriodQuery& q, const std::string& extra) {
  std::string target = path + "?desde=" + q.from + "&hasta=" + q.to;
  if (!q.store.empty()) target += "&tienda=" + PercentEncoded(q.store);
  return target + extra;
}

}  // namespace talweb
