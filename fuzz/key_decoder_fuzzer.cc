// The key decoder on any bytes a terminal or a script may send: every key
// is one character or NUL and a scan code, and nothing piles up unbounded.
#include "os/key_decoder.h"
#include "fuzz/fuzz_input.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::KeyDecoder decoder;
  size_t keys = 0;
  for (size_t i = 0; i < size; ++i) {
    // A 0xFF byte stands for a pause in the input.
    if (data[i] == 0xFF) {
      decoder.Timeout();
    } else {
      decoder.Feed(data[i]);
    }
    while (decoder.HasKey()) {
      std::string key = decoder.TakeKey();
      Require(key.size() == 1 || (key.size() == 2 && key[0] == '\0'), "a key is a byte or NUL and a code");
      ++keys;
    }
  }
  decoder.Timeout();
  while (decoder.HasKey()) {
    decoder.TakeKey();
    ++keys;
  }
  Require(!decoder.Pending(), "a pause ends every sequence");
  Require(keys <= size + 1, "no more keys than bytes");
  return 0;
}
