// Our proof that GIS software reads what we write: GDAL opens an output of
// ours and finds the frame, the corner, the cell size and exactly the
// statistics that the samples and the divisor imply.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/sample_bytes.h"
#include "run_program.h"
#include "support/temp_dir.h"

namespace tarnelo::cli {
namespace {

using testing::Int32s;
using testing::ReadBytes;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

// `divisor` is not passed to the program: it is the number of units in a metre (100 for cm, 1000
// for mm, 1 for m) and must agree with `unit`, because the expected statistics are sample /
// divisor. The corner and cell size stay text, so the same characters go to the command line and
// into the expected values. A case needs at least 8 cells, since Samples writes to index 7.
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
      // The row-major index of the cell, in 64 bits so that the products below cannot overflow for
      // a larger grid.
      const std::int64_t k = std::int64_t{i} * c.columns + j;
      // Four-byte samples run from -100000 to 299999, so both signs occur: k = 1 gives 7919 -
      // 100000 = -92081. Two-byte samples stay within 0 to 65535, which lets the test narrow them
      // to uint16_t without loss.
      samples.push_back(c.width == 4 ? static_cast<std::int32_t>(k * 7919 % 400000 - 100000)
                                     : static_cast<std::int32_t>(k * 2503 % 65536));
    }
  }
  // These two overwrite generated cells, so the grid's minimum and maximum are known: -2000000000
  // and 2000000000 for four bytes, 0 and 65535 for two.
  samples[5] = c.width == 4 ? -2000000000 : 65535;
  samples[7] = c.width == 4 ? 2000000000 : 0;
  return samples;
}

// The value after `key` in gdalinfo's report, up to `end`.
double Number(const std::string& report, const std::string& key, char end = '\n') {
  // The first occurrence of the key counts, and the number must begin right behind it, since
  // from_chars skips no blanks.
  const std::size_t start = report.find(key);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no \"" << key << "\" in:\n" << report;
    // ADD_FAILURE does not stop the test. NAN equals nothing, so a comparison made with the result
    // fails as well instead of passing by chance.
    return NAN;
  }
  const char* first = report.data() + start + key.size();
  const char* last = report.data() + report.find(end, start + key.size());
  double value = NAN;
  // The number must fill the whole span up to `end`; trailing text such as a unit fails the check
  // below. If nothing can be parsed, `value` keeps its NAN.
  const auto result = std::from_chars(first, last, value);
  EXPECT_EQ(result.ptr, last) << key;
  return value;
}

// "(x,y)" after `key`.
std::pair<double, double> Pair(const std::string& report, const std::string& key) {
  const std::size_t start = report.find(key);
  // Number is called here for its failure message: the key is known to be missing, so it reports
  // that and returns NAN.
  if (start == std::string::npos) return {Number(report, key), NAN};
  // For "Pixel Size = (0.5,-0.5)" the rest starts at "0.5,-0.5)". The empty key then matches at
  // position 0 and reads 0.5 up to the comma; the second call starts at that comma, takes it as
  // its key and reads -0.5 up to the parenthesis.
  const std::string rest = report.substr(start + key.size());
  return {Number(rest, "", ','), Number(rest.substr(rest.find(',')), ",", ')')};
}

class GdalReads : public ::testing::TestWithParam<GdalCase> {};

