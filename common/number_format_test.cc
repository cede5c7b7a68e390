#include "common/number_format.h"
#include "common/whole_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace suite {
namespace {

struct PictureCase {
  const char* picture;
  std::vector<double> numbers;
  const char* expected;
};

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

// A test name that reads as its case: "###.##" with 2.5 is 4_HHHpHH_2p5
// ("H" a digit position, "p" a point, "m" a minus, "Pct" a "%"), after the
// case's index.
std::string PictureCaseName(const ::testing::TestParamInfo<PictureCase>& c) {
  std::string name;
  auto add = [&name](const std::string& text) {
    for (char ch : text) {
      if (ch == '#') name += 'H';
      else if (ch == '.') name += 'p';
      else if (ch == '-') name += 'm';
      else if (ch == '%') name += "Pct";
      else if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      else if (name.empty() || name.back() != '_') name += '_';
    }
  };
  add(c.param.picture);
  for (double n : c.param.numbers) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "_%g", n);
    add(buf);
  }
  // Two cases may share a picture and numbers' text: the index keeps names apart.
  return std::to_string(c.index) + "_" + name;
}

TEST_P(PictureTest, Formats) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(FormatPicture(c.picture, c.numbers), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTest,
    ::testing::Values(
        PictureCase{"#####", {42}, "   42"},
        PictureCase{"#####", {2.5}, "    3"},            // half away from zero
        PictureCase{"#####", {-2.5}, "   -3"},
        PictureCase{"#####", {2.4999}, "    2"},
        PictureCase{"###.##", {12.5}, " 12.50"},
        PictureCase{"###.##", {2.675}, "  2.68"},       // rounds as written
        PictureCase{"###.##", {0.5}, "  0.50"},         // 0 kept before the point
        PictureCase{"#.##", {0.5}, "0.50"},
        PictureCase{".##", {0.5}, ".50"},              // no free position: no 0
        PictureCase{"###.##", {-0.5}, " -0.50"},
        PictureCase{"#.##", {-0.5}, "-.50"},           // the sign takes the position
        PictureCase{"###.##%", {12.5}, " 12.50%"},
        PictureCase{"###.##%", {100}, "100.00%"},
        PictureCase{"###.##%", {1234.5}, "%1234.50%"},  // too wide: printed whole
        PictureCase{"###", {-999}, "%-999"},
        PictureCase{"###", {999.5}, "%1000"},         // rounding makes it too wide
        PictureCase{"#####", {0}, "    0"},
        PictureCase{"###.##", {-0.001}, "  0.00"},      // no minus zero
        PictureCase{"HOJA: ###", {7}, "HOJA:   7"},
        PictureCase{">>> REGISTRO: #####", {123}, ">>> REGISTRO:   123"},
        PictureCase{"#####  PTR #####", {3, 0}, "    3  PTR     0"},
        PictureCase{"####/###", {2, 375}, "   2/375"},
        PictureCase{" TOTAL: #### CONCEPTOS ", {12}, " TOTAL:   12 CONCEPTOS "},
        PictureCase{"## ", {5, 6}, " 5  6 "},           // the picture starts again
        PictureCase{"####/###", {2}, "   2/"},          // stops at a field with no number
        PictureCase{"Imprimiendo...", {1}, "Imprimiendo..."}),
    PictureCaseName);

// A field of more places than any report shows still gets every place, and
// no more bytes than the field's width.
TEST(FormatPicture, AFieldOfManyPlacesWritesEveryPlace) {
  EXPECT_EQ(FormatPicture("#." + std::string(40, '#'), 1.5), "1.5" + std::string(39, '0'));
  EXPECT_EQ(FormatPicture("." + std::string(30, '#'), 1e-25), "." + std::string(24, '0') + "100000");
  EXPECT_EQ(FormatPicture("#." + std::string(120, '#'), 0.25), "0.25" + std::string(118, '0'));
  EXPECT_EQ(FormatPicture("#." + std::string(200, '#'), 5e-300), "0." + std::string(200, '0'));
}

// The digit text of a field as the suite first wrote it: 15 significant
// digits through printf, then halves rounded away from zero on the text.
// The figures are now made from integers and the shortest decimal form; this
// plain path says what they must be.
std::string PrintfDigits(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string mantissa = std::string(1, buf[0]) + std::string(buf + 2, 14);
  int point = std::atoi(buf + 17) + 1;
  if (point < 0) {
    mantissa.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  size_t keep = static_cast<size_t>(point + decimals);
  if (mantissa.size() < keep + 1) mantissa.resize(keep + 1, '0');
  std::string kept = mantissa.substr(0, keep);
  if (mantissa[keep] >= '5') {
    int k = static_cast<int>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    if (k >= 0) {
      ++kept[static_cast<size_t>(k)];
    } else {
      kept.insert(0, "1");
      ++point;
    }
  }
  std::string whole = kept.substr(0, static_cast<size_t>(point));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  std::string text = whole.empty() ? "0" : whole;
  if (decimals > 0) text += "." + kept.substr(static_cast<size_t>(point));
  return text;
}

TEST(FormatPicture, DigitsAreThoseOfThePrintfPath) {
  // Sums of whole and half units, four-decimal quotients, arbitrary
  // fractions, tiny and huge values, raw bit patterns, sums of amounts in
  // cents (which drift off their cents) and decimals close to 15 digits.
  std::mt19937_64 random(7);
  const std::string whole(40, '#');
  for (int i = 0; i < 60000; ++i) {
    uint64_t bits = random();
    double v = 0;
    switch (i % 8) {
      case 0: v = static_cast<double>(bits % 2000000) / 2 - 5000; break;
      case 1: v = static_cast<double>(bits % 100000000) / 10000; break;
      case 2: v = static_cast<double>(bits % 1000000) / 7; break;
      case 3: v = std::ldexp(static_cast<double>(bits % 100000), -static_cast<int>(bits % 60)); break;
      case 4: v = static_cast<double>(3.3f * static_cast<float>(bits % 1000)) * 10; break;
      case 6:
        for (uint64_t k = 0; k < 1 + bits % 40; ++k) v += static_cast<double>((bits >> k) % 100000) / 100;
        break;
      case 7: v = static_cast<double>(bits % 2000000000000000) / std::pow(10.0, static_cast<int>(bits % 9)); break;
      default: std::memcpy(&v, &bits, sizeof v); break;
    }
    if (!std::isfinite(v) || std::fabs(v) > 1e30) continue;
    for (int decimals : {0, 1, 2, 4}) {
      std::string picture = decimals == 0 ? whole : whole + "." + std::string(static_cast<size_t>(decimals), '#');
      std::string shown = FormatPicture(picture, std::fabs(v));
      shown.erase(0, shown.find_first_not_of(' '));
      ASSERT_EQ(shown, PrintfDigits(v, decimals)) << std::to_string(v) << " with " << decimals;
    }
  }
}

// Figures of up to 4 places in fields of a few positions take a shorter way
// to their bytes than the general one, which fields of more than 32
// positions always take: whole numbers of every size up to the largest
// figures and past them, quotients of four decimals, values a hair from a
// half (which the shorter way leaves to the general one) and arbitrary
// fractions give the same bytes both ways, those of the plain path, sign
// and blanks included; and a prepared picture writes what FormatPicture
// writes.
TEST(FormatPicture, ShortFieldsAreThoseOfTheGeneralWayAndThePrintfPath) {
  std::mt19937_64 random(11);
  std::vector<double> values = {0, 1, 9, 10, 99, 100, 0.5, 2.5, 0.125, 999999999.0, 999999999.5,
                                1e9, 999999999999999.0, 1e15, 1e15 + 2, 4503599627370496.0};
  for (int i = 0; i < 12000; ++i) {
    uint64_t bits = random();
    double near_half = static_cast<double>(bits % 100000) + 0.5;
    switch (i % 4) {
      case 0: values.push_back(static_cast<double>(bits % (uint64_t{1} << (bits % 53)))); break;
      case 1: values.push_back(static_cast<double>(bits % 100000000) / 10000); break;
      case 2: values.push_back(std::nextafter(near_half, (bits & 1) ? 0.0 : 1e6) / std::pow(10.0, static_cast<int>(bits % 5))); break;
      default: values.push_back(static_cast<double>(bits % 1000000000) / 7 / std::pow(10.0, static_cast<int>(bits % 5))); break;
    }
  }
  auto picture_of = [](size_t positions, int decimals) {
    std::string whole(positions, '#');
    return decimals == 0 ? whole : whole + "." + std::string(static_cast<size_t>(decimals), '#');
  };
  for (double magnitude : values) {
    for (double v : {magnitude, -magnitude}) {
      for (int decimals = 0; decimals <= 5; ++decimals) {
        std::string picture = picture_of(20, decimals);
        std::string shown = FormatPicture(picture, v);
        std::string digits = PrintfDigits(v, decimals);
        bool zero = digits.find_first_not_of("0.") == std::string::npos;
        std::string expected = (v < 0 && !zero ? "-" : "") + digits;
        ASSERT_EQ(shown, std::string(picture.size() - expected.size(), ' ') + expected) << v << " with " << decimals;
        std::string general = FormatPicture(picture_of(40, decimals), v);
        ASSERT_EQ(general.substr(20), shown) << v << " with " << decimals;
        std::string appended = "x";
        Picture(picture).AppendTo(appended, v);
        ASSERT_EQ(appended, "x" + shown);
      }
    }
  }
}

// Narrow fields: the 0 before the point and the sign share what positions
// are left, and a figure too wide is printed whole.
TEST(FormatPicture, NarrowFieldsOfTheShortWay) {
  struct Case { const char* picture; double value; const char* shown; };
  const Case cases[] = {
      {"#", 0, "0"},           {"#", -0.0, "0"},        {"#", 7, "7"},          {"#", -7, "%-7"},
      {"#", 12, "%12"},        {"##", -7, "-7"},        {"##", 0.4, " 0"},      {"##", -0.4, " 0"},
      {".##", 0, ".00"},       {".##", 0.5, ".50"},     {".##", -0.5, "%-0.50"}, {".##", 1.5, "%1.50"},
      {"#.##", -0.5, "-.50"},  {"##.##", -0.5, "-0.50"}, {"#.#", 9.96, "%10.0"}, {"###.#", -99.96, "%-100.0"},
      {"####.####", 0.00005, "   0.0001"}, {"####", 123456789012.0, "%123456789012"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPicture(c.picture, c.value), c.shown) << c.picture << " " << c.value;
}

// Narrow fields take the short way for figures that fit and for those too
// wide, which it writes whole after a "%": both as the general way lays out
// the digits it finds for a field of 40 positions, over whole numbers and
// fractions of every size the short way takes, either sign.
TEST(FormatPicture, NarrowFieldsOfTheShortWayAreLaidOutAsTheGeneralWayLaysThemOut) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 40000; ++i) {
    uint64_t bits = random();
    double v = 0;
    switch (i % 4) {
      case 0: v = static_cast<double>(bits % 100000000) / std::pow(10.0, static_cast<int>(bits % 9)); break;
      case 1: v = static_cast<double>(bits % (uint64_t{1} << (bits % 31))); break;
      case 2: v = static_cast<double>(bits % 2000) / 4; break;
      default: v = static_cast<double>(bits % 1000000) / 7 / std::pow(10.0, static_cast<int>(bits % 4)); break;
    }
    if ((bits >> 40) & 1) v = -v;
    int decimals = static_cast<int>((bits >> 41) % 5);
    size_t positions = (bits >> 44) % 8;
    std::string places = decimals == 0 ? "" : "." + std::string(static_cast<size_t>(decimals), '#');
    if (positions == 0 && decimals == 0) positions = 1;
    std::string narrow = std::string(positions, '#') + places;
    // The general way's figure for a field wide enough: sign, a 0 before
    // the point of a value below 1, the digits.
    std::string wide = FormatPicture(std::string(40, '#') + places, v);
    wide.erase(0, wide.find_first_not_of(' '));
    bool negative = wide[0] == '-';
    std::string digits = wide.substr(negative ? 1 : 0);
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    size_t body = digits.size() + (negative ? 1 : 0);
    std::string expected;
    if (body > narrow.size()) {
      expected = std::string("%") + (negative ? "-" : "") + (digits[0] == '.' ? "0" : "") + digits;
    } else {
      bool zero = digits[0] == '.' && body < narrow.size();
      expected = std::string(narrow.size() - body - (zero ? 1 : 0), ' ') + (negative ? "-" : "") +
                 (zero ? "0" : "") + digits;
    }
    ASSERT_EQ(FormatPicture(narrow, v), expected) << v << " in " << narrow;
    // With text around the field, as the report columns have it.
    ASSERT_EQ(FormatPicture("<" + narrow + " u>", v), "<" + expected + " u>") << v << " in " << narrow;
  }
}

