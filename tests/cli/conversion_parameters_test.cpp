// The rules both front ends derive a conversion's parameters by, and the
// strict number reading of the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conversion_parameters.h"
#include "whole_number_text.h"

namespace tarnelo {
namespace {

// Three sources can settle the width: a filter index, an answer and a file name. std::nullopt
// means the source leaves it open, while an answer always yields 2 or 4.
TEST(ConversionParameters, SampleWidthRules) {
  // Only the filter index counts in the desktop program...
  EXPECT_EQ(SampleWidthForFilter(1), 4);
  EXPECT_EQ(SampleWidthForFilter(2), 2);
  EXPECT_EQ(SampleWidthForFilter(3), std::nullopt) << "the generic filter asks";
  // ...and an answer other than 2, none at all included, reads 4 bytes.
  EXPECT_EQ(SampleWidthFromAnswer(2), 2);
  EXPECT_EQ(SampleWidthFromAnswer(0), 4);
  EXPECT_EQ(SampleWidthFromAnswer(4), 4);
  // The command line goes by the filters' endings.
  EXPECT_EQ(SampleWidthForName("/data/site_m2.raw"), 2);
  EXPECT_EQ(SampleWidthForName("site_m4.raw"), 4);
  EXPECT_EQ(SampleWidthForName("site.raw"), std::nullopt);
  // The marker must end the whole name. Here ".bak" follows it, and in the next case it sits in a
  // directory part.
  EXPECT_EQ(SampleWidthForName("site_m2.raw.bak"), std::nullopt);
  EXPECT_EQ(SampleWidthForName("_m2.raw/site"), std::nullopt);
}

TEST(ConversionParameters, UnitsAndDivisors) {
  // Each divisor is the number of units in one metre, so 1000 mm make 1 m.
  const std::pair<const char*, std::int32_t> units[] = {{"m", 1}, {"dm", 10}, {"cm", 100}, {"mm", 1000}};
  for (const auto& [name, divisor] : units) {
    const auto unit = UnitFromName(name);
    // ASSERT rather than EXPECT, because the next line dereferences the optional and must not run
    // on an empty one.
    ASSERT_TRUE(unit) << name;
    EXPECT_EQ(UnitDivisor(*unit), divisor) << name;
  }
  // Names match exactly: case, a trailing blank and empty text all count.
  for (const char* name : {"", "M", "km", "cm ", "metre"}) EXPECT_FALSE(UnitFromName(name)) << name;
}

TEST(ConversionParameters, FileNames) {
  // A dot in a directory name is no extension, so ".txt" is appended instead of cutting the path
  // at "/maps".
  EXPECT_EQ(FrameSizeFileName("/maps.old/site"), "/maps.old/site.txt");
  EXPECT_EQ(FrameSizeFileName("a.b.raw"), "a.b.txt");
  // The desktop program always appends; the command line only when missing.
  EXPECT_EQ(OutputNameFromSaveDialog("result"), "result.asc");
  EXPECT_EQ(OutputNameFromSaveDialog("result.asc"), "result.asc.asc");
  EXPECT_EQ(OutputNameFromOption("result"), "result.asc");
  EXPECT_EQ(OutputNameFromOption("result.asc"), "result.asc");
  EXPECT_EQ(OutputNameFromOption("result.asc.old"), "result.asc.old.asc");
}

TEST(ConversionParameters, RawBytesAndGeoreference) {
  ConversionParameters p;
  // 2147483647 * 3 * 4 = 25769803764. The product of the two sides alone exceeds 32 bits, so
  // widening must come before the first multiplication.
  p.Frame = FrameSize{std::numeric_limits<std::int32_t>::max(), 3};
  p.SampleBytes = 4;
  EXPECT_EQ(p.RawBytes(), 25769803764u) << "no 32-bit overflow";
  p.SampleBytes = 2;
  EXPECT_EQ(p.RawBytes(), 12884901882u);

  GeoreferenceRecord record;
  record.PixelSize = 30;
  record.XMin = 500000.5;
  record.YMin = 2000000;
  record.XMax = record.YMax = 1;  // not part of the header
  // The record's minimum corner becomes the lower-left corner, and its pixel size the cell size.
  p.SetGeoreference(record);
  EXPECT_EQ(p.XllCorner, 500000.5);
  EXPECT_EQ(p.YllCorner, 2000000);
  EXPECT_EQ(p.CellSize, 30);
}

TEST(WholeNumberText, IntegersMustBeTheWholeText) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"30", 30}, {"+7", 7}, {"-0", 0}, {"007", 7}, {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseWholeInt(text), value) << text;
  // "30.0" fails despite its whole value, and the last three texts lie out of range, so overflow
  // must give std::nullopt, not a wrapped or clamped number.
  for (const char* text : {"", "-", "+", "30.5", "30.0", "30x", " 30", "30 ", "+-3", "1e3",
                           "2147483648", "-2147483649", "99999999999999999999"}) {
    EXPECT_EQ(ParseWholeInt(text), std::nullopt) << text;
  }
}

TEST(WholeNumberText, RealsMustBeTheWholeTextAndFinite) {
  const std::pair<const char*, double> good[] = {
      {"500000", 500000}, {"-1.5", -1.5}, {".5", 0.5}, {"5.", 5}, {"+1e3", 1000},
      {"1E-2", 0.01}, {"2000000.25", 2000000.25}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseWholeReal(text), value) << text;
  // "1e400" exceeds the largest double, about 1.8e308. strtod would accept "0x10", "inf" and
  // "nan", so a parser built on it has to refuse them itself.
  for (const char* text : {"", ".", "-", "1e", "1e+", "abc", "1,5", " 1", "1 ", "1e400", "0x10",
                           "inf", "nan", "1.2.3"}) {
    EXPECT_EQ(ParseWholeReal(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarnelo
