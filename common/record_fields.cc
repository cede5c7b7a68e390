/*
 * Reads and writes numbers and text inside a record at positions counted from 1. Integers and
 * 4-byte reals pass through the little-endian helpers, a real as its bit pattern. The number
 * functions check no bounds, so the whole field must lie within the record; PutText can lengthen
 * it.
 */
#include "common/record_fields.h"

#include <algorithm>

#include "common/trim_blanks.h"

namespace suite {
namespace {

// The bytes 0x34 0x12 give 0x1234. Going through unsigned char keeps a byte of 0x80 or more from
// spreading its sign over the higher bytes.
uint64_t GetLittleEndian(std::string_view r, size_t position, size_t bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i)
    v |= static_cast<uint64_t>(static_cast<unsigned char>(r[position - 1 + i])) << (8 * i);
  return v;
}

void PutLittleEndian(char* field, size_t bytes, uint64_t v) {
  for (size_t i = 0; i < bytes; ++i) field[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutLittleEndian(Record& r, size_t position, size_t bytes, uint64_t v) {
  PutLittleEndian(&r[position - 1], bytes, v);
}

}  // namespace

int16_t GetInt16(std::string_view r, size_t position) {
  return static_cast<int16_t>(GetLittleEndian(r, position, 2));
}

void PutInt16(Record& r, size_t position, int16_t value) {
  PutLittleEndian(r, position, 2, static_cast<uint16_t>(value));
}

void PutFloat(Record& r, size_t position, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLittleEndian(r, position, 4, bits);
}

void PutDouble(Record& r, size_t position, double value) { PutDouble(&r[position - 1], value); }

std::string GetText(std::string_view r, size_t position, size_t width) {
  return std::string(r.substr(position - 1, width));
}

void PutText(Record& r, size_t position, size_t width, const std::string& text) {
  size_t given = std::min(text.size(), width);
  // The width is compared first, so that the subtraction after it cannot wrap below zero.
  if (position >= 1 && width <= r.size() && position - 1 <= r.size() - width) {
    // A field within the record is written where it lies, without a field
    // built apart; one reaching past the end lengthens the record.
    char* field = &r[position - 1];
    text.copy(field, given);
    std::fill(field + given, field + width, ' ');
    return;
  }
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  // With a record of 10 bytes, position 9 and width 4, the last two bytes give way to four and the
  // record becomes 12 long.
  r.replace(position - 1, width, field);
}

std::string GetName(std::string_view r, size_t position, size_t width) {
  std::string field = GetText(r, position, width);
  std::string name = TrimBlanks(field, TrimEnds::kTrailing);
  return name.empty() ? field : name;
}

}  // namespace suite
