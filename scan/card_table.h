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
// as bits, for the search that every sale makes: ParseCardTable and
// CardSlot set all three.
struct CardTable {
  std::array<std::string, 9> codes;
  std::array<uint32_t, 9> numbers;
  unsigned free_entries = 0x1FF;  // bit k: entry k is free
  CardTable() {
    codes.fill("    ");
    numbers.fill(kFreeCardCode);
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

// The slot of a code, giving it a free entry when it is new (*taken is then
// true). A code of four blanks takes no entry: it is counted in slot 10.
// Every sale asks: defined here, so that it costs no call.
inline int CardSlot(CardTable& table, uint32_t wanted, bool* taken) {
  *taken = false;
  // A sale without a card must not hold an entry: the next new card would
  // take the same entry and the two cards' sales would print as one.
  if (wanted == kFreeCardCode) return kOtherSlot;
  // The first entry that holds the code or is free decides: the code (not
  // blank) is never both, and a table once full is only ever searched.
  unsigned holding = CardEntriesHolding(table.numbers, wanted);
  unsigned deciding = holding | table.free_entries;
  if (deciding == 0) return kOtherSlot;
  int k = __builtin_ctz(deciding);
  if ((holding >> k & 1) == 0) {
    table.free_entries &= ~(1u << k);
    table.numbers[static_cast<size_t>(k)] = wanted;
    table.codes[static_cast<size_t>(k)].assign(reinterpret_cast<const char*>(&wanted), 4);
    *taken = true;
  }
  return k + 1;
}
inline int CardSlot(CardTable& table, std::string_view code, bool* taken) {
  return CardSlot(table, CardCodeNumber(code), taken);
}

}  // namespace suite
