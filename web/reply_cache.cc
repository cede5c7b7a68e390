/*
 * Holds finished replies in a list ordered by last use, with a map from key to list position, and
 * lets one request at a time make the reply of a key. ReplyCache and MakingTurns share no state:
 * the caller looks in the cache, takes a Turn, looks again, and keeps what it made before the Turn
 * ends.
 */
#include "web/reply_cache.h"

namespace talweb {

std::shared_ptr<const WebReply> ReplyCache::Find(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = by_key_.find(key);
  if (found == by_key_.end()) return nullptr;
  // Moving the node with splice leaves its iterator valid, so by_key_ needs no update.
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->reply;
}

void ReplyCache::Keep(const std::string& key, std::shared_ptr<const WebReply> reply) {
  size_t bytes = key.size() + reply->Body().size();
  if (bytes > most_bytes_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = by_key_.find(key);
  if (found != by_key_.end()) {
    bytes_ -= found->second->bytes;
    recent_.erase(found->second);
    by_key_.erase(found);
  }
  recent_.push_front(Entry{key, std::move(reply), bytes});
  by_key_[key] = recent_.begin();
  bytes_ += bytes;
  // The new entry is in front and fits within the byte limit by itself, so trimming for bytes ends
  // before reaching it. The key is erased from the map first because it lives in the node being
  // popped.
  while (recent_.size() > most_replies_ || bytes_ > most_bytes_) {
    bytes_ -= recent_.back().bytes;
    by_key_.erase(recent_.back().key);
    recent_.pop_back();
  }
}

size_t ReplyCache::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

MakingTurns::Turn::Turn(MakingTurns& turns, std::string key) : turns_(turns), key_(std::move(key)) {
  std::unique_lock<std::mutex> lock(turns_.mutex_);
  // A Turn's end wakes the waiters of all keys, so each checks again that its own key is free.
  turns_.ended_.wait(lock, [this] { return turns_.making_.count(key_) == 0; });
  turns_.making_.insert(key_);
}

MakingTurns::Turn::~Turn() {
  {
    std::lock_guard<std::mutex> lock(turns_.mutex_);
    turns_.making_.erase(key_);
  }
  turns_.ended_.notify_all();
}

}  // namespace talweb
