/*
 * Keeps a failure count and the time of the last failure for each address, and turns the pair into
 * a remaining wait. A caller asks WaitBeforeTry before checking a password, then reports the
 * outcome to Failed or Succeeded. One mutex guards the map.
 */
#include "web/login_throttle.h"

#include <algorithm>

namespace talweb {

int64_t LoginThrottle::WaitAfter(int failures) {
  if (failures <= kFreeTries) return 0;
  // Failure 4 gives 1000 ms, failure 5 gives 2000, failure 9 gives 32000, and failure 10 would
  // give 64000 but is cut to 60000. The cap at 16 keeps the shift in range however high the count
  // climbs.
  int doublings = std::min(failures - kFreeTries - 1, 16);
  return std::min<int64_t>(int64_t{1000} << doublings, kLongestWaitMs);
}

int64_t LoginThrottle::WaitBeforeTry(const std::string& address, int64_t now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = tries_.find(address);
  if (it == tries_.end()) return 0;
  int64_t ready = it->second.last_ms + WaitAfter(it->second.failures);
  return std::max<int64_t>(0, ready - now_ms);
}

void LoginThrottle::Failed(const std::string& address, int64_t now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An address already in the map adds no entry, so only a new one pushes another out.
  if (tries_.size() >= kRememberedAddresses && !tries_.count(address)) {
    auto quietest = std::min_element(tries_.begin(), tries_.end(), [](const auto& a, const auto& b) {
      return a.second.last_ms < b.second.last_ms;
    });
    tries_.erase(quietest);
  }
  Tries& t = tries_[address];
  ++t.failures;
  t.last_ms = now_ms;
}

void LoginThrottle::Succeeded(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  tries_.erase(address);
}

}  // namespace talweb
