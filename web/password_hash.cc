/*
 * Makes and checks yescrypt hashes with libcrypt, and converts them to and from the text of the
 * password file. A hash from HashPassword goes out through PasswordFileText and comes back through
 * HashOfPasswordFile, ready for PasswordMatches, which hashes the candidate under the stored
 * hash's own settings and salt and compares the results.
 */
#include "web/password_hash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace talweb {
namespace {

// yescrypt's cost: 5 takes some 20-50 ms a check on a station's machine,
// slow enough to make guessing from a stolen file expensive.
constexpr unsigned long kCost = 5;
constexpr char kPrefix[] = "$y$";

// Gathers the differences over the full length instead of stopping at the first, so the time taken
// does not tell how many leading bytes agree.
bool SameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace

std::string HashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // With no random bytes passed in, libcrypt draws the salt's randomness from the system itself.
  if (!crypt_gensalt_rn(kPrefix, kCost, nullptr, 0, salt, sizeof salt)) return "";
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_rn(password.c_str(), salt, data.get(), sizeof *data);
  // The hash points into data, so it is copied out before the memset. A result that starts with
  // '*' is libcrypt's mark of failure, not a hash.
  std::string result = hash && hash[0] != '*' ? hash : "";
  std::memset(data.get(), 0, sizeof *data);
  return result;
}

bool PasswordMatches(const std::string& password, const std::string& hash) {
  if (hash.compare(0, std::strlen(kPrefix), kPrefix) != 0) return false;
  auto data = std::make_unique<crypt_data>();
  const char* made = crypt_rn(password.c_str(), hash.c_str(), data.get(), sizeof *data);
  bool same = made && made[0] != '*' && SameBytes(made, hash);
  std::memset(data.get(), 0, sizeof *data);
  return same;
}

std::string PasswordFileText(const std::string& hash) { return hash + "\n"; }

std::string HashOfPasswordFile(const std::string& text) {
  // Without a line end, find returns npos and the whole text is taken; anything after the first
  // line is ignored.
  std::string line = text.substr(0, text.find('\n'));
  if (line.compare(0, std::strlen(kPrefix), kPrefix) != 0 || line.size() < 20) return "";
  for (char c : line)
    if (c <= ' ' || c > '~') return "";
  return line;
}

}  // namespace talweb