// Converts generated samples through the command line in this process, lets gdalinfo compute
// statistics from the written grid, and compares its report with values worked out from the
// samples themselves, not from our output.
TEST_P(GdalReads, OurGridWithItsExactStatistics) {
#ifdef _WIN32
  GTEST_SKIP() << "GDAL's programs are Linux programs, which a Windows build under Wine cannot "
                  "start; the Linux tests read every grid with them";
#endif
  const GdalCase& c = GetParam();
  TempDir dir;
  const auto samples = Samples(c);
  // The samples are held as 32-bit integers for either width; for two bytes they are narrowed
  // first, so that 65535 is stored as FF FF.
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

  // Float64 is requested because the driver would otherwise read decimal cells as 32-bit floats,
  // and a value such as -920.81 would come back rounded, failing the exact comparisons below.
  const auto gdal = testing::RunProgram(
      {"gdalinfo", "-stats", "--config", "AAIGRID_DATATYPE", "Float64", dir.File("out.asc")});
  // 127 is the shell's code for a command that was not found. It is tested before the general
  // check so that a machine without GDAL gets a message that says what to install.
  ASSERT_NE(gdal.exitCode, 127) << "gdalinfo is missing; scripts/test installs gdal-bin";
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;
  const std::string& report = gdal.out;

  EXPECT_NE(report.find("Driver: AAIGrid/"), std::string::npos) << report;
  // GDAL names the width first, so columns come before lines. The newline in the pattern keeps a
  // height of 3 from matching one of 37.
  EXPECT_NE(report.find("Size is " + std::to_string(c.columns) + ", " + std::to_string(c.lines) + "\n"),
            std::string::npos) << report;
  // Shows that the data type setting took effect, which the exact statistics rely on.
  EXPECT_NE(report.find("Type=Float64"), std::string::npos) << report;
  const double xll = std::stod(c.xll);
  const double yll = std::stod(c.yll);
  const double cell = std::stod(c.cellsize);
  // GDAL's origin is the upper-left corner.
  EXPECT_EQ(Pair(report, "Origin = ("), std::make_pair(xll, yll + c.lines * cell));
  // The height is negative because lines run from north to south. The origin above follows from
  // the same layout: for the first case the top is 2000000.25 + 37 * 30 = 2001110.25.
  EXPECT_EQ(Pair(report, "Pixel Size = ("), std::make_pair(cell, -cell));

  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  // Summed as integers, so the expected mean is rounded only in the divisions at the end, not once
  // per sample.
  std::int64_t sum = 0;
  for (std::int32_t v : samples) sum += v;
  // A double, so that the quotients below are not cut to integers. Equality is fair here: 65535 /
  // 1000.0 rounds to the same double as the text "65.535".
  const double divisor = c.divisor;
  EXPECT_EQ(Number(report, "STATISTICS_MINIMUM="), *low / divisor);
  EXPECT_EQ(Number(report, "STATISTICS_MAXIMUM="), *high / divisor);
  const double mean = static_cast<double>(sum) / static_cast<double>(samples.size()) / divisor;
  // GDAL prints 14 significant digits.
  EXPECT_NEAR(Number(report, "STATISTICS_MEAN="), mean, std::fabs(mean) * 1e-13);
  // Anything below 100 would mean that a real sample, perhaps one of the extremes, equals the
  // no-data value in the grid's header.
  EXPECT_EQ(Number(report, "STATISTICS_VALID_PERCENT="), 100) << "no sample read as no-data";
}

// The corners and cell sizes are whole numbers or end in .5, .25 or .75, which a double holds
// exactly, so the origin can be compared for equality. A new case with a corner like 0.1 could
// fail through rounding alone.
INSTANTIATE_TEST_SUITE_P(
    Interoperability, GdalReads,
    ::testing::Values(
        GdalCase{"SignedCentimetres", 4, "cm", 100, 37, 53, "500000.5", "2000000.25", "30"},
        GdalCase{"UnsignedMillimetres", 2, "mm", 1000, 20, 31, "-1234.75", "0", "5"},
        GdalCase{"SignedMetres", 4, "m", 1, 3, 4, "0", "-100", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// No-data cells: GDAL masks exactly the cells we wrote as no-data and finds
// the exact range of the others.
struct VoidCase {
  const char* name;
  // What differs between cases: sample type, byte order, header and no-data settings. The test
  // puts these before the arguments that are the same for each case.
  std::vector<std::string> options;
  std::string bytes;  // 8 lines of 5 samples
  // Must equal the number of void cells in `bytes`, because the expected valid percentage is
  // computed from it.
  std::size_t voids;
  // The range of the cells that are not void, in metres.
  double minimum, maximum;
};

// Writes the bytes in the order of the machine running the test, so the cases that use it as
// little-endian input need a little-endian host. The big-endian ENVI case reverses the bytes of
// each value afterwards.
std::string Float32s(const std::vector<float>& values) {
  std::string bytes;
  for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  return bytes;
}

std::string Int16sBigEndian(const std::vector<std::int16_t>& values) {
  std::string bytes;
  for (std::int16_t v : values) {
    // The cast to unsigned makes the shift act on the plain bit pattern: -32768 is 0x8000 and
    // gives the bytes 80 00.
    bytes += static_cast<char>(static_cast<std::uint16_t>(v) >> 8);
    bytes += static_cast<char>(v & 0xFF);
  }
  return bytes;
}

std::vector<float> FloatsWithNaN() {
  std::vector<float> values;
  // Voids fall at k = 3, 10, 17, 24, 31 and 38, six in all. The other values are multiples of a
  // quarter, which a float holds exactly, so the range can be tested for equality. Neither k = 0
  // nor k = 39 is a void, so both ends of the range survive.
  for (int k = 0; k < 40; ++k) values.push_back(k % 7 == 3 ? NAN : 100.25f * k - 1500.5f);
  return values;
}

std::vector<std::int16_t> ShortsWithVoids() {
  std::vector<std::int16_t> values;
  // Voids fall at k = 1, 6, and so on to 36, eight in all. The others run from -15000 to 39 * 811
  // - 15000 = 16629, which fits 16 bits and cannot meet the void value.
  for (int k = 0; k < 40; ++k) values.push_back(k % 5 == 1 ? -32768 : static_cast<std::int16_t>(k * 811 - 15000));
  return values;
}

class GdalMasks : public ::testing::TestWithParam<VoidCase> {};

TEST_P(GdalMasks, OurNoDataCells) {
#ifdef _WIN32
  GTEST_SKIP() << "GDAL's programs are Linux programs, which a Windows build under Wine cannot "
                  "start; the Linux tests read every grid with them";
#endif
  const VoidCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir.File("dem.raw"), c.bytes);
  std::ostringstream out;
  std::ostringstream err;
  const Console console{out, err};
  // 8 lines of 5 columns match the 40 samples that both generators make. The unit is the metre, so
  // the expected range needs no divisor.
  std::vector<std::string> arguments = {"--lines", "8", "--columns", "5", "-u", "m", "--cellsize",
                                        "0.5", "-o", dir.File("out"), dir.File("dem.raw")};
  arguments.insert(arguments.begin(), c.options.begin(), c.options.end());
  ASSERT_EQ(RunCommandLine(arguments, console), kExitSuccess) << err.str();

  const auto gdal = testing::RunProgram(
      {"gdalinfo", "-stats", "--config", "AAIGRID_DATATYPE", "Float64", dir.File("out.asc")});
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;
  const std::string& report = gdal.out;
  EXPECT_EQ(Pair(report, "Pixel Size = ("), std::make_pair(0.5, -0.5));
  EXPECT_EQ(Number(report, "STATISTICS_MINIMUM="), c.minimum);
  EXPECT_EQ(Number(report, "STATISTICS_MAXIMUM="), c.maximum);
  // Six voids leave 100 * 34 / 40 = 85 percent and eight leave 80. With the exact range above,
  // this fails both when a void is read as a height and when a height is masked.
  EXPECT_EQ(Number(report, "STATISTICS_VALID_PERCENT="), 100.0 * (40 - c.voids) / 40) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Interoperability, GdalMasks,
    ::testing::Values(
        // NaN samples under the default no-data value.
        VoidCase{"FloatsWithNaN", {"--type", "f32"}, Float32s(FloatsWithNaN()), 6, -1500.5,
                 100.25 * 39 - 1500.5},
        // A declared void value at three decimals, from a big-endian file with a header.
        VoidCase{"ShortsWithTheirVoidDeclared",
                 {"--type", "i16", "--byte-order", "big", "--skip", "512", "--nodata", "-32768",
                  "--nodata-value", "-32768", "--decimals", "3"},
                 std::string(512, 'h') + Int16sBigEndian(ShortsWithVoids()), 8, -15000,
                 39 * 811 - 15000}),
    [](const auto& info) { return std::string(info.param.name); });

// Self-describing files: a file made the way its producer makes it,
// converted with no option, against what GDAL reads from the same file.
// An ESRI ASCII grid as its words: the header's keys (lower case) and values,
// then the cells.
struct GridText {
  std::map<std::string, std::string> header;
  std::vector<std::string> cells;
};

GridText ReadGrid(const std::string& path) {
  std::istringstream in(ReadBytes(path));
  GridText grid;
  std::string word;
  // Expects exactly six header pairs, the no-data line included. With one fewer, the first two
  // cells would be taken for a key and its value.
  for (int i = 0; i < 6 && in >> word; ++i) {
    // Writers differ in the case of keys: "NODATA_value" becomes "nodata_value", the spelling used
    // for lookups. The unsigned char parameter keeps std::tolower within its defined range.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    in >> grid.header[word];
  }
  while (in >> word) grid.cells.push_back(word);
  return grid;
}

// GDAL's geotransform of `path` in full precision (gdalinfo -json).
std::vector<double> GeoTransform(const std::string& path) {
  const auto gdal = testing::RunProgram({"gdalinfo", "-json", path});
  EXPECT_EQ(gdal.exitCode, 0) << gdal.err;
  std::vector<double> numbers;
  const std::size_t at = gdal.out.find("\"geoTransform\"");
  // An empty result tells the caller that there is no transform; ExpectLikeGdal checks for six
  // numbers before it indexes them.
  if (at == std::string::npos) return numbers;
  std::size_t next = gdal.out.find('[', at) + 1;
  // The order is: x of the upper-left corner, cell width, rotation, y of that corner, rotation,
  // cell height, which is negative for a north-up grid.
  for (int i = 0; i < 6; ++i) {
    while (gdal.out[next] == ' ' || gdal.out[next] == '\n' || gdal.out[next] == ',') ++next;
    double value = NAN;
    // from_chars stops behind the number; that position becomes the index from which the next turn
    // skips commas and blanks.
    next = static_cast<std::size_t>(
        std::from_chars(gdal.out.data() + next, gdal.out.data() + gdal.out.size(), value).ptr -
        gdal.out.data());
    numbers.push_back(value);
  }
  return numbers;
}

std::string EpsgOf(const std::string& path) {
  const auto gdal = testing::RunProgram({"gdalsrsinfo", "-o", "epsg", path});
  EXPECT_EQ(gdal.exitCode, 0) << gdal.err;
  std::string text = gdal.out;
  // The program's output has line breaks around the code; without them two results compare as
  // plain text such as "EPSG:4326".
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
             text.end());
  return text;
}

// Our grid of `input`, converted with `options` only, against GDAL's reading
// of the same file: the frame, every cell to the decimals written and every
// no-data cell, the corner and cell size to 1e-9 of a cell, and the
// coordinate system.
void ExpectLikeGdal(const TempDir& dir, const std::string& input,
                    const std::vector<std::string>& options = {},
                    const std::vector<std::string>& gdalOptions = {}) {
  std::ostringstream out;
  std::ostringstream err;
  const Console console{out, err};
  std::vector<std::string> arguments = options;
  arguments.push_back(dir.File(input));
  ASSERT_EQ(RunCommandLine(arguments, console), kExitSuccess) << err.str();
  // With no -o option the grid is expected beside its input, the extension replaced: "dem.bil"
  // gives "dem.asc". GDAL's grid is named "gdal.asc", so an input called "gdal" would make the two
  // collide.
  const std::string ours = dir.File(input.substr(0, input.rfind('.')) + ".asc");
  std::vector<std::string> translate = {"gdal_translate", "-q", "-of", "AAIGrid"};
  translate.insert(translate.end(), gdalOptions.begin(), gdalOptions.end());
  translate.push_back(dir.File(input));
  translate.push_back(dir.File("gdal.asc"));
  const auto gdal = testing::RunProgram(translate);
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;

  const GridText mine = ReadGrid(ours);
  const GridText theirs = ReadGrid(dir.File("gdal.asc"));
  ASSERT_EQ(mine.header.at("ncols"), theirs.header.at("ncols"));
  ASSERT_EQ(mine.header.at("nrows"), theirs.header.at("nrows"));
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(mine.cells.size(), theirs.cells.size());
  // A cell is no-data when its number is the header's, as readers compare.
  const double myVoid = std::stod(mine.header.at("nodata_value"));
  const double theirVoid = std::stod(theirs.header.at("nodata_value"));
  for (std::size_t i = 0; i < mine.cells.size(); ++i) {
    // Each grid is judged by its own header, so the two may use different no-data numbers as long
    // as they mark the same cells.
    const bool myNoData = std::stod(mine.cells[i]) == myVoid;
    ASSERT_EQ(myNoData, std::stod(theirs.cells[i]) == theirVoid)
        << "cell " << i << ": " << mine.cells[i] << " against " << theirs.cells[i];
    if (!myNoData) {
      // Compared as numbers, not text, so "7" and "7.000" agree.
      ASSERT_EQ(std::stod(mine.cells[i]), std::stod(theirs.cells[i])) << "cell " << i;
    }
  }

  // Taken from the input file and not from GDAL's grid, so that rounding in that grid's header
  // plays no part.
  const std::vector<double> transform = GeoTransform(dir.File(input));
  ASSERT_EQ(transform.size(), 6u);
  const double cell = transform[1];
  const double lines = std::stod(mine.header.at("nrows"));
  EXPECT_NEAR(std::stod(mine.header.at("cellsize")), cell, cell * 1e-9);
  EXPECT_NEAR(std::stod(mine.header.at("xllcorner")), transform[0], cell * 1e-9);
  // The transform gives the top edge, and its cell height is negative, so adding `lines` heights
  // leads down to the lower edge: 4100060 + 2 * -30 = 4100000 for the case placed by its world
  // file.
  EXPECT_NEAR(std::stod(mine.header.at("yllcorner")), transform[3] + lines * transform[5],
              cell * 1e-9);
  EXPECT_EQ(EpsgOf(ours.substr(0, ours.size() - 4) + ".prj"), EpsgOf(dir.File(input)));
}

// Terrain-like big-endian 16-bit samples of a square side, a void now and then.
std::string TerrainInt16sBigEndian(std::int32_t side) {
  std::vector<std::int16_t> values;
  for (std::int32_t i = 0; i < side; ++i) {
    for (std::int32_t j = 0; j < side; ++j) {
      const std::int64_t k = std::int64_t{i} * side + j;
      // k = 0 is a void, and so is each 9973rd sample after it, 145 in a tile of 1201 x 1201. The
      // others lie between -400 and 4599.
      values.push_back(k % 9973 == 0 ? -32768 : static_cast<std::int16_t>(k * 37 % 5000 - 400));
    }
  }
  return Int16sBigEndian(values);
}

// An SRTM tile as GDAL's SRTMHGT writer makes it from a raster on the
// tile's degree lines.
void MakeTile(const TempDir& dir, const std::string& name) {
  WriteBytes(dir.File("source.bil"), TerrainInt16sBigEndian(1201));
  // ULXMAP and ULYMAP are the centre of the upper-left cell. 1200 steps of 1/1200 degree span one
  // degree, so the samples reach from 72 to 71 west and from 32 to 33 south, the tile that the
  // name S33W072 stands for.
  WriteBytes(dir.File("source.hdr"),
             "BYTEORDER M\nLAYOUT BIL\nNROWS 1201\nNCOLS 1201\nNBANDS 1\nNBITS 16\n"
             "PIXELTYPE SIGNEDINT\nULXMAP -72\nULYMAP -32\nXDIM 0.000833333333333333333\n"
             "YDIM 0.000833333333333333333\nNODATA -32768\n");
  const auto gdal = testing::RunProgram({"gdal_translate", "-q", "-of", "SRTMHGT", "-a_srs",
                                         "EPSG:4326", dir.File("source.bil"), dir.File(name)});
  // A failed ASSERT returns from this function only. The test has to ask HasFatalFailure after the
  // make step before it goes on.
  ASSERT_NE(gdal.exitCode, 127) << "gdal_translate is missing; scripts/test installs gdal-bin";
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;
}

// A tile written again by GDAL's `driver` (EHdr, ENVI), with `options`.
void MakeRasterByGdal(const TempDir& dir, const char* driver, const std::string& name,
                      const std::vector<std::string>& options) {
  MakeTile(dir, "S33W072.hgt");
  std::vector<std::string> arguments = {"gdal_translate", "-q", "-of", driver};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(dir.File("S33W072.hgt"));
  arguments.push_back(dir.File(name));
  const auto gdal = testing::RunProgram(arguments);
  ASSERT_EQ(gdal.exitCode, 0) << gdal.err;
  // Removes the intermediate tile; source.bil and source.hdr, which MakeTile wrote, stay in the
  // directory.
  std::remove(dir.File("S33W072.hgt").c_str());
}

void MakeEsriRaster(const TempDir& dir, const std::string& name,
                    const std::vector<std::string>& options) {
  MakeRasterByGdal(dir, "EHdr", name, options);
}

// Three bands of 5 x 7 big-endian 16-bit samples laid out as `layout` says,
// each band's values its own, with the header its format documents.
void MakeBands(const TempDir& dir, const std::string& layout) {
  constexpr int kBands = 3, kLines = 5, kColumns = 7;
  const auto value = [](int band, int line, int column) {
    // Bands cannot be confused: they hold -500 to -454, 500 to 546 and 1500 to 1546. None of these
    // is the header's no-data value -9999.
    return static_cast<std::int16_t>(band * 1000 + line * 10 + column - 500);
  };
  std::vector<std::int16_t> values;
  for (int i = 0; i < kBands * kLines * kColumns; ++i) {
    const int band = layout == "BSQ" ? i / (kLines * kColumns)
                     : layout == "BIP" ? i % kBands
                                       : i / kColumns % kBands;
    const int sample = layout == "BSQ" ? i % (kLines * kColumns)
                       : layout == "BIP" ? i / kBands
                                         : i / (kBands * kColumns) * kColumns + i % kColumns;
    values.push_back(value(band, sample / kColumns, sample % kColumns));
  }
  WriteBytes(dir.File("bands.bil"), Int16sBigEndian(values));
  // The data file is called bands.bil whatever the layout, so the LAYOUT line alone tells a reader
  // how the bands lie. The counts repeat the constants above and must change with them.
  WriteBytes(dir.File("bands.hdr"), "BYTEORDER M\nLAYOUT " + layout +
                                        "\nNROWS 5\nNCOLS 7\nNBANDS 3\nNBITS 16\n"
                                        "PIXELTYPE SIGNEDINT\nULXMAP 500015\nULYMAP 4100015\n"
                                        "XDIM 30\nYDIM 30\nNODATA -9999\n");
  WriteBytes(dir.File("bands.prj"),
             "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
             "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
             "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
             "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
             "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
             "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
}

void MakeEnviRaster(const TempDir& dir, const std::string& name,
                    const std::vector<std::string>& options) {
  MakeRasterByGdal(dir, "ENVI", name, options);
}

struct DescribedCase {
  const char* name;
  const char* input;
  // Writes `input` and its companion files into the test's own directory.
  std::function<void(const TempDir&)> make;
  // The two lists must ask for the same thing in each program's terms, such as {"--band", "2"}
  // against {"-b", "2"}; otherwise different data would be compared.
  std::vector<std::string> ours = {};   // options for our converter
  std::vector<std::string> theirs = {};  // and for gdal_translate
};

class GdalDescribed : public ::testing::TestWithParam<DescribedCase> {};

TEST_P(GdalDescribed, ConvertedWithNoOptionAsGdalReadsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "GDAL's programs are Linux programs";
#endif
  const DescribedCase& c = GetParam();
  TempDir dir;
  c.make(dir);
  // Without a complete input the comparison would add misleading failures to the real one.
  if (::testing::Test::HasFatalFailure()) return;
  ExpectLikeGdal(dir, c.input, c.ours, c.theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Interoperability, GdalDescribed,
    ::testing::Values(
        DescribedCase{"SrtmTile", "S33W072.hgt", [](const TempDir& d) { MakeTile(d, "S33W072.hgt"); }},
        DescribedCase{"EsriBil", "dem.bil", [](const TempDir& d) { MakeEsriRaster(d, "dem.bil", {}); }},
        DescribedCase{"EsriBilOfFloatsLittleEndian", "dem.bil",
                      [](const TempDir& d) {
                        MakeEsriRaster(d, "dem.bil", {"-ot", "Float32", "-co", "PIXELTYPE=FLOAT"});
                      }},
        DescribedCase{"EsriFltOfUnsignedShorts", "dem.flt",
                      [](const TempDir& d) { MakeEsriRaster(d, "dem.flt", {"-ot", "UInt16"}); }},
        // USGS GridFloat, written as its documentation shows.
        DescribedCase{"GridFloat", "grid.flt",
                      [](const TempDir& d) {
                        std::vector<float> values;
                        // Twelve values for 4 columns and 3 lines, with one void at k = 5; k = 1
                        // gives 96.75.
                        for (int k = 0; k < 12; ++k) values.push_back(k == 5 ? -9999.0f : 100.25f * k - 3.5f);
                        WriteBytes(d.File("grid.flt"), Float32s(values));
                        WriteBytes(d.File("grid.hdr"),
                                   "ncols         4\r\nnrows         3\r\nxllcorner     -106.00016666667\r\n"
                                   "yllcorner     35.999833333333\r\ncellsize      0.00027777777777778\r\n"
                                   "NODATA_value  -9999\r\nbyteorder     LSBFIRST\r\n");
                        WriteBytes(d.File("grid.prj"),
                                   "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
                                   "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],"
                                   "UNIT[\"Degree\",0.0174532925199433]]");
                      }},
        DescribedCase{"Envi", "dem.img", [](const TempDir& d) { MakeEnviRaster(d, "dem.img", {}); }},
        DescribedCase{"EnviOfFloatsWithItsNameAndExtensionDotHdr", "dem.dat",
                      [](const TempDir& d) {
                        MakeEnviRaster(d, "dem.dat", {"-ot", "Float32", "-co", "SUFFIX=ADD"});
                      }},
        // UTM by zone and datum alone, the reference pixel a cell's centre,
        // big-endian floats after a header, written as the format documents.
        DescribedCase{"EnviUtmByItsMapInfo", "utm.bin",
                      [](const TempDir& d) {
                        std::vector<float> values;
                        for (int k = 0; k < 12; ++k) values.push_back(k == 7 ? -9999.0f : 0.125f * k + 812.5f);
                        std::string bytes = Float32s(values);
                        // Turns each four-byte value round to big-endian, as "byte order = 1" in
                        // the header says. The 16 zero bytes put in front below match its "header
                        // offset".
                        for (std::size_t i = 0; i < bytes.size(); i += 4) std::reverse(&bytes[i], &bytes[i + 4]);
                        WriteBytes(d.File("utm.bin"), std::string(16, '\0') + bytes);
                        // Reference pixel 1.5, 1.5 is the centre of the first cell, half a cell
                        // from its corner. With cells of 30 the upper-left corner is therefore
                        // 500000, 4100030, and the lower edge of three lines is 4099940.
                        WriteBytes(d.File("utm.hdr"),
                                   "ENVI\ndescription = {\n  a test grid }\nsamples = 4\nlines   = 3\n"
                                   "bands   = 1\nheader offset = 16\nfile type = ENVI Standard\n"
                                   "data type = 4\ninterleave = bsq\nbyte order = 1\n"
                                   "map info = {UTM, 1.5, 1.5, 500015.0, 4100015.0, 30.0, 30.0, 33, North, "
                                   "WGS-84, units=Meters}\ndata ignore value = -9999\n");
                      }},
        // No place in the header: its world file and ".prj" give it.
        DescribedCase{"EsriBilPlacedByItsWorldFile", "placed.bil",
                      [](const TempDir& d) {
                        // Called for its bands.prj, which is renamed below to go with placed.bil;
                        // its raster and header are not used in this case.
                        MakeBands(d, "BIL");
                        WriteBytes(d.File("placed.bil"), Int16sBigEndian({5, -9999, 7, 8, 9, 10}));
                        WriteBytes(d.File("placed.hdr"), "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
                                                         "BYTEORDER M\nNODATA -9999\n");
                        // The lines are cell width, two rotations, negative cell height, and the
                        // centre of the upper-left cell. Half a cell of 30 outwards puts the
                        // corner at 500000, 4100060.
                        WriteBytes(d.File("placed.blw"), "30\n0\n0\n-30\n500015\n4100045\n");
                        std::rename(d.File("bands.prj").c_str(), d.File("placed.prj").c_str());
                      }},
        DescribedCase{"SecondBandOfBil", "bands.bil", [](const TempDir& d) { MakeBands(d, "BIL"); },
                      {"--band", "2"}, {"-b", "2"}},
        DescribedCase{"ThirdBandOfBip", "bands.bil", [](const TempDir& d) { MakeBands(d, "BIP"); },
                      {"--band", "3"}, {"-b", "3"}},
        DescribedCase{"SecondBandOfBsq", "bands.bil", [](const TempDir& d) { MakeBands(d, "BSQ"); },
                      {"--band", "2"}, {"-b", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnelo::cli
