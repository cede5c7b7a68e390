#include "common/text_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace suite {
namespace {

TEST(TextValue, BlanksSignDigitsAndOnePoint) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"00002.50", 2.5}, {" 1 2.5  ", 12.5}, {"-0010.00", -10}, {"+7", 7}, {"-3.5x9", -3.5},
      {"1.2.3", 1.2},    {"1-2", 1},         {"--1", 0},        {".5", 0.5}, {"5.", 5},
      {"", 0},           {"   ", 0},         {"abc", 0},        {".", 0},    {"-", 0},
      {"12345", 12345},
  };
  for (const Case& c : cases) EXPECT_EQ(TextValue(c.text), c.value) << '"' << c.text << '"';
}

// A field of one character, as every sale's quantity, is read from a
// table: each of the 256 bytes as the general reading reads it, to the bit.
TEST(TextValue, AOneCharacterFieldOfEveryByteReadsAsTheGeneralReading) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string text(1, static_cast<char>(byte));
    double table = TextValue(text), general = GeneralTextValue(text);
    EXPECT_EQ(std::memcmp(&table, &general, sizeof table), 0) << "byte " << byte;
  }
}

TEST(TextValue, IsTheDoubleNearestTheText) {
  EXPECT_EQ(TextValue("00003.41"), 3.41);
  // Plain digit fields of every length around the 15 digits that one exact
  // division covers, and a point at each end.
  for (const char* long_text : {"123456789012345", "1234567890.12345", "1234567890123456",
                                "9007199254740993", "0.00000000000001", ".99999999999999",
                                "99999999999999.", "12345678901234567890.5"})
    EXPECT_EQ(TextValue(long_text), std::strtod(long_text, nullptr)) << long_text;
  // The queue's form with a character out of place falls to the general
  // reading.
  // Every byte in every place of the form reads as the general reading
  // reads it (a blank after the text leads there).
  std::string form = "12345.67";
  for (size_t at = 0; at < form.size(); ++at) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = form;
      text[at] = static_cast<char>(byte);
      if (TextValue(text) != TextValue(text + " ")) {
        ADD_FAILURE() << "byte " << byte << " at " << at;
        break;
      }
    }
  }
  struct Odd { const char* text; double value; };
  for (Odd odd : {Odd{"0011 .30", 11.3}, Odd{"00118.3 ", 118.3}, Odd{"-0118.30", -118.3}, Odd{"00118,30", 118},
                  Odd{"0011/.30", 11}, Odd{"00118.3:", 118.3}, Odd{"00118..0", 118}})
    EXPECT_EQ(TextValue(odd.text), odd.value) << odd.text;
  // Every quantity text of the queue's form from 00000.00 to 00999.99, and
  // every 7th up to 99999.99.
  char text[16];
  for (int cents = 0; cents < 10000000; cents += cents < 100000 ? 1 : 7) {
    std::snprintf(text, sizeof text, "%05d.%02d", cents / 100, cents % 100);
    double nearest = std::strtod(text, nullptr);
    if (TextValue(text) != nearest) {
      ADD_FAILURE() << text;
      break;
    }
  }
}

}  // namespace
}  // namespace suite