// A picture of a few fields with a number for each writes the text before
// each field, the field's figure as the field alone writes it, and the text
// after the last; with fields of places, without, narrow and too wide.
TEST(Picture, FieldsWithANumberEachAreTheirTextAndTheFiguresOfTheFieldsAlone) {
  const char* const kFields[] = {"####", "###", "#", "##.#", "######.##", ".##", "########"};
  const char* const kTexts[] = {"", "/", " TOTAL: ", "  PTR ", "x"};
  std::mt19937_64 random(21);
  for (int i = 0; i < 20000; ++i) {
    size_t count = 1 + random() % 3;
    std::string picture = kTexts[random() % 5];
    std::string expected = picture;
    std::vector<double> numbers;
    for (size_t k = 0; k < count; ++k) {
      const char* field = kFields[random() % 7];
      double v = static_cast<double>(static_cast<int64_t>(random() % 4000000) - 1000000) /
                 static_cast<double>(1 + random() % 1000);
      if (random() % 3 == 0) v = std::trunc(v);
      // Text between two fields keeps them apart: "##" and ".#" side by side are one field.
      std::string text = kTexts[1 + random() % 4];
      picture += field + text;
      expected += FormatPicture(field, v) + text;
      numbers.push_back(v);
    }
    ASSERT_EQ(FormatPicture(picture, numbers), expected) << picture;
    std::string appended = "a";
    Picture(picture).AppendTo(appended, numbers.data(), numbers.size());
    ASSERT_EQ(appended, "a" + expected) << picture;
  }
}

