/*
 * Hands out the idle connection given back last, or opens a new one, and takes it back while there
 * is room.
 */
#include "web/history_connections.h"

namespace talweb {

std::unique_ptr<suite::SqlDatabase> HistoryConnections::Take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<suite::SqlDatabase> db = std::move(idle_.back());
      idle_.pop_back();
      return db;
    }
  }
  // Opened outside the lock, so a slow server does not hold up other requests.
  return suite::OpenHistoryBase(base_, suite::HistoryUse::kRead);
}

void HistoryConnections::GiveBack(std::unique_ptr<suite::SqlDatabase> db) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (idle_.size() < kIdleConnections) idle_.push_back(std::move(db));
}

}  // namespace talweb
