#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <limits>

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