// A prepared picture used again and again writes each time what
// FormatPicture writes, after what the text held.
TEST(Picture, WritesWhatFormatPictureWritesEveryTime) {
  const Picture pictures[] = {Picture("####/###"), Picture(" TOTAL: #### PLUs "), Picture("## "),
                              Picture("Imprimiendo..."), Picture("#######.##")};
  const char* texts[] = {"####/###", " TOTAL: #### PLUs ", "## ", "Imprimiendo...", "#######.##"};
  std::mt19937_64 random(3);
  std::string line;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    size_t k = random() % 5;
    double numbers[3] = {static_cast<double>(random() % 20000) / 4 - 100,
                         static_cast<double>(random() % 100000) / 100, 0.5};
    size_t count = random() % 4;
    pictures[k].AppendTo(line, numbers, count);
    expected += FormatPicture(texts[k], numbers, count);
  }
  EXPECT_EQ(line, expected);
}

// A figure written to fill its field, as a line of fixed columns takes it,
// is what FormatPicture writes whenever it says it filled the field; it
// does for every figure that fits, away from a half, and never for one too
// wide, a value that is no number, or a picture with text or two fields.
TEST(Picture, AFieldFilledIsWhatFormatPictureWrites) {
  const char* const kFields[] = {"#####", "#######.##", "#", ".##", "###.####", "########"};
  std::mt19937_64 random(31);
  for (int i = 0; i < 60000; ++i) {
    uint64_t bits = random();
    double v = 0;
    switch (i % 5) {
      case 0: v = static_cast<double>(bits % 200000) / 4; break;
      case 1: v = static_cast<double>(bits % 1000000000) / 100; break;
      case 2: v = static_cast<double>(bits % (uint64_t{1} << (bits % 40))); break;
      case 3: v = std::nextafter(static_cast<double>(bits % 100000) + 0.5, (bits & 1) ? 0.0 : 1e9) / 100; break;
      default: v = static_cast<double>(bits % 1000000) / 7 / std::pow(10.0, static_cast<int>(bits % 5)); break;
    }
    if ((bits >> 50) % 4 == 0) v = -v;
    const char* field = kFields[(bits >> 52) % 6];
    std::string shown = FormatPicture(field, v);
    char room[kShortFieldRoom + 8];
    std::memset(room, 'x', sizeof room);
    bool filled = Picture(field).WriteFilled(&v, 1, room);
    if (filled) {
      ASSERT_EQ(std::string(room, shown.size()), shown) << v << " in " << field;
    }
    bool fits = shown.size() == std::strlen(field) && shown.find('%') == std::string::npos;
    if (!fits) {
      ASSERT_FALSE(filled) << v << " in " << field;
    }
    // Only a value within 10^-5 of a half at the places shown is left over.
    double scaled = std::fabs(v) * std::pow(10.0, static_cast<int>(std::strlen(field) - std::string(field).find('.') - 1));
    if (std::string(field).find('.') == std::string::npos) scaled = std::fabs(v);
    bool near_half = std::fabs(scaled - std::floor(scaled) - 0.5) <= 1e-5;
    if (fits && !near_half) {
      ASSERT_TRUE(filled) << v << " in " << field;
    }
  }
  char room[3 * kShortFieldRoom];
  const double seven[2] = {7, 7};
  for (const char* other : {"#####  ", "x####", "##.#/##", "TOTAL"}) EXPECT_FALSE(Picture(other).WriteFilled(seven, 1, room)) << other;
  EXPECT_FALSE(Picture("##/##").WriteFilled(seven, 1, room));
  EXPECT_FALSE(Picture("#####").WriteFilled(seven, 2, room));
  const double nan = std::nan(""), wide = 123456;
  EXPECT_FALSE(Picture("#####").WriteFilled(&nan, 1, room));
  EXPECT_FALSE(Picture("#####").WriteFilled(&wide, 1, room));
}

