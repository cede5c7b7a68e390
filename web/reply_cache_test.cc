// The kept replies stay within their count and their bytes, the least
// recently asked going first.
#include "web/reply_cache.h"

#include <gtest/gtest.h>

namespace talweb {
namespace {

std::shared_ptr<const WebReply> ReplyOf(size_t bytes) {
  auto reply = std::make_shared<WebReply>();
  reply->body.assign(bytes, 'x');
  return reply;
}

TEST(ReplyCache, KeepsWithinItsCountAndBytesDroppingTheLeastRecentlyAsked) {
  ReplyCache cache(3, 1000);
  cache.Keep("a", ReplyOf(100));
  cache.Keep("b", ReplyOf(100));
  cache.Keep("c", ReplyOf(100));
  ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent: b goes first
  cache.Keep("d", ReplyOf(100));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("c"), nullptr);
  EXPECT_NE(cache.Find("d"), nullptr);
  EXPECT_EQ(cache.bytes(), 3 * 101u);

  // Bytes: a large reply pushes out as many as it needs; one larger than
  // the whole cache is not kept at all.
  cache.Keep("e", ReplyOf(700));
  EXPECT_LE(cache.bytes(), 1000u);
  EXPECT_NE(cache.Find("e"), nullptr);
  cache.Keep("f", ReplyOf(2000));
  EXPECT_EQ(cache.Find("f"), nullptr);
  // Kept again under its key: replaced, not counted twice.
  cache.Keep("e", ReplyOf(10));
  EXPECT_EQ(cache.Find("e")->body.size(), 10u);
  EXPECT_LE(cache.bytes(), 1000u);
}

}  // namespace
}  // namespace talweb
