// Fields of fixed-length records: raw little-endian numbers and blank-padded
// text at 1-based byte positions, encoded byte by byte so that the layout
// never depends on the machine or the compiler.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace suite {

using Record = std::string;  // one record's bytes

// The readers take the record's bytes in place (a Record or a view of one).
int16_t GetInt16(std::string_view r, size_t position);
void PutInt16(Record& r, size_t position, int16_t value);
inline float GetFloat(std::string_view r, size_t position);
void PutFloat(Record& r, size_t position, float value);
inline double GetDouble(std::string_view r, size_t position);
void PutDouble(Record& r, size_t position, double value);
// Writes an 8-byte real over the eight bytes at field.
inline void PutDouble(char* field, double value);

// The bytes of positions position .. position + width - 1.
std::string GetText(std::string_view r, size_t position, size_t width);
// Stores text left-justified, blank-padded and cut to the field's width.
void PutText(Record& r, size_t position, size_t width, const std::string& text);

// A name (a company, a server) at positions position .. position + width - 1,
// without its trailing blanks. A name of blanks only stays as it is: the
// headers centre it like any other.
std::string GetName(std::string_view r, size_t position, size_t width);

// The files are little-endian; on a host of the same order a real is
// copied as it lies.
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The reals are read and written once per sale: defined here, so that the
// sum of a sale is added without a call.
inline double GetDouble(std::string_view r, size_t position) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(r.data()) + position - 1;
  uint64_t bits;
  if constexpr (kLittleEndianHost) {
    std::memcpy(&bits, p, sizeof bits);  // the file's byte order: one load
  } else {
    bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The consumption pass reads a 4-byte real per recipe line: defined here too.
inline float GetFloat(std::string_view r, size_t position) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(r.data()) + position - 1;
  uint32_t bits;
  if constexpr (kLittleEndianHost) {
    std::memcpy(&bits, p, sizeof bits);
  } else {
    bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline void PutDouble(char* field, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if constexpr (kLittleEndianHost) {
    std::memcpy(field, &bits, sizeof bits);
  } else {
    for (int i = 0; i < 8; ++i) field[i] = static_cast<char>(bits >> (8 * i));
  }
}

}  // namespace suite
