// The connections of the period pages to the history's base, kept between
// requests: opening a server's costs round trips, a file's reads its
// schema. Each is used by one request at a time; one that failed is not
// given back. A file is opened only for reading.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "history/history_base.h"

namespace talweb {

constexpr size_t kIdleConnections = 8;

class HistoryConnections {
 public:
  explicit HistoryConnections(suite::HistoryBase base) : base_(std::move(base)) {}
  const suite::HistoryBase& base() const { return base_; }
  // An idle connection, or a new one: DatabaseError when the base cannot be
  // opened.
  std::unique_ptr<suite::SqlDatabase> Take();
  // After a request that went well; beyond kIdleConnections it is closed.
  void GiveBack(std::unique_ptr<suite::SqlDatabase> db);

 private:
  suite::HistoryBase base_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<suite::SqlDatabase>> idle_;
};

}  // namespace talweb
