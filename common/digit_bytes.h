// Several digit characters tested at once, as the bytes of one unsigned
// word. The readers that every sale passes through (the queue's amounts and
// quantities, the PLU codes) load four or eight characters at a time and
// must know without a loop that each one is '0' to '9'.
//
// Taking '0' from every byte makes a byte below '0' borrow into its top bit;
// adding 0x46 (0x80 - ':') to every byte makes a byte above '9' carry into
// its top bit. The bytes of a word of digits do neither, and none of them
// borrows from or carries into the next. Of a word that holds other bytes,
// the lowest such byte sets its own top bit before anything can spill into
// it. So the test is exact: true for a word of digits, false for any other.
//
// Worked example: "12a4", loaded on a little-endian host (the first
// character in the low byte), is 0x34613231.
//   0x34613231 - 0x30303030 = 0x04310201   no top bit: no byte below '0'
//   0x34613231 + 0x46464646 = 0x7AA77877   'a' + 0x46 = 0xA7, its top bit set
//   (0x04310201 | 0x7AA77877) & 0x80808080 = 0x00800000: not all digits.
// For "1234" (0x34333231) the two words are 0x04030201 and 0x7A797877: no
// top bit is set, and 0x04030201 holds the digits' values, one a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace suite {

// byte in every byte of a Word: EveryByte<uint32_t>('0') is 0x30303030.
template <typename Word>
constexpr Word EveryByte(unsigned char byte) {
  static_assert(std::is_unsigned_v<Word>, "a word of bytes is unsigned");
  return static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFF * byte);
}

// True when every byte of bytes is a digit character, '0' to '9'.
template <typename Word>
constexpr bool AllDigitBytes(Word bytes) {
  constexpr Word kBorrowOrCarry = EveryByte<Word>(0x80);
  Word below_zero = static_cast<Word>(bytes - EveryByte<Word>('0'));
  Word above_nine = static_cast<Word>(bytes + EveryByte<Word>(0x80 - ('9' + 1)));
  return ((below_zero | above_nine) & kBorrowOrCarry) == 0;
}

// The value of each digit byte, in the same byte; for a word that
// AllDigitBytes accepts.
template <typename Word>
constexpr Word DigitValues(Word bytes) {
  return static_cast<Word>(bytes - EveryByte<Word>('0'));
}

namespace digit_bytes_examples {

// The first N - 1 characters of text as a little-endian load reads them.
template <typename Word, size_t N>
constexpr Word Loaded(const char (&text)[N]) {
  static_assert(N - 1 == sizeof(Word), "one character a byte");
  Word word = 0;
  for (size_t i = 0; i < N - 1; ++i)
    word = static_cast<Word>(word | Word{static_cast<unsigned char>(text[i])} << (8 * i));
  return word;
}

static_assert(Loaded<uint32_t>("12a4") == 0x34613231u);
static_assert(!AllDigitBytes(Loaded<uint32_t>("12a4")));
static_assert(AllDigitBytes(Loaded<uint32_t>("1234")));
static_assert(DigitValues(Loaded<uint32_t>("1234")) == 0x04030201u);
static_assert(AllDigitBytes(Loaded<uint32_t>("0000")) && AllDigitBytes(Loaded<uint32_t>("9999")));
// The neighbours of the digits, in the lowest byte and in the highest.
static_assert(!AllDigitBytes(Loaded<uint32_t>("/000")) && !AllDigitBytes(Loaded<uint32_t>(":999")));
static_assert(!AllDigitBytes(Loaded<uint32_t>("000/")) && !AllDigitBytes(Loaded<uint32_t>("999:")));
// Blanks, a byte above 127 and a NUL.
static_assert(!AllDigitBytes(Loaded<uint32_t>(" 123")) && !AllDigitBytes(uint32_t{0x3132B933}));
static_assert(!AllDigitBytes(uint32_t{0x31003233}) && !AllDigitBytes(uint32_t{0xFF313233}));
// Eight at a time, as the queue's amounts are read.
static_assert(AllDigitBytes(Loaded<uint64_t>("01234567")));
static_assert(DigitValues(Loaded<uint64_t>("98765432")) == 0x0203040506070809u);
static_assert(!AllDigitBytes(Loaded<uint64_t>("00118.30")) && !AllDigitBytes(Loaded<uint64_t>("0011830 ")));

}  // namespace digit_bytes_examples

}  // namespace suite
