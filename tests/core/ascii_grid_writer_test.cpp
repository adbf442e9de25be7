// The ESRI ASCII grid document, byte for byte, and what happens when writing
// it fails.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>
#include <memory>
#include <vector>

#include "ascii_grid_text.h"
#include "conversion_state.h"
#include "errors.h"
#include "number_text.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const char kHeaderTail[] = "nodata_value -9999.9999\r\n";

class AsciiGrid : public ::testing::Test {
 protected:
  TempDir dir;
  ConversionState state;

  void SetGrid(const std::vector<std::vector<std::int32_t>>& rows, std::int32_t columns) {
    state.LineCount = static_cast<std::int32_t>(rows.size());
    state.ColumnCount = columns;
    state.Grid = AllocIntGrid(columns, state.LineCount);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j) (*state.Grid)[i][j] = rows[i][j];
  }
  // The desktop program's write: the run's parameters with the georeference.
  void WriteTo(const std::string& path, double xll = 0, double yll = 0, double cellsize = 0) {
    state.OutputPath = path;
    ConversionParameters parameters = state.Parameters(SampleType::Int32);
    parameters.Placement = GridPlacement::LowerLeft(xll, yll, cellsize);
    state.WriteAsciiGrid(parameters);
  }
  std::string Write(double xll, double yll, double cellsize) {
    WriteTo(dir.File("result.asc"), xll, yll, cellsize);
    return ReadBytes(state.OutputPath);
  }
};

const char kExample[] =
    "ncols 3\r\n"
    "nrows 2\r\n"
    "xllcorner 500.000000\r\n"
    "yllcorner 200.000000\r\n"
    "cellsize 30.000000\r\n"
    "nodata_value -9999.9999\r\n"
    "123.450000\t-0.500000\t0.000000\t\r\n"
    "0.010000\t0.020000\t0.030000\t\r\n";

TEST_F(AsciiGrid, WritesTheDocumentByteForByte) {
  SetGrid({{12345, -50, 0}, {1, 2, 3}}, 3);
  state.ScaleDivisor = LengthUnit::Centimetre;
  EXPECT_EQ(Write(500, 200, 30), kExample);
  EXPECT_EQ(dir.Listing(), "result.asc");
}

// A corner beyond the range of numbers is refused by the writer itself,
// whichever program calls it, before any file is made.
TEST_F(AsciiGrid, ACornerNoNumberHoldsIsRefused) {
  SetGrid({{1, 2}, {3, 4}}, 2);
  for (const double cell : {1e308, static_cast<double>(INFINITY)}) {
    try {
      Write(0, 0, cell);
      ADD_FAILURE() << "written with cells of " << cell;
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find("beyond the range of numbers"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(dir.Listing(), "");
  }
}

TEST_F(AsciiGrid, TheBytesDoNotDependOnTheLocale) {
  SetGrid({{12345, -50, 0}, {1, 2, 3}}, 3);
  state.ScaleDivisor = LengthUnit::Centimetre;
  const std::string before = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
  // The C runtime's German, with its decimal comma; MinGW's C++ library has
  // no named locales.
  ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
  const std::string german = Write(500, 200, 30);
#else
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing; scripts/test generates it";
  std::locale::global(std::locale("de_DE.UTF-8"));
  const std::string german = Write(500, 200, 30);
  std::locale::global(std::locale::classic());
#endif
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(german, kExample);
}

TEST_F(AsciiGrid, EmptyFrames) {
  SetGrid({}, 4);
  state.ScaleDivisor = LengthUnit::Metre;
  EXPECT_EQ(Write(0, 0, 0),
            std::string("ncols 4\r\nnrows 0\r\nxllcorner 0.000000\r\nyllcorner 0.000000\r\n"
                        "cellsize 0.000000\r\n") + kHeaderTail);
  SetGrid({{}, {}, {}}, 0);
  EXPECT_EQ(Write(0, 0, 0),
            std::string("ncols 0\r\nnrows 3\r\nxllcorner 0.000000\r\nyllcorner 0.000000\r\n"
                        "cellsize 0.000000\r\n") + kHeaderTail + "\r\n\r\n\r\n");
}

TEST_F(AsciiGrid, HeaderRealsAreWrittenAtSixDecimalsWhereThoseReadBack) {
  SetGrid({}, 0);
  state.ScaleDivisor = LengthUnit::Metre;
  EXPECT_EQ(Write(-505015.25, 2003000.0000004, 1e20),
            std::string("ncols 0\r\nnrows 0\r\nxllcorner -505015.250000\r\n"
                        "yllcorner 2003000.0000004\r\ncellsize 100000000000000000000.000000\r\n") +
                kHeaderTail);
}

// Six decimals wherever they read back as the number, so every grid written
// before keeps its bytes; otherwise the shortest fixed text that reads back,
// never an exponent.
TEST(HeaderNumbers, ReadBackExactly) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {30, "30.000000"},
      {-505015.25, "-505015.250000"},
      {0.5, "0.500000"},
      {-0.0, "-0.000000"},
      {1e20, "100000000000000000000.000000"},
      {0.000833333333333333, "0.000833333333333333"},
      {1.0 / 1200, "0.0008333333333333334"},
      {1.0 / 3600, "0.0002777777777777778"},
      {5.9995833333333333, "5.999583333333334"},
      {1e-7, "0.0000001"},
      {-44.99958333333333, "-44.99958333333333"},
      {5e-324, nullptr},  // 1074 decimals, checked by reading back
  };
  for (const auto& c : cases) {
    const std::string text = FormatHeaderNumber(c.value);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(TextToReal(text), c.value) << text;
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
  }
}

