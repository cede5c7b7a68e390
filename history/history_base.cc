#include "history/history_base.h"

#include <cctype>

#include "history/sqlite_database.h"

namespace suite {

const char* const kStationHistoryFile = "TALHIST.DB";

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Masks the text from `from` up to the first of `ends` (or the end).
void MaskFrom(std::string& url, size_t from, const char* ends) {
  size_t to = url.find_first_of(ends, from);
  if (to == std::string::npos) to = url.size();
  url.replace(from, to - from, "***");
}

}  // namespace

HistoryBase HistoryBaseOf(const std::string& text) {
  HistoryBase base;
  base.server = StartsWithNoCase(text, "postgresql://") || StartsWithNoCase(text, "postgres://");
  base.location = text;
  return base;
}

std::string MaskedUrl(const std::string& url) {
  std::string masked = url;
  size_t scheme = masked.find("://");
  if (scheme == std::string::npos) return masked;
  size_t authority = scheme + 3;
  // The user information ends at the last "@" before the path: a password
  // may itself hold "@" or ":" when it is not percent-encoded.
  size_t path = masked.find_first_of("/?", authority);
  size_t at = masked.rfind('@', path == std::string::npos ? std::string::npos : path);
  if (at != std::string::npos && at >= authority) {
    size_t colon = masked.find(':', authority);
    if (colon != std::string::npos && colon < at) masked.replace(colon + 1, at - colon - 1, "***");
  }
  for (size_t p = masked.find('?'); p != std::string::npos; p = masked.find('&', p + 1)) {
    if (masked.compare(p + 1, 9, "password=") == 0) MaskFrom(masked, p + 10, "&");
  }
  return masked;
}

bool UrlHoldsPassword(const std::string& url) { return MaskedUrl(url) != url; }

std::unique_ptr<SqlDatabase> OpenHistoryBase(const HistoryBase& base, HistoryUse use) {
  if (base.server) return OpenPostgresDatabase(base.location);
  return OpenSqliteDatabase(base.location,
                            use == HistoryUse::kSave ? SqliteOpening::kCreate : SqliteOpening::kExisting);
}

}  // namespace suite
