// Numeric text values and pictures: TextValue of any field text, and
// FormatPicture of any picture with any numbers (also the NaN, infinities
// and huge values that a damaged work file holds).
#include "common/number_format.h"
#include "common/text_value.h"
#include "fuzz/fuzz_input.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::fuzz::FuzzInput in(data, size);
  std::string field = in.Piece('\n');
  double value = suite::TextValue(field);
  Require(value == value, "TextValue is a number");
  std::string picture = in.Piece('\n');
  std::vector<double> numbers = {value};
  while (!in.Empty() && numbers.size() < 8) numbers.push_back(in.Double());
  std::string text = suite::FormatPicture(picture, numbers);
  // Each field prints at most its width or the whole number after a "%".
  // The picture is used again for each number left over.
  Require(text.size() <= (picture.size() + 400) * numbers.size(), "picture output bounded");
  for (double n : numbers) {
    std::string list = suite::ListNumber(n);
    Require(!list.empty() && list.size() <= 400, "list number bounded");
  }
  return 0;
}