// The cells' text, formatted into exactly the room MeasureCells asks for,
// on the heap, so that a byte stored past it is reported by AddressSanitizer.
template <typename Sample>
std::string Cells(const std::vector<Sample>& samples, const CellFormat& format) {
  const CellsRoom room = MeasureCells(samples.data(), samples.size(), format);
  EXPECT_EQ(room.Cells, samples.size());
  const auto buffer = std::make_unique<char[]>(std::max<std::size_t>(room.Bytes, 1));
  char* end = FormatCells(buffer.get(), buffer.get() + room.Bytes, samples.data(),
                          room.Cells, format);
  return std::string(buffer.get(), end);
}

std::string SixDecimals(const std::vector<std::int32_t>& samples, std::int32_t divisor) {
  CellFormat format;
  format.Divisor = divisor;
  return Cells(samples, format);
}

struct SampleCase {
  std::int32_t sample;
  std::int32_t divisor;
  const char* text;
};

// The fast path's text must be what dividing in floating point and rounding
// to six decimals gives.
void ExpectLikeDividingInFloatingPoint(const std::vector<std::int32_t>& samples,
                                       std::int32_t divisor) {
  std::string expected;
  for (std::int32_t v : samples) expected += FormatFixedSix(static_cast<double>(v) / divisor) + "\t";
  EXPECT_EQ(SixDecimals(samples, divisor), expected) << "divisor " << divisor;
}