// The figures of the common shape, written the fewest-steps way, are what
// FormatPicture writes for their field whenever they are written; and they
// are written for every number of that shape: a whole number or a half
// that fills a field without places (WriteLineFigure, which writes any
// other number the picture's way), an amount of cents away from a half
// cent that fills a field of two places, below 10^9 at the places shown. Fields of every width they take,
// numbers whole, of halves, of cents, a hair from a half, negative, -0,
// too wide, no numbers.
TEST(FilledFigures, AreWhatFormatPictureWritesForTheirField) {
  std::mt19937_64 random(47);
  int written[2] = {0, 0};
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    bool cents = i % 2 == 1;
    size_t width = cents ? 4 + (bits >> 56) % 12 : 1 + (bits >> 56) % 8;
    double places = cents ? 100 : 1;
    double v = 0;
    switch ((bits >> 40) % 7) {
      case 0: v = static_cast<double>(bits % 100000); break;
      case 1: v = static_cast<double>(bits % 4000000) / 4; break;
      case 2: v = static_cast<double>(bits % 2000000000) / 100; break;
      case 3: v = std::nextafter(static_cast<double>(bits % 100000) + 0.5, (bits & 1) ? 0.0 : 1e9) / places; break;
      case 4: v = static_cast<double>(bits % 100000000) / 7; break;
      case 5: v = std::pow(10.0, static_cast<double>(bits % 11)) - static_cast<double>((bits >> 8) % 2) / places; break;
      default: v = std::array<double, 4>{std::nan(""), HUGE_VAL, -0.0, 1e300}[bits % 4]; break;
    }
    if ((bits >> 34) % 8 == 0) v = -v;
    std::string field = std::string(cents ? width - 3 : width, '#') + (cents ? ".##" : "");
    std::string shown = FormatPicture(field, v);
    char room[40];
    std::memset(room, 'x', sizeof room);
    bool filled = cents ? WriteFilledCents(width, v, room) : WriteLineFigure(width, v, room) == width;
    if (filled) {
      ASSERT_EQ(std::string(room, width), shown) << v << " in " << field;
      // An amount writes its field alone (a whole figure may blank the
      // bytes after it, as between the fields of a line).
      if (cents) {
        ASSERT_EQ(room[width], 'x') << v << " in " << field;
      }
      ++written[cents];
    }
    double scaled = std::fabs(v) * places;
    double fraction = scaled - std::floor(scaled);
    bool common = v >= 0 && scaled < 1e9 && shown.size() == width && shown.find('%') == std::string::npos &&
                  !(fraction != 0.5 && std::fabs(fraction - 0.5) <= 1e-5) && !(cents && fraction == 0.5);
    if (cents) {
      ASSERT_EQ(filled, common) << v << " in " << field;
    } else if (common) {
      ASSERT_TRUE(filled) << v << " in " << field;
    }
  }
  // Most of the numbers above are of the common shape.
  EXPECT_GT(written[0], 20000);
  EXPECT_GT(written[1], 20000);
}

