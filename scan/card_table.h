// The card table of TARJET.VTA: the first nine card codes (or group keys)
// met take the slots 1 to 9 in order; every further code is counted in slot
// 10, "OTROS". TALSEN and the group programs place every sale through it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/record_fields.h"
#include "common/record_file.h"

namespace suite {

constexpr size_t kCardTableLength = 36;
constexpr int kOtherSlot = 10;
extern const char* const kCardTableFile;  // TARJET.VTA

// The code a, b, c, d as the number CardCodeNumber gives of it, formed
// in a register: characters put into memory one by one and read back as
// one number make the processor wait for them.
inline uint32_t CardCodeOfChars(char a, char b, char c, char d) {
  auto u = [](char ch) { return static_cast<uint32_t>(static_cast<unsigned char>(ch)); };
  if constexpr (kLittleEndianHost) {
    return u(a) | u(b) << 8 | u(c) << 16 | u(d) << 24;
  } else {
    return u(a) << 24 | u(b) << 16 | u(c) << 8 | u(d);
  }
}

// A code as the table holds it, four characters (blank-padded, cut), as
// one number: codes are compared once per sale and entry.
inline uint32_t CardCodeNumber(std::string_view code) {
  uint32_t n;
  if (code.size() >= 4) {
    std::memcpy(&n, code.data(), 4);
    return n;
  }
  auto at = [&code](size_t i) { return i < code.size() ? code[i] : ' '; };
  return CardCodeOfChars(at(0), at(1), at(2), at(3));
}

// Four blanks as CardCodeNumber gives them, in either byte order.
constexpr uint32_t kFreeCardCode = 0x20202020u;

// Nine codes of four characters; four blanks mark a free entry. The codes
// are kept as text, for the reports, and as numbers with the free entries
// as bits, for the search: ParseCardTable and CardSlot set all three.
//
// A code's slot, once CardSlot has given it, never changes: a held code
// keeps its entry, four blanks go to slot 10, and a code that found no free
// entry finds none later, as entries are never freed. So every answer is
// remembered in a small table placed by the code's number, and a sale
// whose card was seen before costs one look there.
struct CardTable {
  struct Answer {
    uint32_t code;
    int32_t slot;
  };
  static constexpr size_t kAnswerPlaces = 256;
  std::array<std::string, 9> codes;
  std::array<uint32_t, 9> numbers;
  unsigned free_entries = 0x1FF;  // bit k: entry k is free
  // A place not yet taken holds four blanks' answer, which is true.
  std::array<Answer, kAnswerPlaces> answers;
  CardTable() {
    codes.fill("    ");
    numbers.fill(kFreeCardCode);
    answers.fill(Answer{kFreeCardCode, kOtherSlot});
  }
};
Record CardTableRecord(const CardTable& table);
CardTable ParseCardTable(const Record& record);

// Bit k set when entry k holds code: every sale asks it of all nine
// entries, four at a time where the processor compares four at once.
inline unsigned CardEntriesHolding(const std::array<uint32_t, 9>& numbers, uint32_t code) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(code));
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&numbers[0]));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&numbers[4]));
  auto bits = [&wanted](__m128i four) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
  };
  return bits(first) | bits(second) << 4 | static_cast<unsigned>(numbers[8] == code) << 8;
#else
  unsigned mask = 0;
  for (size_t k = 0; k < numbers.size(); ++k) mask |= static_cast<unsigned>(numbers[k] == code) << k;
  return mask;
#endif
}

// The place of a code's remembered answer: the top byte of a product
// that every byte of the code reaches.
inline size_t CardAnswerPlace(uint32_t code) {
  return static_cast<size_t>((code * 0x9E3779B1u) >> 24) % CardTable::kAnswerPlaces;
}

// CardSlot by the search of the nine entries, the answer then remembered.
int SearchCardSlot(CardTable& table, uint32_t wanted, bool* taken);

// The slot of a code, giving it a free entry when it is new (*taken is then
// true). A code of four blanks takes no entry: it is counted in slot 10.
// Every sale asks: defined here, so that a card seen before costs no call.
inline int CardSlot(CardTable& table, uint32_t wanted, bool* taken) {
  const CardTable::Answer& known = table.answers[CardAnswerPlace(wanted)];
  if (known.code == wanted) {
    *taken = false;
    return known.slot;
  }
  return SearchCardSlot(table, wanted, taken);
}
inline int CardSlot(CardTable& table, std::string_view code, bool* taken) {
  return CardSlot(table, CardCodeNumber(code), taken);
}

}  // namespace suite