// The integer fast path must agree with dividing in floating point and
// rounding to six decimals, at every digit-count boundary and at the ends of
// the 32-bit range.
TEST(SixDecimalCells, EachSampleIsTheScaledValueAndATab) {
  const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  const SampleCase cases[] = {
      {1234, 1, "1234.000000\t"},        {1234, 1000, "1.234000\t"},
      {-5, 1000, "-0.005000\t"},         {65535, 10, "6553.500000\t"},
      {lo, 1, "-2147483648.000000\t"},   {hi, 1, "2147483647.000000\t"},
      {lo, 10, "-214748364.800000\t"},   {hi, 1000, "2147483.647000\t"},
      {0, 1, "0.000000\t"},              {0, 1000, "0.000000\t"},
      {9, 10, "0.900000\t"},             {-10, 10, "-1.000000\t"},
      {99, 100, "0.990000\t"},           {100, 100, "1.000000\t"},
      {-999, 1000, "-0.999000\t"},       {1000, 1000, "1.000000\t"},
      {999999999, 1, "999999999.000000\t"}, {1000000000, 1, "1000000000.000000\t"},
      {12345, 3, "4115.000000\t"},       {1, 3, "0.333333\t"},
      {2, 3, "0.666667\t"},              {-1, 7, "-0.142857\t"},
      {5, 2, "2.500000\t"},              {lo, -1, "2147483648.000000\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SixDecimals({c.sample}, c.divisor), c.text) << c.sample << " / " << c.divisor;
  }
  for (std::int32_t divisor : {1, 10, 100, 1000}) {
    std::vector<std::int32_t> samples = {lo, lo + 1, hi, hi - 1};
    for (std::int64_t p = 1; p <= 1000000000; p *= 10) {
      for (std::int64_t v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) samples.push_back(static_cast<std::int32_t>(v));
    }
    ExpectLikeDividingInFloatingPoint(samples, divisor);
  }
}

// Integer parts are written four digits at a time and fractions whole, so a
// single wrong digit group or fraction would spoil only the samples that use
// it: every group value is tried, as the leading group (0 to 9999) and as a
// lower one with its leading zeros (1 0000 to 1 9999), against every fraction
// in turn, of either sign.
TEST(SixDecimalCells, EveryDigitGroupAndFraction) {
  for (std::int32_t divisor : {1, 10, 100, 1000}) {
    std::vector<std::int32_t> samples;
    for (std::int32_t group = 0; group < 10000; ++group) {
      for (std::int32_t whole : {group, 10000 + group}) {
        const std::int32_t sample = whole * divisor + group % divisor;
        samples.push_back(sample);
        samples.push_back(-sample);
      }
    }
    ExpectLikeDividingInFloatingPoint(samples, divisor);
  }
}

// Any number of decimals: each cell is what printf("%.*f") prints for the
// double quotient, fast path or not, at the digit boundaries, the ends of
// the range and a spread of other values.
TEST(IntCells, EveryDecimalsCountPrintsLikePrintf) {
  const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> samples = {lo, lo + 1, hi, hi - 1, 0, 5, -5, 15, 25, 125, -125};
  for (std::int64_t p = 1; p <= 1000000000; p *= 10) {
    for (std::int64_t v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) samples.push_back(static_cast<std::int32_t>(v));
  }
  for (std::uint32_t i = 0, x = 12345; i < 2000; ++i) {
    x = x * 1664525u + 1013904223u;
    samples.push_back(static_cast<std::int32_t>(x));
  }
  // The widest cell last: a store past its room would leave the buffer,
  // which AddressSanitizer reports.
  samples.push_back(lo);
  for (std::int32_t divisor : {1, 10, 100, 1000, 7}) {
    for (int decimals = 0; decimals <= 12; ++decimals) {
      CellFormat format;
      format.Divisor = divisor;
      format.Decimals = decimals;
      std::string expected;
      for (std::int32_t v : samples) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f\t", decimals, static_cast<double>(v) / divisor);
        expected += text;
      }
      ASSERT_EQ(Cells(samples, format), expected) << "divisor " << divisor << ", " << decimals
                                                  << " decimals";
    }
  }
}

// Real cells likewise: printf's correctly rounded text of the double
// quotient, ties to even included (0.125 at two decimals is 0.12), for
// values from the tiniest to beyond the integer fast path.
TEST(RealCells, EveryDecimalsCountPrintsLikePrintf) {
  std::vector<double> samples = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e-7, -1e-7,
                                 5e-324, 0.1, 0.7, 12.5, 1e12 + 0.5, 9.999999e12, 1e13, 3.5e38,
                                 -1.7976931348623157e308, 123.456, 4294967295.0};
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 3000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Halves, quarters and eighths tie at few decimals; the rest spread wide.
    const double small = static_cast<double>(static_cast<std::int64_t>(x % 200001) - 100000) / 8;
    const double wide = std::ldexp(static_cast<double>(x >> 11), static_cast<int>(x % 80) - 90);
    samples.push_back(i % 2 == 0 ? small : wide);
    samples.push_back(static_cast<float>(wide));
  }
  for (int d = 0; d <= 13; ++d) {
    // Exact ties at d decimals (odd multiples of 2^-(d+1)), values whose
    // decimals carry into the integer part, and floats and full doubles with
    // as many bits below the point as the integer arithmetic takes at each
    // decimals count, one more and one fewer.
    for (std::int64_t odd : {1, 3, 7, 12345, 999999}) samples.push_back(std::ldexp(odd, -(d + 1)));
    samples.push_back(9.5 - std::pow(10.0, -d) / 3);
    samples.push_back(-0.5 * std::pow(10.0, -d));
    for (int bits : {21, 22, 23, 24, 42, 43, 44, 62, 63, 64}) {
      samples.push_back(std::ldexp(0xABCDEF, -bits));
      samples.push_back(std::ldexp(0x1FFFFFFFFFFFFF, -bits - 20));
      samples.push_back(-std::ldexp(0xFFFFFF, -bits));
    }
  }
  for (std::int32_t divisor : {1, 10, 100, 1000}) {
    for (int decimals = 0; decimals <= 12; ++decimals) {
      CellFormat format;
      format.Divisor = divisor;
      format.Decimals = decimals;
      std::string expected;
      for (double v : samples) {
        std::vector<char> text(400);
        std::snprintf(text.data(), text.size(), "%.*f\t", decimals, v / divisor);
        expected += text.data();
      }
      ASSERT_EQ(Cells(samples, format), expected) << "divisor " << divisor << ", " << decimals
                                                  << " decimals";
    }
  }
}

// Real cells can be written only up to the first infinite sample, which no
// grid can show; NaN is no-data and counts.
TEST(MeasureCells, RealCellsStopBeforeTheFirstInfiniteSample) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> samples;
    std::size_t cells;
  } cases[] = {
      {{}, 0}, {{kInf}, 0}, {{1.5, kNaN, -kInf, 2.0, kInf}, 2}, {{kNaN, 1e308, -0.0}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeasureCells(c.samples.data(), c.samples.size(), CellFormat{}).Cells, c.cells)
        << c.samples.size() << " samples";
  }
}

// A no-data cell is its text whatever the text's length: around the room kept
// for the widest number and far beyond it, first, last and side by side with
// numbers. A text written into a buffer too small for it leaves the buffer,
// which AddressSanitizer reports.
TEST(NoDataCells, TextsOfAnyLengthAreWrittenWhole) {
  const std::size_t lengths[] = {1, 12, 25, 26, 329, 330, 8191, 16382, 16383, 16384, 16385, 16410,
                                 100000};
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> reals = {kNaN, 1.5, 2.5, kNaN, kNaN, -1e300, 0.125, 2.5};
  const std::vector<std::int32_t> ints = {7, 15, -2147483647 - 1, 7, 7, 0, 2147483647, 7};
  for (const std::size_t length : lengths) {
    for (const int decimals : {0, 3, 6, 12}) {
      CellFormat format;
      format.Divisor = 10;
      format.Decimals = decimals;
      // Digits that name their place, so a lost or repeated piece shows.
      format.NoDataText.resize(length);
      for (std::size_t i = 0; i < length; ++i) format.NoDataText[i] = static_cast<char>('0' + i % 10);
      format.RealNoData = 2.5;
      format.IntNoData = 7;
      const auto cell = [&](bool noData, double value) {
        if (noData) return format.NoDataText + "\t";
        std::vector<char> text(400);
        std::snprintf(text.data(), text.size(), "%.*f\t", decimals, value / format.Divisor);
        return std::string(text.data());
      };
      std::string expectedReals;
      for (double v : reals) expectedReals += cell(std::isnan(v) || v == 2.5, v);
      std::string expectedInts;
      for (std::int32_t v : ints) expectedInts += cell(v == 7, v);

      EXPECT_EQ(Cells(reals, format), expectedReals) << length << " characters, " << decimals
                                                     << " decimals";
      EXPECT_EQ(Cells(ints, format), expectedInts) << length << " characters, " << decimals
                                                   << " decimals";
    }
  }
}

