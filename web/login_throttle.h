// Repeated wrong passwords slow down: after kFreeTries wrong ones in a row
// from one address, that address must wait before its next try is checked
// at all, one second after the fourth, doubling with each further one up to
// a minute. A right password clears the count. The times are the caller's
// (milliseconds of a steady clock), so the rule is tested without waiting.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace talweb {

constexpr int kFreeTries = 3;
constexpr int64_t kLongestWaitMs = 60000;
// Addresses remembered at most; the quietest is forgotten first.
constexpr size_t kRememberedAddresses = 4096;

class LoginThrottle {
 public:
  // 0 when a try from `address` may be checked now, else the milliseconds
  // it must still wait.
  int64_t WaitBeforeTry(const std::string& address, int64_t now_ms);
  void Failed(const std::string& address, int64_t now_ms);
  void Succeeded(const std::string& address);

 private:
  struct Tries {
    int failures = 0;
    int64_t last_ms = 0;
  };
  static int64_t WaitAfter(int failures);
  std::mutex mutex_;
  std::map<std::string, Tries> tries_;
};

}  // namespace talweb
