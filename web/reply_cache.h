// Replies kept for the next request that asks the same of the same state
// of the history (the key holds HistoryChangeMark): a year's period page
// takes tens of queries over every figure of the year, and managers ask
// for the same few periods again and again. Bounded in count and in bytes;
// the least recently asked go first, and those of a state the history has
// left age out the same way.
#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "web/web_exchange.h"

namespace talweb {

constexpr size_t kCachedReplies = 256;
constexpr size_t kCachedBytes = 64 << 20;

class ReplyCache {
 public:
  explicit ReplyCache(size_t most_replies = kCachedReplies, size_t most_bytes = kCachedBytes)
      : most_replies_(most_replies), most_bytes_(most_bytes) {}
  // nullptr when none is kept for the key.
  std::shared_ptr<const WebReply> Find(const std::string& key);
  void Keep(const std::string& key, std::shared_ptr<const WebReply> reply);
  size_t bytes() const;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const WebReply> reply;
    size_t bytes;
  };
  size_t most_replies_, most_bytes_;
  mutable std::mutex mutex_;
  std::list<Entry> recent_;  // most recently asked first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_key_;
  size_t bytes_ = 0;
};

// One request at a time makes the reply of a key: a hundred managers who
// open the year's page just after a save wait for the first one's page
// rather than each making their own at once, which would take the memory
// and the processors of a hundred.
class MakingTurns {
 public:
  class Turn {
   public:
    Turn(MakingTurns& turns, std::string key);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    MakingTurns& turns_;
    std::string key_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  std::set<std::string> making_;
};

}  // namespace talweb