// Two whole fields filled, as the consumption report's whole and loose
// units take them: what FormatPicture writes whenever both fill their
// fields, for whole numbers, halves and fractions, a hair from a half,
// too wide and negative.
TEST(Picture, TwoWholeFieldsFilledAreWhatFormatPictureWrites) {
  const char* const kPictures[] = {"####/###", "######/###", "#/#", "<##> ## u"};
  std::mt19937_64 random(32);
  for (int i = 0; i < 60000; ++i) {
    double numbers[2];
    for (double& v : numbers) {
      uint64_t bits = random();
      switch (bits % 4) {
        case 0: v = static_cast<double>((bits >> 8) % 20000); break;
        case 1: v = static_cast<double>((bits >> 8) % 400000) / 4; break;
        case 2: v = std::nextafter(static_cast<double>((bits >> 8) % 1000) + 0.5, (bits & 1) ? 0.0 : 1e9); break;
        default: v = static_cast<double>((bits >> 8) % 10000000) / 7 / 1000; break;
      }
      if ((bits >> 60) == 0) v = -v;
    }
    const char* picture = kPictures[random() % 4];
    std::string shown = FormatPicture(picture, numbers, 2);
    char room[4 * kShortFieldRoom];
    bool filled = Picture(picture).WriteFilled(numbers, 2, room);
    if (filled) {
      ASSERT_EQ(std::string(room, shown.size()), shown) << numbers[0] << " " << numbers[1] << " in " << picture;
    }
    bool fits = shown.size() == std::strlen(picture) && shown.find('%') == std::string::npos;
    bool plain = numbers[0] >= 0 && numbers[1] >= 0 && std::fabs(numbers[0] - std::floor(numbers[0]) - 0.5) > 1e-5 &&
                 std::fabs(numbers[1] - std::floor(numbers[1]) - 0.5) > 1e-5;
    if (!fits) {
      ASSERT_FALSE(filled) << numbers[0] << " " << numbers[1] << " in " << picture;
    }
    if (fits && plain) {
      ASSERT_TRUE(filled) << numbers[0] << " " << numbers[1] << " in " << picture;
    }
  }
}

TEST(FormatPercent, WritesWhatThePictureOfTheQuotientWrites) {
  // Totals of every kind, with the halves (1 of 8, 1 of 20000) among them.
  for (const char* picture : {"###.##", "###.##%", "######"}) {
    for (int64_t total : {1, 3, 7, 8, 40, 333, 10000, 20000, 32767, 50000, 1000003}) {
      for (int64_t done = 0; done <= 3 * total; done += 1 + total / 997) {
        double percent = static_cast<double>(done) * 100 / static_cast<double>(total);
        ASSERT_EQ(FormatPercent(picture, done, total), FormatPicture(picture, percent))
            << picture << " " << done << " of " << total;
      }
    }
  }
  EXPECT_EQ(FormatPercent("###.##", 1, 20000), "  0.01");   // 0.005 rounds up
  EXPECT_EQ(FormatPercent("###.##", 1000000, 10000), "%10000.00");
}

TEST(FormatPicture, AValueThatIsNoNumberFitsNoPicture) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* picture : {"#####", "###.##", "######.#"}) {
    EXPECT_EQ(FormatPicture(picture, nan), "%NaN") << picture;
    EXPECT_EQ(FormatPicture(picture, inf), "%Inf") << picture;
    EXPECT_EQ(FormatPicture(picture, -inf), "%-Inf") << picture;
  }
  EXPECT_EQ(FormatPicture("###.##%", nan), "%NaN%");
  EXPECT_EQ(FormatPicture("####/###", {inf, nan}), "%Inf/%NaN");
}

TEST(ListNumber, BlankOrSignBeforeAndBlankAfter) {
  EXPECT_EQ(ListNumber(53), " 53 ");
  EXPECT_EQ(ListNumber(0), " 0 ");
  EXPECT_EQ(ListNumber(-5), "-5 ");
  EXPECT_EQ(ListNumber(2.5), " 2.5 ");
  EXPECT_EQ(ListNumber(0.25), " .25 ");
}

}  // namespace
}  // namespace suite