TEST_F(AsciiGrid, LongLinesCrossTheBufferBoundaries) {
  // 60000 columns of the widest samples do not fit one buffer: the line is
  // split across flushes and must come out whole.
  const std::int32_t columns = 60000;
  state.LineCount = 2;
  state.ColumnCount = columns;
  state.Grid = AllocIntGrid(columns, 2);
  std::string expectedLine;
  for (std::int32_t j = 0; j < columns; ++j) {
    (*state.Grid)[0][j] = (*state.Grid)[1][j] = -2000000000 + j;
    expectedLine += FormatFixedSix((-2000000000.0 + j) / 1000) + "\t";
  }
  state.ScaleDivisor = LengthUnit::Millimetre;
  const std::string text = Write(0, 0, 0);
  const std::size_t body = text.find(kHeaderTail) + sizeof kHeaderTail - 1;
  EXPECT_EQ(text.substr(body), expectedLine + "\r\n" + expectedLine + "\r\n");
}

TEST_F(AsciiGrid, ReplacesAnExistingFileKeepingItsPermissions) {
  SetGrid({{1}}, 1);
  state.ScaleDivisor = LengthUnit::Metre;
  WriteBytes(dir.File("result.asc"), "an older result that is much longer than the new one");
#ifdef _WIN32
  // Windows files have no mode to keep: the replacing alone is checked.
  const std::string text = Write(0, 0, 0);
  EXPECT_EQ(text.substr(text.size() - 11), "1.000000\t\r\n");
#else
  chmod(dir.File("result.asc").c_str(), 0600);
  const mode_t mask = umask(022);
  const std::string text = Write(0, 0, 0);
  umask(mask);
  EXPECT_EQ(text.substr(text.size() - 11), "1.000000\t\r\n");
  struct stat info {};
  ASSERT_EQ(stat(dir.File("result.asc").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a private result stays private";
#endif
  EXPECT_EQ(dir.Listing(), "result.asc");
}

TEST_F(AsciiGrid, NamesWithAnyCharactersAndAnyLength) {
  SetGrid({{1}}, 1);
  state.ScaleDivisor = LengthUnit::Metre;
  const std::string folder = dir.File(std::string(150, 'd') + " données");
  ASSERT_TRUE(testing::MakeFolder(folder));
  const std::string path = folder + "/" + std::string(200, 'n') + " modèle ñ.asc";
  ASSERT_GT(path.size(), 300u);
  WriteTo(path);
  EXPECT_EQ(ReadBytes(state.OutputPath).substr(0, 8), "ncols 1\r");
}

TEST_F(AsciiGrid, AnOutputThatCannotBeCreatedIsReported) {
  SetGrid({{1}}, 1);
  state.ScaleDivisor = LengthUnit::Metre;
  try {
    WriteTo(dir.File("missing/result.asc"));
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), ("cannot create output file \"" + state.OutputPath +
                            "\": No such file or directory").c_str());
  }
  // A folder in the way of the target: the temporary file is removed again.
  ASSERT_TRUE(testing::MakeFolder(dir.File("taken.asc")));
  EXPECT_THROW(WriteTo(dir.File("taken.asc")), ConversionError);
  EXPECT_EQ(dir.Listing(), "taken.asc");
}

TEST_F(AsciiGrid, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file-size limit in a forked child (setrlimit, fork), which Windows "
                  "lacks";
#else
  // A file-size limit makes write() fail as a full disk does.
  SetGrid(std::vector<std::vector<std::int32_t>>(200, std::vector<std::int32_t>(1000, 123456)),
          1000);
  state.ScaleDivisor = LengthUnit::Centimetre;
  const std::string path = dir.File("result.asc");
  WriteBytes(path, "the good old result");
  const int code = testing::RunInChild([&] {
    testing::LimitFileSize(100000);
    try {
      WriteTo(path);
      return 1;
    } catch (const ConversionError& e) {
      const std::string expected =
          "cannot write output file \"" + path + "\": File too large";
      return e.what() == expected ? 0 : 2;
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(path), "the good old result");
  EXPECT_EQ(dir.Listing(), "result.asc");
#endif
}

}  // namespace
}  // namespace tarnelo
