// Replies kept for the next request that asks the same of the same state
// of the history (the key holds HistoryChangeMark): a year's period page
// takes tens of queries over every figure of the year, and managers ask
// for the same few periods again and again. Bounded in count and in bytes;
// the least recently asked go first, and those of a state the history has
// left age out the same way.
#pragma once

#include <list>
#include <memory>
#include <mutex>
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

}  // namespace talweb
