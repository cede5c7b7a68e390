#include "common/plain_line.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace suite {
namespace {

constexpr size_t kBlock = 64;
constexpr size_t kPiece = 16;

// Where in a block of up to 64 bytes each kind of byte lies, one bit a
// byte, the first byte in the lowest bit; and what needs no place.
struct BlockMasks {
  uint64_t commas = 0;
  uint64_t quotes = 0;
  uint64_t blanks = 0;
  int comma_count = 0;
  bool controls = false;  // a byte below 32: a tab, a CR and the like
};

// The masks of the first `length` bytes (64 at most) at bytes, which may be
// read as far as the end of their last piece of 16: what lies after them
// counts as letters, of no kind looked for. Inlined, so that a whole
// block's four pieces are unrolled.
__attribute__((always_inline)) inline BlockMasks MasksOf(const char* bytes, size_t length) {
  BlockMasks m;
  const size_t pieces = (length + kPiece - 1) / kPiece;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"'), blank = _mm_set1_epi8(' '),
                below_blank = _mm_set1_epi8(' ' - 1), zero = _mm_setzero_si128();
  __m128i controls = zero, commas_counted = zero;
#pragma GCC unroll 4
  for (size_t i = 0; i < pieces; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + kPiece * i));
    if (kPiece * (i + 1) > length) {
      // The bytes of the last piece past the length become letters.
      const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
      const __m128i past = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(length - kPiece * i - 1)));
      v = _mm_or_si128(_mm_andnot_si128(past, v), _mm_and_si128(past, _mm_set1_epi8('A')));
    }
    auto bits = [&](__m128i equal) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(equal))) << (kPiece * i);
    };
    const __m128i commas = _mm_cmpeq_epi8(v, comma);
    m.commas |= bits(commas);
    commas_counted = _mm_sub_epi8(commas_counted, commas);  // a match is -1
    m.quotes |= bits(_mm_cmpeq_epi8(v, quote));
    m.blanks |= bits(_mm_cmpeq_epi8(v, blank));
    // A byte is below 32 when the smaller of it and 31 (unsigned) is itself.
    controls = _mm_or_si128(controls, _mm_cmpeq_epi8(_mm_min_epu8(v, below_blank), v));
  }
  const __m128i sums = _mm_sad_epu8(commas_counted, zero);  // of each half
  m.comma_count = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  m.controls = _mm_movemask_epi8(controls) != 0;
#else
  for (size_t i = 0; i < length; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == ',') {
      m.commas |= bit;
      ++m.comma_count;
    }
    if (byte == '"') m.quotes |= bit;
    if (byte == ' ') m.blanks |= bit;
    if (byte < ' ') m.controls = true;
  }
#endif
  return m;
}

// Each bit the parity of the bits up to it: 1 from an opening quote up to
// the byte before its closing quote.
uint64_t PrefixXor(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  return x ^ x << 32;
}

// An item as the reader gives it: a quoted one without its quotes.
std::string_view ItemOf(const char* start, const char* end) {
  size_t length = static_cast<size_t>(end - start);
  if (length >= 2 && *start == '"') return std::string_view(start + 1, length - 2);
  return std::string_view(start, length);
}

}  // namespace

bool SplitPlainLine(std::string_view content, size_t readable_after, int count, std::string_view* items,
                    int kept) {
  const size_t size = content.size();
  if (size == 0) return false;  // a blank line, which the reader steps over
  const char* const line = content.data();
  // What a block hands the next about its last byte: a comma (an item
  // starts at the next one; so does the line), a blank, a closing quote,
  // and whether the next starts inside quotes (all ones).
  uint64_t after_comma = 1, after_blank = 0, after_close = 0, in_quotes = 0;
  int commas = 0, taken = 0;
  const char* item_start = line;
  for (size_t at = 0; at < size; at += kBlock) {
    BlockMasks m;
    uint64_t within = ~uint64_t{0};
    if (size - at >= kBlock) {
      m = MasksOf(line + at, kBlock);
    } else {
      within = (uint64_t{1} << (size - at)) - 1;
      if (readable_after >= kPiece - 1) {
        m = MasksOf(line + at, size - at);
      } else {
        // Near the end of what may be read, from a copy.
        char tail[kBlock];
        std::memset(tail, 'A', sizeof tail);
        std::memcpy(tail, line + at, size - at);
        m = MasksOf(tail, size - at);
      }
    }
    const uint64_t starts = m.commas << 1 | after_comma;  // the first bytes of items
    // A block without quotes is all inside them or all outside.
    const uint64_t inside = m.quotes == 0 ? in_quotes : PrefixXor(m.quotes) ^ in_quotes;
    const uint64_t opening = m.quotes & inside, closing = m.quotes & ~inside;
    const uint64_t odd = uint64_t{m.controls}                   // a tab, a lone CR
                         | (m.blanks & starts)                  // an item starting with a blank
                         | ((m.blanks << 1 | after_blank) & m.commas)  // or ending with one
                         | (opening & ~starts)                  // a quote within an item
                         | ((closing << 1 | after_close) & ~m.commas & within)  // text after a quote
                         | (inside & m.commas);                 // a comma in quotes
    if (odd != 0) return false;
    commas += m.comma_count;
    if (commas >= count) return false;
    for (uint64_t c = m.commas; c != 0 && taken < kept; c &= c - 1) {
      const char* comma = line + at + __builtin_ctzll(c);
      items[taken++] = ItemOf(item_start, comma);
      item_start = comma + 1;
    }
    after_comma = m.commas >> 63;
    after_blank = m.blanks >> 63;
    after_close = closing >> 63;
    in_quotes = static_cast<uint64_t>(static_cast<int64_t>(inside) >> 63);
  }
  // The last item ends the line: not with a blank, not inside quotes.
  if (commas + 1 != count || in_quotes != 0 || line[size - 1] == ' ') return false;
  if (taken < kept) items[taken] = ItemOf(item_start, line + size);
  return true;
}

}  // namespace suite
