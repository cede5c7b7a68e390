/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the keys that come out with the expected
 * ones. Decode runs a whole byte string through a decoder of its own and ends it with a timeout,
 * which suits the table of complete inputs. The last test drives the decoder by hand to look at
 * its state between the bytes of one sequence.
 */
#include "os/key_decoder.h"

#include <gtest/gtest.h>

#include "common/key_codes.h"

namespace suite {
namespace {

std::vector<std::string> Decode(const std::string& bytes, bool timeout_at_end = true) {
  KeyDecoder d;
  std::vector<std::string> keys;
  // Goes by the string's length, so the NUL of the script case is fed like any other byte.
  for (unsigned char c : bytes) {
    d.Feed(c);
    while (d.HasKey()) keys.push_back(d.TakeKey());
  }
  // Ends the wait for more bytes: without it the lone Esc case would stay pending and give no key.
  if (timeout_at_end) d.Timeout();
  while (d.HasKey()) keys.push_back(d.TakeKey());
  return keys;
}

TEST(KeyDecoder, Table) {
  struct Case { std::string bytes; std::vector<std::string> keys; };
  const std::string E = "\x1b";
  const Case cases[] = {
      {"a", {"a"}},
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\r\n", {"\r"}},  // CR LF is one Enter
      {"\x7f", {"\b"}},
      {"\b", {"\b"}},
      {E, {E}},  // a lone Esc after the wait
      {E + E + "[A", {E, ExtendedKey(kUp)}},
      {E + "[A", {ExtendedKey(kUp)}},
      {E + "[B", {ExtendedKey(kDown)}},
      {E + "[C", {ExtendedKey(kRight)}},
      {E + "[D", {ExtendedKey(kLeft)}},
      {E + "[H", {ExtendedKey(kHome)}},
      {E + "[F", {ExtendedKey(kEnd)}},
      {E + "OH", {ExtendedKey(kHome)}},
      {E + "OF", {ExtendedKey(kEnd)}},
      {E + "[1~", {ExtendedKey(kHome)}},  // Linux console Home
      {E + "[4~", {ExtendedKey(kEnd)}},
      {E + "[2~", {ExtendedKey(kInsert)}},
      {E + "[3~", {ExtendedKey(kDelete)}},
      {E + "OP", {ExtendedKey(kF1)}},
      {E + "OS", {ExtendedKey(62)}},
      {E + "[[A", {ExtendedKey(kF1)}},    // Linux console F1
      {E + "[[E", {ExtendedKey(63)}},
      {E + "[15~", {ExtendedKey(63)}},    // F5
      {E + "[17~", {ExtendedKey(64)}},    // F6
      {E + "[21~", {ExtendedKey(kF10)}},
      {E + "[1;5C", {ExtendedKey(kRight)}},  // with a modifier
      {E + "[99~x", {"x"}},                // unknown: dropped whole
      {E + "[200~", {}},
      {std::string("\0H", 2), {ExtendedKey(kUp)}},  // NUL + scan code from a script
      {"\xC3\xB1", {"\xA4"}},             // ñ
      {"\xC3\xA1" "b", {"\xA0", "b"}},   // á
      {"\xE2\x82\xAC", {}},               // € has no CP437 byte
      {"\xC3" "a", {"a"}},                // a broken letter is dropped
  };
  // Each case starts with a new decoder, so an unfinished sequence cannot spill into the next one.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, AnEscapeWaitsForTheRestOfItsSequence) {
  KeyDecoder d;
  d.Feed(0x1b);
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.Pending());
  d.Feed('[');
  d.Feed('A');
  // Stops the test here if no key came, before TakeKey is called.
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.TakeKey(), ExtendedKey(kUp));
  EXPECT_FALSE(d.Pending());
}

}  // namespace
}  // namespace suite
