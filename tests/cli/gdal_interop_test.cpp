// Our proof that GIS software reads what we write: GDAL opens an output of
// ours and finds the frame, the corner, the cell size and exactly the
// statistics that the samples and the divisor imply.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "command_line.h"
#include "support/sample_bytes.h"
#include "run_program.h"
#include "support/temp_dir.h"

namespace tarnelo::cli {
namespace {

using testing::Int32s;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

struct GdalCase {
  const char* name;
  int width;
  const char* unit;
  std::int32_t divisor;
  std::int32_t lines;
  std::int32_t columns;
  const char* xll;
  const char* yll;
  const char* cellsize;
};

// Terrain-like but reproducible, with the extremes of the width in it.
std::vector<std::int32_t> Samples(const GdalCase& c) {
  std::vector<std::int32_t> samples;
  for (std::int32_t i = 0; i < c.lines; ++i) {
    for (std::int32_t j = 0; j < c.columns; ++j) {
      const std::int64_t k = std::int64_t{i} * c.columns + j;
      samples.push_back(c.width == 4 ? static_cast<std::int32_t>(k * 7919 % 400000 - 100000)
                                     : static_cast<std::int32_t>(k * 2503 % 65536));
    }
  }
  samples[5] = c.width == 4 ? -2000000000 : 65535;
  samples[7] = c.width == 4 ? 2000000000 : 0;
  return samples;
}

// The value after `key` in gdalinfo's report, up to `end`.
double Number(const std::string& report, const std::string& key, char end = '\n') {
  const std::size_t start = report.find(key);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no \"" << key << "\" in:\n" << report;
    return NAN;
  }
  const char* first = report.data() + start + key.size();
  const char* last = report.data() + report.find(end, start + key.size());
  double value = NAN;
  const auto result = std::from_chars(first, last, value);
  EXPECT_EQ(result.ptr, last) << key;
  return value;
}

// "(x,y)" after `key`.
std::pair<double, double> Pair(const std::string& report, const std::string& key) {
  const std::size_t start = report.find(key);
  if (start == std::string::npos) return {Number(report, key), NAN};
  const std::string rest = report.substr(start + key.size());
  return {Number(rest, "", ','), Number(rest.substr(rest.find(',')), ",", ')')};
}

class GdalReads : public ::testing::TestWithParam<GdalCase> {};

TEST_P(GdalReads, OurGridWithItsExactStatistics) {
  const GdalCase& c = GetParam();
  TempDir dir;
  const auto samples = Samples(c);
  WriteBytes(dir.File("dem.raw"),
             c.width == 4 ? Int32s(samples)
                          : UInt16s(std::vector<std::uint16_t>(samples.begin(), samples.end())));
  std::ostringstream out;
  std::ostringstream err;
  const Console console{out, err};
  ASSERT_EQ(RunCommandLine({"--bytes", std::to_string(c.width), "--lines", std::to_string(c.lines),
                            "--columns", std::to_string(c.columns), "-u", c.unit, "--cellsize",
                            c.cellsize, "--xll", c.xll, "--yll", c.yll, "-o", dir.File("out"),
                            dir.File("dem.raw")},
                           console),
            kExitSuccess)
      << err.str();

  const auto gdal = testing::RunProgram(
      {"gdalinfo", "-stats", "--config", "AAIGRID_DATATYPE", "Float64", dir.File("out.asc")});
  ASSERT_NE(gdal.exitCode, 127) << "gdalinfo is missing; scripts/test installs gdal-bin";
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;
  const std::string& report = gdal.out;

  EXPECT_NE(report.find("Driver: AAIGrid/"), std::string::npos) << report;
  EXPECT_NE(report.find("Size is " + std::to_string(c.columns) + ", " + std::to_string(c.lines) + "\n"),
            std::string::npos) << report;
  EXPECT_NE(report.find("Type=Float64"), std::string::npos) << report;
  const double xll = std::stod(c.xll);
  const double yll = std::stod(c.yll);
  const double cell = std::stod(c.cellsize);
  // GDAL's origin is the upper-left corner.
  EXPECT_EQ(Pair(report, "Origin = ("), std::make_pair(xll, yll + c.lines * cell));
  EXPECT_EQ(Pair(report, "Pixel Size = ("), std::make_pair(cell, -cell));

  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  std::int64_t sum = 0;
  for (std::int32_t v : samples) sum += v;
  const double divisor = c.divisor;
  EXPECT_EQ(Number(report, "STATISTICS_MINIMUM="), *low / divisor);
  EXPECT_EQ(Number(report, "STATISTICS_MAXIMUM="), *high / divisor);
  const double mean = static_cast<double>(sum) / static_cast<double>(samples.size()) / divisor;
  // GDAL prints 14 significant digits.
  EXPECT_NEAR(Number(report, "STATISTICS_MEAN="), mean, std::fabs(mean) * 1e-13);
  EXPECT_EQ(Number(report, "STATISTICS_VALID_PERCENT="), 100) << "no sample read as no-data";
}

INSTANTIATE_TEST_SUITE_P(
    Interoperability, GdalReads,
    ::testing::Values(
        GdalCase{"SignedCentimetres", 4, "cm", 100, 37, 53, "500000.5", "2000000.25", "30"},
        GdalCase{"UnsignedMillimetres", 2, "mm", 1000, 20, 31, "-1234.75", "0", "5"},
        GdalCase{"SignedMetres", 4, "m", 1, 3, 4, "0", "-100", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnelo::cli
