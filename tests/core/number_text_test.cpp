// The text rules behind every typed count and coordinate and every number the
// dialogs show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "number_text.h"

namespace tarnelo {
namespace {

struct IntCase {
  const char* text;
  std::int32_t expected;
};

// TextToInt reports no fault: it skips blanks, takes at most one sign and stops at the first
// character that is no digit. Without a digit the result is 0, so "- 4" gives 0 because the blank
// ends the number early.
TEST(TextToInt, ReadsTheLeadingInteger) {
  const IntCase cases[] = {
      {"", 0},        {"0", 0},          {"120", 120},     {"12abc", 12},
      {"abc", 0},     {" -5", -5},       {"+7", 7},        {"\t\n\v\f\r 42", 42},
      {"-", 0},       {"+-3", 0},        {"30.7", 30},     {"0.5", 0},
      {"007", 7},     {"- 4", 0},        {"1 2", 1},       {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      // Beyond the 32-bit range the value saturates at the range's end.
      {"2147483648", 2147483647},
      {"-2147483649", std::numeric_limits<std::int32_t>::min()},
      {"99999999999999999999999", 2147483647},
      {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

struct RealCase {
  const char* text;
  double expected;
};

// An exponent counts only when a digit follows it: "2.5E-2" gives 0.025, but "7e-x" ends before
// the "e" and gives 7.
TEST(TextToReal, ReadsTheLeadingNumberWithAPeriod) {
  const RealCase cases[] = {
      {"", 0.0},
      {"abc", 0.0},
      {"500000", 500000.0},
      {"  -12.25xyz", -12.25},
      {"+3.5", 3.5},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-.", 0.0},
      {"1e3", 1000.0},
      {"2.5E-2", 0.025},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"7e-x", 7.0},
      {"1.2.3", 1.2},
      {"500000,5", 500000.0},  // a comma ends the number under every locale
      {"0x1A", 0.0},           // no hexadecimal
      {"inf", 0.0},            // no special words
      {"nan", 0.0},
      {"-infinity", 0.0},
      {"0.1", 0.1},
      {"2030000", 2030000.0},
      {"1e-400", 0.0},
  };
  // EXPECT_EQ compares doubles without tolerance, so "0.1" must give the very double of the
  // literal.
  for (const auto& c : cases) EXPECT_EQ(TextToReal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToReal, BeyondTheRangeOfADoubleGivesInfinity) {
  EXPECT_EQ(TextToReal("1e400"), std::numeric_limits<double>::infinity());
  // This exponent does not fit in 32 bits, so counting it must not wrap round; the sign carries
  // over to the infinity.
  EXPECT_EQ(TextToReal("-0.0001e99999999999999"), -std::numeric_limits<double>::infinity());
  // Zero digits stay zero whatever the exponent, so overflow cannot be judged by the exponent
  // alone.
  EXPECT_EQ(TextToReal("0.000e99999"), 0.0);
}

// 9007199254740993 is 2^53 + 1, midway between the doubles 9007199254740992 and 9007199254740994;
// the tie goes to the one with the even last bit.
TEST(TextToReal, IsCorrectlyRounded) {
  // Halfway between two doubles in the last place: round to even.
  EXPECT_EQ(TextToReal("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(TextToReal("4285.71428571429"), 4285.71428571429);
}

TEST(IntToStr, PlainSignedDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(480), "480");
  EXPECT_EQ(IntToStr(-5), "-5");
  // The magnitude 2147483648 has no positive 32-bit form, so negating the value before writing its
  // digits would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

struct FloatCase {
  double value;
  const char* expected;
};

TEST(FloatToStr, FifteenSignificantDigitsFixedOrScientific) {
  const FloatCase cases[] = {
      {30.0, "30"},
      {30000.0 / 7.0, "4285.71428571429"},
      {0.00005, "5E-5"},
      {0.0005, "0.0005"},
      {0.5, "0.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {-2.5, "-2.5"},
      {505000.0, "505000"},
      {2027000.0, "2027000"},
      {1e15 - 1, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1.5e-7, "1.5E-7"},
      {-1.5e300, "-1.5E300"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {9.9999999999999999e5, "1000000"},  // rounding carries into a new digit
      {0.00099999999999999999, "0.001"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {5e-324, "4.94065645841247E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

// This holds for values of at most 15 significant digits. 30000.0 / 7.0 is written as
// 4285.71428571429, which reads back as a slightly different double.
TEST(FloatToStr, ReadsBackThroughTextToReal) {
  for (double v : {30.0, 4285.71428571429, 500000.5, -0.25, 5e-5, 1.23456789012346e17}) {
    EXPECT_EQ(TextToReal(FloatToStr(v)), v) << v;
  }
}

// ParseWholeInt refuses what TextToInt bends into a number: "30x" is 30 there and "2147483648"
// saturates there, but both give nullopt here.
TEST(WholeNumberText, IntegersMustBeTheWholeText) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"30", 30}, {"+7", 7}, {"-0", 0}, {"007", 7}, {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseWholeInt(text), value) << text;
  for (const char* text : {"", "-", "+", "30.5", "30.0", "30x", " 30", "30 ", "+-3", "1e3",
                           "2147483648", "-2147483649", "99999999999999999999"}) {
    EXPECT_EQ(ParseWholeInt(text), std::nullopt) << text;
  }
}

// "1e400" gives nullopt here where TextToReal gives infinity, and "1e" is refused because its "e"
// would be left over.
TEST(WholeNumberText, RealsMustBeTheWholeTextAndFinite) {
  const std::pair<const char*, double> good[] = {
      {"500000", 500000}, {"-1.5", -1.5}, {".5", 0.5}, {"5.", 5}, {"+1e3", 1000},
      {"1E-2", 0.01}, {"2000000.25", 2000000.25}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseWholeReal(text), value) << text;
  for (const char* text : {"", ".", "-", "1e", "1e+", "abc", "1,5", " 1", "1 ", "1e400", "0x10",
                           "inf", "nan", "1.2.3"}) {
    EXPECT_EQ(ParseWholeReal(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarnelo
