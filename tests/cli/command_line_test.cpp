// tarnelo-convert run in-process: the desktop program's documents byte for
// byte, every refusal with its exit code and message, --info, re-centring
// and the progress bar.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "command_line.h"
#include "conversion_parameters.h"
#include "errors.h"
#include "neighbour_files.h"
#include "projection_file.h"
#include "stop_request.h"
#include "support/sample_bytes.h"
#include "support/temp_dir.h"
#ifdef _WIN32
#include "windows_calls.h"
#endif

namespace tarnelo::cli {
namespace {

// A path as a JSON string holds it: Windows' folders are separated by
// backslashes, escaped there too.
std::string InJson(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

using testing::Exists;
using testing::Int32s;
using testing::ReadBytes;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

const std::string kHeader =
    "ncols 3\r\nnrows 2\r\nxllcorner 500.000000\r\nyllcorner 200.000000\r\ncellsize 30.000000\r\n"
    "nodata_value -9999.9999\r\n";
const std::string kZeroCornerHeaderTail =
    "xllcorner 0.000000\r\nyllcorner 0.000000\r\ncellsize 30.000000\r\nnodata_value -9999.9999\r\n";

std::string TempDirListing(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names += (names.empty() ? "" : " ") + entry.path().filename().string();
  }
  return names;
}

class CommandLine : public ::testing::Test {
 protected:
  TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
  bool terminal = false;
  bool interrupted = false;

  void SetUp() override {
    // The desktop program's end-to-end input: 2 lines of 3 samples.
    WriteBytes(Path("site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
    WriteBytes(Path("site_m4.txt"), "2\r\n3\r\n");
  }

  std::string Path(const std::string& name) const { return dir.File(name); }

  // "@name", alone or after "=", names a file in the test's folder. Tiny
  // pieces by default, so that they fall in the middle of lines.
  int Run(std::vector<std::string> arguments, const PipelineLayout& layout = {4, 2, 1}) {
    for (std::string& argument : arguments) {
      const std::size_t at = argument.find('@');
      if (at == 0 || (at != std::string::npos && argument[at - 1] == '=')) {
        argument = argument.substr(0, at) + Path(argument.substr(at + 1));
      }
    }
    out.str("");
    err.str("");
    const Console console{out, err, terminal, std::chrono::milliseconds(0),
                          [this] { return interrupted; }};
    return RunCommandLine(arguments, console, layout);
  }
};

// The desktop program's end-to-end conversions, run from the command line.
struct DocumentCase {
  const char* name;
  const char* raw;  // file name in the test folder
  std::string rawBytes;
  const char* frameSizeFile;  // null: none
  std::vector<std::string> arguments;
  const char* output;
  std::string document;
};

class Documents : public CommandLine, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(Documents, AreTheDesktopProgramsByteForByte) {
  const DocumentCase& c = GetParam();
  WriteBytes(Path(c.raw), c.rawBytes);
  const std::string frameSizeFile = Path(FrameSizeFileName(c.raw));
  if (c.frameSizeFile) WriteBytes(frameSizeFile, c.frameSizeFile);
  else std::remove(frameSizeFile.c_str());
  auto arguments = c.arguments;
  arguments.push_back(std::string("@").append(c.raw));
  EXPECT_EQ(Run(arguments), kExitSuccess) << err.str();
  // Nothing but the note of a frame-size file made for a frame given.
  EXPECT_TRUE(err.str().empty() || (!c.frameSizeFile && err.str().starts_with(
                                                            "tarnelo-convert: wrote frame-size file")))
      << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(ReadBytes(Path(c.output)), c.document);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Documents,
    ::testing::Values(
        DocumentCase{"Centimetres", "site_m4.raw", Int32s({12345, -50, 0, 1, 2, 3}), "2\r\n3\r\n",
                     {"-u", "cm", "--cellsize", "30", "--xll", "500", "--yll", "200", "-o", "@result"},
                     "result.asc",
                     kHeader + "123.450000\t-0.500000\t0.000000\t\r\n0.010000\t0.020000\t0.030000\t\r\n"},
        DocumentCase{"Metres", "site_m4.raw", Int32s({12345, -50, 0, 1, 2, 3}), "2\r\n3\r\n",
                     {"--un=m", "--cell=30", "--xll=500", "--yll=200", "--out=@metres.asc"},
                     "metres.asc",
                     kHeader + "12345.000000\t-50.000000\t0.000000\t\r\n1.000000\t2.000000\t3.000000\t\r\n"},
        DocumentCase{"TwoByteSamplesInDecimetres", "tile_m2.raw", UInt16s({65535, 513, 0, 7}), nullptr,
                     {"--lines", "2", "--columns", "2", "-udm", "--cellsize", "30", "-o", "@tile"},
                     "tile.asc",
                     "ncols 2\r\nnrows 2\r\n" + kZeroCornerHeaderTail +
                         "6553.500000\t51.300000\t\r\n0.000000\t0.700000\t\r\n"},
        // The name's ending counts in any case.
        DocumentCase{"TypeFromAnUpperCaseName", "SITE_M4.RAW", Int32s({12345, -50, 0, 1, 2, 3}),
                     "2\r\n3\r\n",
                     {"-u", "cm", "--cellsize", "30", "--xll", "500", "--yll", "200", "-o", "@upper"},
                     "upper.asc",
                     kHeader + "123.450000\t-0.500000\t0.000000\t\r\n0.010000\t0.020000\t0.030000\t\r\n"},
        // Degrees: a cell size six decimals would cut, and a corner given
        // as the centre of the lower-left cell, half a cell away.
        DocumentCase{"GeographicCellsFromTheirCentre", "tile_m2.raw", UInt16s({1, 2, 3, 4}), nullptr,
                     {"--lines", "2", "--columns", "2", "-u", "m", "--cellsize", "0.000833333333333333",
                      "--xllcenter", "6", "--yllcenter", "45", "-o", "@tile"},
                     "tile.asc",
                     "ncols 2\r\nnrows 2\r\nxllcorner 5.999583333333334\r\nyllcorner "
                     "44.999583333333334\r\ncellsize 0.000833333333333333\r\nnodata_value -9999.9999\r\n"
                     "1.000000\t2.000000\t\r\n3.000000\t4.000000\t\r\n"},
        // Without -o or -O the grid goes beside its input, named like it.
        DocumentCase{"BesideItsInput", "site_m4.raw", Int32s({12345, -50, 0, 1, 2, 3}), "2\r\n3\r\n",
                     {"-u", "cm", "--cellsize", "30", "--xll", "500", "--yll", "200"}, "site_m4.asc",
                     kHeader + "123.450000\t-0.500000\t0.000000\t\r\n0.010000\t0.020000\t0.030000\t\r\n"},
        // The name says 4 bytes; the option counts.
        DocumentCase{"WidthFromTheOption", "any_m4.raw", UInt16s({1, 2, 3, 4}), "1 4",
                     {"--bytes", "2", "-qu", "m", "--cellsize=30", "-o", "@out"}, "out.asc",
                     "ncols 4\r\nnrows 1\r\n" + kZeroCornerHeaderTail +
                         "1.000000\t2.000000\t3.000000\t4.000000\t\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, AGivenFrameSizeIsWrittenOnlyWhereNoneExists) {
  std::remove(Path("site_m4.txt").c_str());
  ASSERT_EQ(Run({"--lines", "3", "--columns", "2", "-u", "m", "--cellsize", "1", "-o", "@a",
                 "@site_m4.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_EQ(ReadBytes(Path("site_m4.txt")), "3\r\n2\r\n");
  EXPECT_EQ(err.str(), "tarnelo-convert: wrote frame-size file \"" + Path("site_m4.txt") +
                           "\" (3 lines, 2 columns), which later runs read when --lines and "
                           "--columns are left out\n");
  // An existing one is not replaced; the options win over it, with a warning
  // when they differ.
  ASSERT_EQ(Run({"--lines", "1", "--columns", "6", "-u", "m", "--cellsize", "1", "-o", "@b",
                 "@site_m4.raw"}),
            kExitSuccess);
  EXPECT_EQ(ReadBytes(Path("site_m4.txt")), "3\r\n2\r\n");
  EXPECT_NE(ReadBytes(Path("b.asc")).find("ncols 6\r\nnrows 1\r\n"), std::string::npos);
  EXPECT_EQ(err.str(), "tarnelo-convert: warning: --lines and --columns give 1 line x 6 columns, "
                       "frame-size file \"" + Path("site_m4.txt") +
                           "\" 3 lines x 2 columns; the options win, and the file is left as it "
                           "is\n");
  ASSERT_EQ(Run({"--lines", "3", "--columns", "2", "-u", "m", "--cellsize", "1", "-o", "@b",
                 "@site_m4.raw"}),
            kExitSuccess);
  EXPECT_EQ(err.str(), "") << "the same frame: nothing to say";
  // Quiet: written without a word.
  std::remove(Path("site_m4.txt").c_str());
  ASSERT_EQ(Run({"-q", "--lines", "2", "--columns", "3", "-u", "m", "--cellsize", "1", "-o", "@b",
                 "@site_m4.raw"}),
            kExitSuccess);
  EXPECT_EQ(ReadBytes(Path("site_m4.txt")), "2\r\n3\r\n");
  EXPECT_EQ(err.str(), "");
  // A file whose header gives its frame needs none.
  WriteBytes(Path("dem.bil"), UInt16s({1, 2, 3, 4, 5, 6}));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 3\nNBITS 16\nBYTEORDER I\n");
  ASSERT_EQ(Run({"--lines", "3", "--columns", "2", "-u", "m", "--cellsize", "1", "-o", "@c",
                 "@dem.bil"}),
            kExitSuccess)
      << err.str();
  EXPECT_FALSE(Exists(Path("dem.txt")));
  EXPECT_EQ(err.str(), "");
}

// -O makes a missing folder, with its parents, once the run is settled, and
// says so unless quiet; one that cannot be made fails the run.
TEST_F(CommandLine, AMissingOutputFolderIsMade) {
  ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "-O", "@out/tiles/", "@site_m4.raw"}), kExitSuccess)
      << err.str();
  EXPECT_EQ(err.str(), "tarnelo-convert: made folder \"" + Path("out/tiles/") + "\"\n");
  EXPECT_TRUE(Exists(Path("out/tiles/site_m4.asc")));
  ASSERT_EQ(Run({"-q", "-u", "cm", "--cellsize", "30", "-O", "@quiet", "@site_m4.raw"}), kExitSuccess);
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(Exists(Path("quiet/site_m4.asc")));
  // A refused run makes nothing.
  EXPECT_EQ(Run({"-O", "@never", "@site_m4.raw"}), kExitUsage);
  EXPECT_FALSE(Exists(Path("never")));
  // A file in the way of a parent.
  WriteBytes(Path("plain"), "");
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "-O", "@plain/sub", "@site_m4.raw"}), kExitFailure);
  EXPECT_TRUE(err.str().starts_with("tarnelo-convert: --output-dir: cannot make folder \"" +
                                    Path("plain/sub") + "\": "))
      << err.str();
#ifndef _WIN32
  // A name the system refuses is told, not thrown.
  const std::string tooLong(300, 'x');
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "-O", "@" + tooLong, "@site_m4.raw"}),
            kExitFailure);
  EXPECT_TRUE(err.str().starts_with("tarnelo-convert: --output-dir: cannot make folder \"" +
                                    Path(tooLong) + "\": "))
      << err.str();
#endif
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "-O", "@plain", "@site_m4.raw"}), kExitUsage);
  EXPECT_NE(err.str().find("\"" + Path("plain") + "\" is not a folder"), std::string::npos)
      << err.str();
}

// A raw file longer than its frame and type need converts as told, with one
// warning naming the surplus and what the size would fit instead; --info
// tells the same.
TEST_F(CommandLine, ARawFileLongerThanItsFrameNeedsIsFlagged) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string rawBytes;
    std::string note;
  } cases[] = {
      // 32-bit floats read as 16-bit integers: the issue's own case.
      {"FloatsAsShorts", {"-t", "i16"}, std::string(24, '\x40'),
       "12 bytes more than the frame takes (a frame of 2 lines x 3 columns of 2-byte samples needs 12 "
       "bytes); it fits 4-byte samples in this frame: is the sample type right?"},
      {"MoreLines", {"-t", "i32"}, std::string(36, '\x01'),
       "12 bytes more than the frame takes (a frame of 2 lines x 3 columns of 4-byte samples needs 24 "
       "bytes); it fits 3 lines of these samples: is the frame right?"},
      {"AFewBytes", {"-t", "i32"}, std::string(27, '\x01'),
       "3 bytes more than the frame takes (a frame of 2 lines x 3 columns of 4-byte samples needs 24 "
       "bytes); is the frame or the sample type right?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("dem.raw"), c.rawBytes);
    WriteBytes(Path("dem.txt"), "2 3");
    std::vector<std::string> arguments = {"-u", "m", "--cellsize", "1", "-o", "@out"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("@dem.raw");
    ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
    EXPECT_EQ(err.str(), "tarnelo-convert: warning: raw file \"" + Path("dem.raw") + "\" holds " +
                             c.note + "\n");
    EXPECT_TRUE(ReadBytes(Path("out.asc")).starts_with("ncols 3\r\nnrows 2\r\n"));
    std::vector<std::string> info = c.options;
    info.insert(info.end(), {"--info", "@dem.raw"});
    ASSERT_EQ(Run(info), kExitSuccess) << err.str();
    EXPECT_NE(out.str().find("\nsurplus: " + c.note + "\n"), std::string::npos) << out.str();
    info.insert(info.begin(), "--json");
    ASSERT_EQ(Run(info), kExitSuccess) << err.str();
    EXPECT_NE(out.str().find(",\"surplus\":\"" + c.note + "\","), std::string::npos) << out.str();
  }
  // The size that fits says nothing.
  WriteBytes(Path("dem.raw"), std::string(24, '\x01'));
  ASSERT_EQ(Run({"-t", "i32", "-u", "m", "--cellsize", "1", "-o", "@out", "@dem.raw"}), kExitSuccess);
  EXPECT_EQ(err.str(), "");
}

// Every refusal: its exit code, its one-line message, and nothing written.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;
  const char* frameSizeFile = "2\r\n3\r\n";  // of site_m4.raw; null: none
  std::optional<std::string> rawBytes = {};  // none: the 24 good bytes
  // Makes what the case needs in the test's folder, once the files are there.
  std::function<void(const TempDir&)> setUp = {};
};

class Refusals : public CommandLine, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, NameTheFaultAndWriteNothing) {
  const RefusalCase& c = GetParam();
  if (c.frameSizeFile) WriteBytes(Path("site_m4.txt"), c.frameSizeFile);
  else std::remove(Path("site_m4.txt").c_str());
  if (c.rawBytes) WriteBytes(Path("site_m4.raw"), *c.rawBytes);
  WriteBytes(Path("result.asc"), "an earlier result");
  if (c.setUp) c.setUp(dir);
  const std::string before = dir.Listing();

  // A case that hangs (a FIFO waiting for a writer) ends the test run with
  // SIGALRM instead of holding it up for ever.
#ifdef _WIN32
  EXPECT_EQ(Run(c.arguments), c.exitCode);  // nothing there can wait for a writer
#else
  alarm(60);
  EXPECT_EQ(Run(c.arguments), c.exitCode);
  alarm(0);
#endif
  const std::string message = err.str();
  EXPECT_TRUE(message.starts_with("tarnelo-convert: ")) << message;
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(dir.Listing(), before);
  EXPECT_EQ(ReadBytes(Path("result.asc")), "an earlier result");
  if (c.frameSizeFile && !c.setUp) {
    EXPECT_EQ(ReadBytes(Path("site_m4.txt")), c.frameSizeFile);
  }
}

const std::string kGood[] = {"-u", "cm", "--cellsize", "30", "-o", "@result"};

std::vector<std::string> With(std::initializer_list<std::string> extra,
                              std::string input = "@site_m4.raw") {
  std::vector<std::string> arguments(std::begin(kGood), std::end(kGood));
  arguments.insert(arguments.end(), extra);
  arguments.push_back(input);
  return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refusals,
    ::testing::Values(
        // Usage errors, 2.
        RefusalCase{"NoInput", {"-u", "cm", "--cellsize", "30", "-o", "@result"}, 2, "INPUT is required"},
        RefusalCase{"TwoInputsOneOutput", With({"@other_m4.raw"}), 2,
                    "--output names one file; with several INPUTs give --output-dir"},
        RefusalCase{"TwoInputsNoFolder", {"-u", "cm", "--cellsize", "30", "@a_m4.raw", "@b_m4.raw"}, 2,
                    "--output-dir is required with several INPUTs (2 given)"},
        RefusalCase{"TwoInputsOneOutputName",
                    {"-u", "cm", "--cellsize", "30", "-O", "@", "@site_m4.raw", "@sub/site_m4.raw"}, 2,
                    "two INPUTs would both write \""},
        RefusalCase{"StandardInputWithoutAFrame", {"-u", "cm", "--cellsize", "30", "-t", "i32",
                                                   "-o", "@result", "-"}, 2,
                    "- (standard input) has no frame-size file; give --lines and --columns"},
        RefusalCase{"StandardInputWithoutAType", {"-u", "cm", "--cellsize", "30", "--lines", "2",
                                                  "--columns", "3", "-o", "@result", "-"}, 2,
                    "--type is required for - (standard input)"},
        RefusalCase{"CoordinateSystemWithoutAFile",
                    {"-u", "cm", "--cellsize", "30", "--srs", "EPSG:25830", "-o", "-", "@site_m4.raw"}, 2,
                    "-o - has none"},
        RefusalCase{"JsonWithoutInfo", With({"--json"}), 2, "--json goes with --info"},
        RefusalCase{"UnknownOption", With({"--colour"}), 2, "unknown option --colour; did you mean --columns?"},
        RefusalCase{"UnknownOptionFarFromAny", With({"--frobnicate"}), 2,
                    "unknown option --frobnicate; see --help"},
        RefusalCase{"AmbiguousPrefix", With({"--c", "5"}), 2,
                    "--c is ambiguous: it may be --columns, --cellsize"},
        RefusalCase{"OptionWithoutValue", {"@site_m4.raw", "-u", "cm", "--cellsize", "30", "-o"}, 2,
                    "--output: 1 required NAME missing"},
        RefusalCase{"FlagWithValue", With({"--quiet=yes"}), 2, "quiet was given a disallowed flag override"},
        RefusalCase{"RepeatedOption", With({"-u", "mm"}), 2, "--unit: At Most 1 required but received 2"},
        RefusalCase{"StandardInputWithoutAnOutput",
                    {"-u", "cm", "--cellsize", "30", "-t", "i32", "--lines", "1", "--columns", "1", "-"},
                    2, "- (standard input) has no name to write a grid beside; give --output"},
        RefusalCase{"BesideItselfOverItself",
                    {"-u", "cm", "--cellsize", "30", "-t", "i32", "--lines", "1", "--columns", "1",
                     "@site_m4.asc"},
                    2, "site_m4.asc\" would replace the input file; give --output", "2\r\n3\r\n",
                    std::nullopt,
                    [](const TempDir& d) { WriteBytes(d.File("site_m4.asc"), Int32s({7})); }},
        RefusalCase{"NoUnit", {"-o", "@result", "--cellsize", "30", "@site_m4.raw"}, 2, "--unit is required"},
        RefusalCase{"NoCellSize", {"-u", "cm", "-o", "@result", "@site_m4.raw"}, 2,
                    "--cellsize is required: the cell size in the coordinate system's units, above 0"},
        RefusalCase{"UnknownUnit", {"-u", "km", "--cellsize", "30", "-o", "@result", "@site_m4.raw"}, 2,
                    "--unit: \"km\" is not a unit; use m, dm, cm or mm"},
        RefusalCase{"ZeroCellSize", With({"--cellsize", "0"}), 2, "--cellsize: 0 is not above 0"},
        RefusalCase{"NegativeCellSize", With({"--cellsize", "-0.5"}), 2, "--cellsize: -0.5 is not above 0"},
        RefusalCase{"CellSizeNotANumber", With({"--cellsize", "30m"}), 2, "--cellsize: \"30m\" is not a number"},
        RefusalCase{"CornerNotANumber", With({"--xll", "500000m"}), 2, "--xll: \"500000m\" is not a number"},
        RefusalCase{"CornerOutOfRange", With({"--yll", "1e400"}), 2, "--yll: \"1e400\" is not a number"},
        RefusalCase{"LinesWithoutColumns", With({"--lines", "2"}), 2, "--lines requires --columns"},
        RefusalCase{"NegativeLines", With({"--lines", "-2", "--columns", "3"}), 2,
                    "--lines: -2 is negative; a frame size is 0 or more"},
        RefusalCase{"ColumnsNotANumber", With({"--lines", "2", "--columns", "3x"}), 2,
                    "--columns: \"3x\" is not a whole number"},
        RefusalCase{"WidthNeitherTwoNorFour", With({"--bytes", "3"}), 2, "--bytes: \"3\" is neither 2 nor 4"},
        RefusalCase{"UnknownType", With({"--type", "i64"}), 2,
                    "--type: \"i64\" is not a sample type; use u8, i8, u16, i16, u32, i32, f32 or f64"},
        RefusalCase{"TypeAndWidth", With({"--type", "i16", "--bytes", "2"}), 2, "excludes"},
        RefusalCase{"UnknownByteOrder", With({"--byte-order", "middle"}), 2,
                    "--byte-order: \"middle\" is neither little nor big"},
        RefusalCase{"SkipNotACount", With({"--skip", "-1"}), 2, "--skip: \"-1\" is not a count of bytes"},
        RefusalCase{"TooManyDecimals", With({"--decimals", "13"}), 2,
                    "--decimals: \"13\" is not a count from 0 to 12"},
        RefusalCase{"NoDataOutsideTheType", With({"--type", "u16", "--nodata", "-32768"}), 2,
                    "--nodata: -32768 cannot be a sample of type u16: it lies beyond the range of "
                    "u16 samples (0 to 65535)"},
        RefusalCase{"NoDataValueNotANumber", With({"--nodata-value", "void"}), 2,
                    "--nodata-value: \"void\" is not a number"},
        // Values that would not survive: the header's corners, a no-data
        // value rounded to 0 that would make real zeros voids.
        RefusalCase{"CornerBeyondNumbers",
                    {"-u", "cm", "--cellsize", "1e308", "--recentre", "0,0,0,0", "-o", "@result",
                     "@site_m4.raw"},
                    2, "--recentre and --cellsize for \""},
        RefusalCase{"FarCornerBeyondNumbers",
                    {"-u", "cm", "--cellsize", "1e308", "--xll", "1e308", "-o", "@result", "@site_m4.raw"},
                    2, "site_m4.raw\": the grid's upper-right corner lies beyond the range of numbers"},
        RefusalCase{"NoDataBelowFloats", With({"--type", "f32", "--nodata", "1e-50"}), 2,
                    "--nodata: 1e-50 cannot be a sample of type f32: it lies below the precision "
                    "of f32 samples and would be 0"},
        RefusalCase{"NoDataBetweenSubnormalFloats", With({"--type", "f32", "--nodata", "1e-44"}), 2,
                    "it lies below the precision of f32 samples and would be 1e-44"},
        RefusalCase{"NoDataBelowDoubles", With({"--type", "f64", "--nodata", "1e-400"}), 2,
                    "--nodata: 1e-400 lies below the smallest number (about 4.9e-324) and would read as 0"},
        RefusalCase{"NoDataValueBelowDoubles", With({"--nodata-value", "-1e-400"}), 2,
                    "--nodata-value: -1e-400 lies below the smallest number"},
        RefusalCase{"NoDataValueLongerThanANumber",
                    With({"--nodata-value", "0.1234567" + std::string(16400, '0') + "1"}), 2,
                    "--nodata-value: the text is 16410 characters long; a number needs at most 1077"},
        RefusalCase{"LinesBeyondTheLimit", With({"--lines", "1099511627776", "--columns", "3"}), 2,
                    "--lines: 1099511627776 is too large; a frame size is at most 2147483647"},
        RefusalCase{"StandardInputIntoAFolder",
                    {"-u", "cm", "--cellsize", "30", "-t", "i32", "--lines", "2", "--columns", "3",
                     "-O", "@", "-"},
                    2, "- (standard input) has no name for an output in a folder; give --output"},
#ifdef _WIN32
        RefusalCase{"NoCoordinateSystemsWithoutProj", With({"--srs", "EPSG:25830"}), 2,
                    "--srs: cannot write the coordinate system \"EPSG:25830\": this build has no "
                    "coordinate system support"},
#else
        RefusalCase{"UnknownCoordinateSystem", With({"--srs", "EPSG:999999"}), 2,
                    "--srs: unknown coordinate system \"EPSG:999999\""},
        // A pasted text is named by its beginning only.
        RefusalCase{"LongUnknownCoordinateSystem", With({"--srs", "+proj=" + std::string(10000, 'x')}),
                    2, "--srs: unknown coordinate system \"+proj=" + std::string(54, 'x') +
                           "...\" (10006 characters): "},
        // Every file a run writes is checked against every file it reads,
        // by identity: a ".prj" over the input, through a name or a link.
        RefusalCase{"CoordinateSystemFileOverTheInput",
                    {"-t", "i32", "-u", "cm", "--cellsize", "30", "--srs", "EPSG:4326", "-o",
                     "@site_m4", "@site_m4.prj"},
                    2, "--srs: \"", "2\r\n3\r\n", {},
                    [](const TempDir& d) {
                      WriteBytes(d.File("site_m4.prj"), Int32s({1, 2, 3, 4, 5, 6}));
                    }},
        RefusalCase{"CoordinateSystemFileOverAnInputInTheFolder",
                    {"-t", "i32", "-u", "cm", "--cellsize", "30", "--srs", "EPSG:4326", "-O", "@o1",
                     "@o1/x.prj"},
                    2, "o1/x.prj\" would replace the input file; choose another name", "2\r\n3\r\n", {},
                    [](const TempDir& d) {
                      testing::MakeFolder(d.File("o1"));
                      WriteBytes(d.File("o1/x.prj"), Int32s({1, 2, 3, 4, 5, 6}));
                      WriteBytes(d.File("o1/x.txt"), "2 3");
                    }},
        RefusalCase{"CoordinateSystemFileLinkedToTheInput",
                    {"-u", "cm", "--cellsize", "30", "--srs", "EPSG:4326", "-o", "@linked",
                     "@site_m4.raw"},
                    2, "linked.prj\" would replace the input file \"", "2\r\n3\r\n", {},
                    [](const TempDir& d) {
                      link(d.File("site_m4.raw").c_str(), d.File("linked.prj").c_str());
                    }},
        RefusalCase{"GridLinkedToAnotherInputOfTheBatch",
                    {"-u", "cm", "--cellsize", "30", "-O", "@out", "@site_m4.raw", "@other_m4.raw"}, 2,
                    "out/site_m4.asc\" would replace the input file \"", "2\r\n3\r\n", {},
                    [](const TempDir& d) {
                      testing::MakeFolder(d.File("out"));
                      WriteBytes(d.File("out/site_m4.asc"), Int32s({1, 2, 3, 4, 5, 6}));
                      link(d.File("out/site_m4.asc").c_str(), d.File("other_m4.raw").c_str());
                    }},
        // A folder given as input is named as one, not through its frame-size file.
        RefusalCase{"InputFolderWithoutAFrame", {"-u", "cm", "--cellsize", "30", "-O", "@out", "@sub_m4.raw"},
                    1, "sub_m4.raw\": it is a folder, not a regular file", nullptr, {},
                    [](const TempDir& d) {
                      testing::MakeFolder(d.File("out"));
                      testing::MakeFolder(d.File("sub_m4.raw"));
                    }},
#endif
        RefusalCase{"TypeNotTold", With({}, "@site.raw"), 2, "--type is required: the name \""},
        RefusalCase{"RecentreWithCorner", With({"--recentre", "0,1,0,1", "--xll", "5"}), 2,
                    "excludes"},
        RefusalCase{"CentreWithCorner", With({"--xllcenter", "0.5", "--xll", "5"}), 2,
                    "--xll excludes --xllcenter"},
        RefusalCase{"RecentreWithCentre", With({"--recentre", "0,1,0,1", "--yllcenter", "5"}), 2,
                    "--yllcenter excludes --recentre"},
        RefusalCase{"FarCornerFromTheCentreBeyondNumbers",
                    {"-u", "cm", "--cellsize", "1e308", "--xllcenter", "1e308", "-o", "@result",
                     "@site_m4.raw"},
                    2, "--cellsize, --xllcenter and --yll for \""},
        RefusalCase{"RecentreThreeNumbers", With({"--recentre", "0,1,0"}), 2,
                    "--recentre: \"0,1,0\" is not four numbers XMIN,XMAX,YMIN,YMAX"},
        RefusalCase{"RecentreFiveNumbers", With({"--recentre", "0,1,0,1,2"}), 2, "is not four numbers"},
        RefusalCase{"OutputIsAFolder", {"-u", "cm", "--cellsize", "30", "-o", "@", "@site_m4.raw"}, 2,
                    "\" is a folder; give a file name"},
        RefusalCase{"OutputEndsWithASeparator",
                    {"-u", "cm", "--cellsize", "30", "-o", "@new/", "@site_m4.raw"}, 2,
                    "new/\" is a folder; give a file name"},
        RefusalCase{"NoFrameSize", With({}), 2,
                    "its frame-size file \"", nullptr},
        // Failed conversions, 1.
        RefusalCase{"MissingRawFile", With({"--lines", "2", "--columns", "3"}, "@gone_m4.raw"), 1,
                    "cannot open raw file \""},
        RefusalCase{"ShortRawFile", With({}), 1, "is too short: it holds 3 bytes", "2\r\n3\r\n", "abc"},
        RefusalCase{"BadFrameSizeFile", With({}), 1, "does not begin with two integers", "two, three"},
        RefusalCase{"FrameBeyondAnyFile", With({"--lines", "2147483647", "--columns", "2147483647"}), 1,
                    "2147483647 lines x 2147483647 columns of 4-byte samples needs "
                    "18446744056529682436 bytes", nullptr},
        RefusalCase{"HeaderMakesTheFileShort", With({"--skip", "4"}), 1,
                    "is too short: it holds 24 bytes, but a frame of 2 lines x 3 columns of 4-byte "
                    "samples after 4 header bytes needs 28 bytes"},
        RefusalCase{"NegativeFrameSizeFile", With({}), 1, "negative frame size in frame-size file", "-2 3"},
        RefusalCase{"InfiniteSample", With({"--type", "f32"}), 1,
                    "holds an infinite sample in line 1, column 2 (counted from 1)", "2\r\n3\r\n",
                    std::string("\0\0\0\0\0\0\x80\x7F\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24)},
        // A tile's name on a file no tile's size.
        RefusalCase{"TileOfAnotherSize", {"@N45E006.hgt"}, 1,
                    "N45E006.hgt\" holds 100 bytes; a tile holds 1201 x 1201, 3601 x 3601 or 7201 x "
                    "7201 signed 16-bit samples",
                    "2\r\n3\r\n", std::nullopt,
                    [](const TempDir& d) { WriteBytes(d.File("N45E006.hgt"), std::string(100, '\0')); }},
        RefusalCase{"UnwritableOutput",
                    {"-u", "cm", "--cellsize", "30", "-o", "@no/such/folder/result", "@site_m4.raw"}, 1,
                    "cannot create output file \""},
        // Files that are no regular files are refused unopened or unread, and
        // nothing waits for a FIFO's writer. Windows has no FIFOs, and links
        // need a privilege there.
#ifndef _WIN32
        RefusalCase{"RawFileIsAFifo", With({}), 1,
                    "site_m4.raw\": it is a FIFO (named pipe), not a regular file", "2\r\n3\r\n", {},
                    [](const TempDir& d) {
                      std::remove(d.File("site_m4.raw").c_str());
                      mkfifo(d.File("site_m4.raw").c_str(), 0600);
                    }},
        RefusalCase{"FrameSizeFileIsAFifo", With({}), 1,
                    "site_m4.txt\": it is a FIFO (named pipe), not a regular file", nullptr, {},
                    [](const TempDir& d) { mkfifo(d.File("site_m4.txt").c_str(), 0600); }},
        RefusalCase{"RawFileLinkedToADevice", With({"--lines", "2", "--columns", "3"}, "@zero_m4.raw"),
                    1, "zero_m4.raw\": it is a character device, not a regular file", nullptr, {},
                    [](const TempDir& d) { symlink("/dev/zero", d.File("zero_m4.raw").c_str()); }},
        RefusalCase{"FrameSizeFileLinkedToADevice", With({}), 1,
                    "site_m4.txt\": it is a character device, not a regular file", nullptr, {},
                    [](const TempDir& d) { symlink("/dev/zero", d.File("site_m4.txt").c_str()); }},
#endif
        RefusalCase{"RawFileIsAFolderEvenForAnEmptyFrame",
                    With({"--lines", "0", "--columns", "5"}, "@sub_m4.raw"), 1,
                    "sub_m4.raw\": it is a folder, not a regular file", nullptr, {},
                    [](const TempDir& d) { testing::MakeFolder(d.File("sub_m4.raw")); }},
        RefusalCase{"ReadOnlyOutput", With({}), 1, "result.asc\": it is read-only", "2\r\n3\r\n", {},
                    [](const TempDir& d) { chmod(d.File("result.asc").c_str(), 0444); }},
        RefusalCase{"OutputNameTooLong",
                    {"-u", "cm", "--cellsize", "30", "-o", "@" + std::string(300, 'n'), "@site_m4.raw"},
                    1, "nnn.asc\": " + SystemReason(ENAMETOOLONG)},
        // A given frame size that does not fit writes no frame-size file either.
        RefusalCase{"GivenFrameTooLarge", With({"--lines", "3", "--columns", "3"}), 1,
                    "is too short: it holds 24 bytes", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLine, InfoDescribesTheInputAndWritesNothing) {
  EXPECT_EQ(Run({"--info", "@site_m4.raw"}), kExitSuccess) << err.str();
  EXPECT_EQ(out.str(), "raw file: \"" + Path("site_m4.raw") + "\"\n"
                       "frame size: 2 lines x 3 columns (from frame-size file \"" + Path("site_m4.txt") + "\")\n"
                       "sample width: 4 bytes, signed\n"
                       "sample type: i32, little-endian, 0 header bytes skipped\n"
                       "expected size: 24 bytes\n"
                       "actual size: 24 bytes\n"
                       "convert with: tarnelo-convert -u UNIT --cellsize SIZE --xll X --yll Y " + Path("site_m4.raw") + "\n"
                       "no-data samples: 0\n"
                       "value range: -50 to 12345\n");

  // A given frame size, without a frame-size file: still nothing written.
  std::remove(Path("site_m4.txt").c_str());
  EXPECT_EQ(Run({"--info", "--bytes", "2", "--lines", "1", "--columns", "12", "@site_m4.raw"}), kExitSuccess);
  EXPECT_NE(out.str().find("frame size: 1 line x 12 columns (from --lines and --columns)\n"
                           "sample width: 2 bytes, unsigned\n"
                           "sample type: u16, little-endian, 0 header bytes skipped\n"),
            std::string::npos) << out.str();
  EXPECT_NE(out.str().find("value range: 0 to 65535\n"), std::string::npos) << out.str();
  EXPECT_EQ(dir.Listing(), "site_m4.raw");

  // A short file: the sizes tell why, then the refusal.
  EXPECT_EQ(Run({"--info", "--lines", "3", "--columns", "3", "@site_m4.raw"}), kExitFailure);
  EXPECT_NE(out.str().find("expected size: 36 bytes\nactual size: 24 bytes\n"), std::string::npos);
  EXPECT_EQ(out.str().find("value range"), std::string::npos);
  EXPECT_NE(err.str().find("is too short"), std::string::npos) << err.str();

  // Past 2^64 bytes the size is still told exactly.
  EXPECT_EQ(Run({"--info", "-t", "f64", "--lines", "2147483647", "--columns", "1073741825",
                 "@site_m4.raw"}),
            kExitFailure);
  EXPECT_NE(out.str().find("expected size: 18446744082299486200 bytes\n"), std::string::npos)
      << out.str();
}

TEST_F(CommandLine, InfoCountsNoDataAndRangesTheOtherSamples) {
  // Big-endian f32 after a 2-byte header: 1.5, NaN, -7.25, -9999 (void), 1e30, 0.
  const std::string floats = std::string("hh") +
                             std::string("\x3F\xC0\x00\x00\x7F\xC0\x00\x00\xC0\xE8\x00\x00"
                                         "\xC6\x1C\x3C\x00\x71\x49\xF2\xCA\x00\x00\x00\x00", 24);
  WriteBytes(Path("dem.raw"), floats);
  WriteBytes(Path("dem.txt"), "2 3");
  EXPECT_EQ(Run({"--info", "-t", "f32", "--byte-order", "big", "--skip", "2", "--nodata", "-9999",
                 "@dem.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_NE(out.str().find("sample width: 4 bytes, float\n"
                           "sample type: f32, big-endian, 2 header bytes skipped\n"
                           "expected size: 26 bytes\n"
                           "actual size: 26 bytes\n"
                           "convert with: tarnelo-convert -u UNIT --cellsize SIZE --xll X --yll Y --type f32 "
                           "--byte-order big --skip 2 --nodata -9999 " + Path("dem.raw") + "\n"
                           "no-data samples: 2\n"
                           "value range: -7.25 to 1.0000000150474662e+30\n"),
            std::string::npos)
      << out.str();
}

TEST_F(CommandLine, InfoWithoutAFrameSizeProposesTheLikeliest) {
  // A smooth 30 x 50 terrain of i16, with no frame-size file.
  std::vector<std::uint16_t> samples;
  for (int i = 0; i < 30; ++i) {
    for (int j = 0; j < 50; ++j) {
      samples.push_back(static_cast<std::uint16_t>(1000 + 300 * std::sin(i * 0.2) * std::cos(j * 0.15) + i * 7 + j * 3));
    }
  }
  WriteBytes(Path("lost.raw"), UInt16s(samples));
  EXPECT_EQ(Run({"--info", "-t", "i16", "@lost.raw"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("frame size: unknown (no frame-size file \"" + Path("lost.txt") +
                           "\", no --lines and --columns)\n"
                           "likely frame sizes, likeliest first (lower scores are likelier):\n"
                           "  30 lines x 50 columns of i16 little-endian, score "),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(": tarnelo-convert -u UNIT --cellsize SIZE --xll X --yll Y --lines 30 "
                           "--columns 50 --type i16 --byte-order little " + Path("lost.raw") + "\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(dir.Listing(), "lost.raw site_m4.raw site_m4.txt") << "nothing written";

  // Without a type every plausible one is tried, and the one found is told.
  EXPECT_EQ(Run({"--info", "@lost.raw"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("  30 lines x 50 columns of i16 little-endian, score "),
            std::string::npos)
      << out.str();

  // A conversion never guesses.
  EXPECT_EQ(Run({"-t", "i16", "-u", "m", "--cellsize", "1", "-o", "@out", "@lost.raw"}), kExitUsage);
  EXPECT_NE(err.str().find("give --lines and --columns"), std::string::npos) << err.str();
}

// 60 x 80 samples of smooth terrain from about base - 300 to base + 900, as
// i16 or as f32 (with a quarter added) in the byte order given, with a patch
// of 300 samples of `voidSample` (0: none).
std::string TerrainBytes(SampleType type, ByteOrder order, double voidSample = 0,
                         double base = 1000) {
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    for (int j = 0; j < 80; ++j) {
      double v = base + 300 * std::sin(i * 0.2) * std::cos(j * 0.15) + i * 7 + j * 3;
      if (voidSample != 0 && i > 20 && i < 30 && j > 10 && j < 40) v = voidSample;
      char sample[4];
      std::size_t width = 2;
      if (type == SampleType::Float32) {
        const auto f = static_cast<float>(v + 0.25);
        std::memcpy(sample, &f, width = 4);
      } else {
        const auto n = static_cast<std::int16_t>(v);
        std::memcpy(sample, &n, width);
      }
      if (order == ByteOrder::Big) std::reverse(sample, sample + width);
      bytes.append(sample, width);
    }
  }
  return bytes;
}

// Without a frame, --info tries both byte orders and both signs: the
// likeliest reading is the one the file was written in, void markers do not
// tip it to unsigned, floats are found as floats, and each suggestion gives
// the command that converts the file so, its voids declared. With the frame
// known, the types are tried the same way.
TEST_F(CommandLine, InfoProposesTheTypeAndByteOrderTheFileWasWrittenIn) {
  const struct {
    const char* name;
    SampleType type;
    ByteOrder order;
    double voidSample;  // written in a patch of the terrain; 0: none
    const char* expected;
    const char* noData;  // the --nodata the command declares, if any
  } cases[] = {
      // An SRTM tile's layout, under a name that says nothing.
      {"BigEndianShortsWithSrtmVoids", SampleType::Int16, ByteOrder::Big, -32768,
       "  60 lines x 80 columns of i16 big-endian, score ", " --nodata -32768"},
      {"ShortsWithVoidsOfMinus9999", SampleType::Int16, ByteOrder::Little, -9999,
       "  60 lines x 80 columns of i16 little-endian, score ", " --nodata -9999"},
      {"FloatsBigEndian", SampleType::Float32, ByteOrder::Big, 0,
       "  60 lines x 80 columns of f32 big-endian, score ", ""},
  };
  const std::string place = "tarnelo-convert -u UNIT --cellsize SIZE --xll X --yll Y ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("lost.raw"), TerrainBytes(c.type, c.order, c.voidSample));
    ASSERT_EQ(Run({"--info", "@lost.raw"}), kExitSuccess) << err.str();
    std::string text = out.str();
    std::size_t first = text.find("likelier):\n") + 11;
    EXPECT_EQ(text.compare(first, std::strlen(c.expected), c.expected), 0) << text;
    const std::string layout = std::string("--type ") + SampleTypeName(c.type) +
                               " --byte-order " + ByteOrderName(c.order) + c.noData + " " +
                               Path("lost.raw") + "\n";
    const std::string command = ": " + place + "--lines 60 --columns 80 " + layout;
    EXPECT_NE(text.find(command, first), std::string::npos) << text;
    EXPECT_LT(text.find(command, first), text.find('\n', first) + 1) << "the first one: " << text;

    // The frame known, the name telling no type: the types, not a refusal.
    WriteBytes(Path("lost.txt"), "60 80");
    ASSERT_EQ(Run({"--info", "@lost.raw"}), kExitSuccess) << err.str();
    text = out.str();
    EXPECT_NE(text.find("frame size: 60 lines x 80 columns (from frame-size file \"" +
                        Path("lost.txt") + "\")\nsample type: unknown (no --type, and the name \"" +
                        Path("lost.raw") + "\" ends neither in \"_m2.raw\" nor in \"_m4.raw\")\n"
                        "likely sample types, likeliest first (lower scores are likelier):\n"),
              std::string::npos)
        << text;
    first = text.find("likelier):\n") + 11;
    const std::string expected = std::string("  ") + SampleTypeName(c.type) + " " +
                                 ByteOrderName(c.order) + "-endian, score ";
    EXPECT_EQ(text.compare(first, expected.size(), expected), 0) << text;
    EXPECT_LT(text.find(": " + place + layout, first), text.find('\n', first) + 1) << text;
    // A conversion never guesses.
    EXPECT_EQ(Run({"-u", "m", "--cellsize", "1", "-o", "@out", "@lost.raw"}), kExitUsage);
    EXPECT_NE(err.str().find("--type is required: the name"), std::string::npos) << err.str();
    std::remove(Path("lost.txt").c_str());
  }
  // With the frame known, a float is told as one.
  WriteBytes(Path("lost.txt"), "60 80");
  ASSERT_EQ(Run({"--info", "-t", "f32", "--byte-order", "big", "@lost.raw"}), kExitSuccess);
  EXPECT_NE(out.str().find("sample width: 4 bytes, float\n"), std::string::npos) << out.str();
  // A frame given with an unknown type: the type suggestions, in JSON too,
  // the frame in their commands as given.
  std::remove(Path("lost.txt").c_str());
  WriteBytes(Path("lost.raw"), TerrainBytes(SampleType::Int16, ByteOrder::Big, -32768));
  ASSERT_EQ(Run({"--info", "--json", "--lines", "60", "--columns", "80", "@lost.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_TRUE(out.str().starts_with(
      "{\"input\":\"" + InJson(Path("lost.raw")) + "\",\"frame\":{\"lines\":60,\"columns\":80,\"source\":"
      "\"--lines and --columns\"},\"type\":null,\"byte_order\":\"little\",\"skip\":0,"
      "\"suggestions\":[{\"lines\":60,\"columns\":80,\"type\":\"i16\",\"byte_order\":\"big\","
      "\"options\":\"--type i16 --byte-order big --nodata -32768\",\"score\":"))
      << out.str();
  EXPECT_NE(out.str().find(",\"no_data_sample\":-32768,\"command\":\"" + place +
                           "--lines 60 --columns 80 --type i16 --byte-order big --nodata -32768 " +
                           InJson(Path("lost.raw")) + "\"}"),
            std::string::npos)
      << out.str();
}

// A known frame and type, and no no-data sample declared: a usual void
// marker among the samples goes into the command, unless one is given.
TEST_F(CommandLine, InfoDeclaresTheVoidMarkerItFinds) {
  WriteBytes(Path("dem.raw"), TerrainBytes(SampleType::Int16, ByteOrder::Big, -32768));
  WriteBytes(Path("dem.txt"), "60 80");
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* likely;   // the text's line, if any
    const char* command;  // the command's options after the corner's
  } cases[] = {
      {"Found", {"-t", "i16", "--byte-order", "big"},
       "likely no-data sample: -32768 (a usual void marker, found among the samples)\n",
       "--type i16 --byte-order big --nodata -32768 "},
      {"Given", {"-t", "i16", "--byte-order", "big", "--nodata", "-9999"}, nullptr,
       "--type i16 --byte-order big --nodata -9999 "},
      // Read little-endian, the voids are 128: no marker.
      {"NoneInAnotherReading", {"-t", "i16"}, nullptr, "--type i16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"--info"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("@dem.raw");
    ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
    const std::string command = "convert with: tarnelo-convert -u UNIT --cellsize SIZE --xll X "
                                "--yll Y " + std::string(c.command) + Path("dem.raw") + "\n";
    EXPECT_NE(out.str().find(std::string(c.likely ? c.likely : "") + command), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("likely no-data") != std::string::npos, c.likely != nullptr);
    arguments.insert(arguments.begin(), "--json");
    ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
    EXPECT_EQ(out.str().find(",\"likely_no_data_sample\":-32768,\"command\":") != std::string::npos,
              c.likely != nullptr)
        << out.str();
  }
}

// The words of a command as a shell splits them: at spaces, outside single
// quotes (the '\'' that puts a quote inside them joins two quoted parts).
std::vector<std::string> ShellWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t k = 0; k < command.size(); ++k) {
    const char c = command[k];
    if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t end = std::min(command.find('\'', k + 1), command.size());
      word += command.substr(k + 1, end - k - 1);
      k = end;
      inWord = true;
    } else if (c == '\\' && k + 1 < command.size() && command[k + 1] == '\'') {
      word += command[++k];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The commands --info printed: "convert with: ..." and each suggestion's in
// the text, each "command" member in JSON.
std::vector<std::string> PrintedCommands(const std::string& text) {
  std::vector<std::string> commands;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t suggested = line.find(": tarnelo-convert ");
    if (line.starts_with("convert with: ")) {
      commands.push_back(line.substr(14));
    } else if (line.starts_with("  ") && suggested != std::string::npos) {
      commands.push_back(line.substr(suggested + 2));
    }
    const std::string member = "\"command\":\"";
    for (std::size_t at = line.find(member); at != std::string::npos;
         at = line.find(member, at + 1)) {
      std::string command;
      for (std::size_t k = at + member.size(); k < line.size() && line[k] != '"'; ++k) {
        if (line[k] == '\\') ++k;  // \" and \\ in these names and options
        command += line[k];
      }
      commands.push_back(command);
    }
  }
  return commands;
}

// Every command --info prints converts the file as printed, once the places
// marked in capitals are filled: it carries every option the conversion
// still needs. The likeliest reads the terrain as it was written, its voids
// declared.
TEST_F(CommandLine, EveryPrintedCommandConvertsOnceItsPlacesAreFilled) {
  const std::string shorts = TerrainBytes(SampleType::Int16, ByteOrder::Little, -32768);
  const std::string worldFile = "30\r\n0\r\n0\r\n-30\r\n500015\r\n4100045\r\n";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<std::string> options;
    bool likeliestIsTheTerrain;  // as written: 60 x 80, voids declared
  } cases[] = {
      {"FrameLost", {{"lost.raw", shorts}}, {}, true},
      {"FrameLostTypeGiven", {{"lost.raw", shorts}}, {"-t", "i16"}, true},
      {"FrameLostUnitAndCornerGiven", {{"lost.raw", shorts}},
       {"-u", "cm", "--xll", "-5", "--yllcenter", "7.5"}, true},
      {"FrameLostRecentred", {{"lost.raw", shorts}},
       {"--cellsize", "2", "--recentre", "-10,150,0,120"}, true},
      {"FrameLostPlacedByAWorldFile", {{"lost.raw", shorts}, {"lost.rww", worldFile}}, {}, true},
      {"FrameLostFloatsBigEndian",
       {{"lost.raw", TerrainBytes(SampleType::Float32, ByteOrder::Big)}}, {}, false},
      {"FrameKnownTypeNot", {{"lost.raw", shorts}, {"lost.txt", "60 80"}}, {}, true},
      {"FrameGivenTypeNot", {{"lost.raw", shorts}}, {"--lines", "60", "--columns", "80"}, true},
      {"FrameAndTypeKnown", {{"lost.raw", shorts}, {"lost.txt", "60 80"}}, {"-t", "i16"}, true},
      // Read big-endian, these read best as u16, which cannot hold the
      // no-data sample given: no such command.
      {"FrameKnownTypeNotNoDataGiven",
       {{"low.raw", TerrainBytes(SampleType::Int16, ByteOrder::Little, -32768, 300)},
        {"low.txt", "60 80"}},
       {"--nodata", "-32768"},
       true},
      {"NamedTypeAndHeaderBytes", {{"lost_m2.raw", "HEADER" + shorts}}, {"--skip", "6"}, false},
#ifndef _WIN32
      // Quoted for the shell.
      {"AnAwkwardName", {{"lost 'q'.raw", shorts}}, {}, true},
#endif
  };
  const std::pair<std::string, std::string> places[] = {
      {"UNIT", "m"}, {"SIZE", "30"}, {"X", "500000"}, {"Y", "4000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : c.files) WriteBytes(Path(name), bytes);
    const std::string input = c.files[0].first;
    const std::string before = dir.Listing();
    std::vector<std::string> commands;
    for (const bool json : {false, true}) {
      std::vector<std::string> arguments = {"--info"};
      if (json) arguments.push_back("--json");
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      arguments.push_back("@" + input);
      ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
      const std::vector<std::string> printed = PrintedCommands(out.str());
      EXPECT_FALSE(printed.empty()) << out.str();
      commands.insert(commands.end(), printed.begin(), printed.end());
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
      SCOPED_TRACE(commands[i]);
      std::vector<std::string> words = ShellWords(commands[i]);
      ASSERT_GE(words.size(), 2u);
      EXPECT_EQ(words[0], "tarnelo-convert");
      words.erase(words.begin());
      for (std::string& word : words) {
        for (const auto& [place, value] : places) {
          if (word == place) word = value;
        }
        const auto capital = [](char k) { return k >= 'A' && k <= 'Z'; };
        EXPECT_FALSE(std::all_of(word.begin(), word.end(), capital))
            << "a place left unfilled: " << word;
      }
      ASSERT_EQ(Run(words), kExitSuccess) << err.str();
      const std::string grid = ReadBytes(Path(ChangeFileExt(input, ".asc")));
      // The likeliest, first in the text and in JSON alike.
      if (c.likeliestIsTheTerrain && (i == 0 || commands[i] == commands[0])) {
        EXPECT_TRUE(grid.starts_with("ncols 80\r\nnrows 60\r\n")) << grid.substr(0, 200);
        const std::string cells = grid.substr(grid.find("\r\n", grid.find("nodata_value")) + 2);
        EXPECT_EQ(cells.find("-32768"), std::string::npos) << "voids read as elevations";
        EXPECT_NE(cells.find("-9999.9999"), std::string::npos) << "no void written";
      }
      // Whatever the command wrote goes, for the next one.
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if ((" " + before + " ").find(" " + name + " ") == std::string::npos) {
          std::filesystem::remove(entry.path());
        }
      }
    }
    for (const auto& [name, bytes] : c.files) std::remove(Path(name).c_str());
  }
}

TEST_F(CommandLine, TheCoordinateSystemGoesBesideTheGridOnlyWithIt) {
#ifdef _WIN32
  GTEST_SKIP() << "this build has no PROJ (there is none for MinGW): --srs is refused";
#endif
  ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "--srs", "EPSG:25830", "-o", "@result",
                 "@site_m4.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_TRUE(ReadBytes(Path("result.prj")).starts_with("PROJCS[\"ETRS_1989_UTM_Zone_30N\""));
  EXPECT_EQ(dir.Listing(), "result.asc result.prj site_m4.raw site_m4.txt");

  // A failed conversion leaves the earlier pair as it was, and no temporary file.
  WriteBytes(Path("site_m4.txt"), "3 3");
  WriteBytes(Path("result.prj"), "an earlier system");
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "--srs", "EPSG:4326", "-o", "@result",
                 "@site_m4.raw"}),
            kExitFailure);
  EXPECT_EQ(ReadBytes(Path("result.prj")), "an earlier system");
  EXPECT_EQ(dir.Listing(), "result.asc result.prj site_m4.raw site_m4.txt");
}

// --srs takes a file holding the system, as GDAL's -a_srs does: a ".prj"
// as GIS software writes it, or WKT2.
TEST_F(CommandLine, TheCoordinateSystemMayComeFromAFile) {
#ifdef _WIN32
  GTEST_SKIP() << "this build has no PROJ (there is none for MinGW): --srs is refused";
#endif
  const std::string utm30 = EsriWkt("EPSG:25830");
  WriteBytes(Path("dem.prj"), utm30);
  WriteBytes(Path("wkt2.txt"),
             "PROJCRS[\"ETRS89 / UTM zone 30N\",BASEGEOGCRS[\"ETRS89\",DATUM[\"European "
             "Terrestrial Reference System 1989\",ELLIPSOID[\"GRS 1980\",6378137,298.257222101]]],"
             "CONVERSION[\"UTM zone 30N\",METHOD[\"Transverse Mercator\",ID[\"EPSG\",9807]],"
             "PARAMETER[\"Latitude of natural origin\",0],PARAMETER[\"Longitude of natural "
             "origin\",-3],PARAMETER[\"Scale factor at natural origin\",0.9996],PARAMETER[\"False "
             "easting\",500000],PARAMETER[\"False northing\",0]],CS[Cartesian,2],AXIS[\"easting\","
             "east],AXIS[\"northing\",north],LENGTHUNIT[\"metre\",1],ID[\"EPSG\",25830]]\n");
  for (const char* file : {"@dem.prj", "@wkt2.txt"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "--srs", file, "-o", "@result", "@site_m4.raw"}),
              kExitSuccess)
        << err.str();
    EXPECT_EQ(ReadBytes(Path("result.prj")), utm30);
  }
  WriteBytes(Path("junk.prj"), "not a system");
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "--srs", "@junk.prj", "-o", "@other",
                 "@site_m4.raw"}),
            kExitUsage);
  EXPECT_TRUE(err.str().starts_with("tarnelo-convert: --srs: file \"" + Path("junk.prj") +
                                    "\": unknown coordinate system \"not a system\""))
      << err.str();
  EXPECT_FALSE(Exists(Path("other.asc")));
}

TEST_F(CommandLine, AFrameSizeFileThatCannotBeWrittenIsOnlyAWarning) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a folder the user may not write, set up with POSIX modes and setuid in "
                  "a forked child; Windows ignores a folder's read-only attribute";
#else
  // The raw file in a read-only folder, the grid elsewhere: the grid is
  // complete all the same, so the run succeeds and says what it could not
  // keep. Root may write anywhere, so the run takes an ordinary user's rights.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("ro").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("rw").c_str(), 0777), 0);
  ASSERT_EQ(chmod(Path("rw").c_str(), 0777), 0);  // whatever the umask
  WriteBytes(Path("ro/site_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  ASSERT_EQ(chmod(Path("ro").c_str(), 0555), 0);
  const std::string errPath = Path("rw/err");
  const int code = testing::RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
    std::ostringstream childOut;
    std::ostringstream childErr;
    const Console console{childOut, childErr};
    const int status = RunCommandLine({"--lines", "2", "--columns", "3", "-u", "cm", "--cellsize",
                                       "30", "-o", Path("rw/OUT.ASC"), Path("ro/site_m4.raw")},
                                      console);
    WriteBytes(errPath, childErr.str());
    return status;
  });
  chmod(Path("ro").c_str(), 0755);
  EXPECT_EQ(code, kExitSuccess);
  const std::string message = ReadBytes(errPath);
  EXPECT_TRUE(message.starts_with("tarnelo-convert: warning: could not write the frame-size file \"" +
                                  Path("ro/site_m4.txt") + "\": Permission denied\n"))
      << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
  EXPECT_TRUE(Exists(Path("rw/OUT.ASC"))) << "no \".asc\" appended to \".ASC\"";
  EXPECT_FALSE(Exists(Path("ro/site_m4.txt")));
#endif
}

TEST_F(CommandLine, SeveralInputsGoToTheFolderAndAFailureStopsNoOther) {
  ASSERT_TRUE(testing::MakeFolder(Path("out")));
  WriteBytes(Path("b_m4.raw"), Int32s({1, 2, 3, 4, 5, 6}));
  WriteBytes(Path("b_m4.txt"), "3 2");
  WriteBytes(Path("short_m4.raw"), Int32s({1}));
  WriteBytes(Path("short_m4.txt"), "2 3");
  EXPECT_EQ(Run({"-u", "m", "--cellsize", "1", "-j", "2", "-O", "@out", "@site_m4.raw",
                 "@short_m4.raw", "@b_m4.raw"}),
            kExitFailure);
  EXPECT_NE(err.str().find("raw file \"" + Path("short_m4.raw") + "\" is too short"),
            std::string::npos) << err.str();
  EXPECT_TRUE(err.str().ends_with("tarnelo-convert: 2 converted, 1 failed\n")) << err.str();
  EXPECT_EQ(ReadBytes(Path("out/b_m4.asc")).substr(0, 20), "ncols 2\r\nnrows 3\r\nxl");
  EXPECT_NE(ReadBytes(Path("out/site_m4.asc")).find("12345.000000\t"), std::string::npos);
  // At a terminal one bar counts the samples of all inputs.
  terminal = true;
  EXPECT_EQ(Run({"-u", "m", "--cellsize", "1", "-O", "@out", "@site_m4.raw", "@b_m4.raw"}),
            kExitSuccess);
  terminal = false;
  EXPECT_NE(err.str().find("\r[########################################] 100%"), std::string::npos)
      << err.str();
  EXPECT_TRUE(err.str().ends_with("tarnelo-convert: 2 converted, 0 failed\n")) << err.str();
  // The same outputs as one run each, byte for byte.
  ASSERT_EQ(Run({"-u", "m", "--cellsize", "1", "-o", "@single", "@b_m4.raw"}), kExitSuccess);
  EXPECT_EQ(ReadBytes(Path("out/b_m4.asc")), ReadBytes(Path("single.asc")));
  EXPECT_EQ(dir.Listing(), "b_m4.raw b_m4.txt out short_m4.raw short_m4.txt single.asc site_m4.raw "
                           "site_m4.txt");
}

// What a replaced output leaves on disk: the old file's mode, a link still a
// link to the new content; --no-sync changes nothing of it.
TEST_F(CommandLine, ReplacingAnOutputKeepsItsModeAndItsLink) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX mode, and links need a privilege there; "
                  "ReplacesAnOutputOfAnyName replaces outputs on every system";
#else
  ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "-o", "@first", "@site_m4.raw"}), kExitSuccess);
  const std::string grid = ReadBytes(Path("first.asc"));
  ASSERT_EQ(mkdir(Path("results").c_str(), 0755), 0);
  for (const bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "synced" : "--no-sync");
    WriteBytes(Path("private.asc"), "old");
    ASSERT_EQ(chmod(Path("private.asc").c_str(), 0600), 0);
    WriteBytes(Path("results/shared.asc"), "old");
    std::remove(Path("latest.asc").c_str());
    ASSERT_EQ(symlink("results/shared.asc", Path("latest.asc").c_str()), 0);
    for (const char* output : {"@private", "@latest"}) {
      std::vector<std::string> arguments = {"-u", "cm", "--cellsize", "30", "-o", output, "@site_m4.raw"};
      if (!sync) arguments.insert(arguments.begin(), "--no-sync");
      ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
    }
    struct stat info {};
    ASSERT_EQ(stat(Path("private.asc").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadBytes(Path("private.asc")), grid);
    ASSERT_EQ(lstat(Path("latest.asc").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(Path("results/shared.asc")), grid);
    EXPECT_EQ(dir.Listing(), "first.asc latest.asc private.asc results site_m4.raw site_m4.txt");
  }
#endif
}

// Names in UTF-8 beyond ASCII, read, written and derived (the frame-size
// file's, a folder's outputs), and an existing output replaced: on Windows
// all of it goes through wide names, and the replacing through MoveFileExW.
TEST_F(CommandLine, ReplacesAnOutputOfAnyName) {
  const std::string grid =
      kHeader + "123.450000\t-0.500000\t0.000000\t\r\n0.010000\t0.020000\t0.030000\t\r\n";
  WriteBytes(Path("Höhe_m4.raw"), Int32s({12345, -50, 0, 1, 2, 3}));
  WriteBytes(Path("Höhe_m4.txt"), "2\r\n3\r\n");
  WriteBytes(Path("Höhe.asc"), "an earlier result, longer than the new one by far, and by far again");
  const std::vector<std::string> georeference = {"-u", "cm", "--cellsize", "30", "--xll", "500",
                                                 "--yll", "200"};
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> arguments = georeference;
    arguments.insert(arguments.end(), {"-o", "@Höhe", "@Höhe_m4.raw"});
    ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
    EXPECT_EQ(ReadBytes(Path("Höhe.asc")), grid);
  }
  ASSERT_TRUE(testing::MakeFolder(Path("Ergebnisse ü")));
  std::vector<std::string> arguments = georeference;
  arguments.insert(arguments.end(), {"-O", "@Ergebnisse ü", "@Höhe_m4.raw", "@site_m4.raw"});
  ASSERT_EQ(Run(arguments), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("Ergebnisse ü/Höhe_m4.asc")), grid);
  EXPECT_EQ(ReadBytes(Path("Ergebnisse ü/site_m4.asc")), grid);
  EXPECT_EQ(dir.Listing(), "Ergebnisse ü Höhe.asc Höhe_m4.raw Höhe_m4.txt site_m4.raw site_m4.txt");
}

TEST_F(CommandLine, AFrameSizeFileThatCannotBeOpenedSaysWhy) {
#ifdef _WIN32
  // Held by another program without sharing.
  const HANDLE holder = CreateFileW(WideFromUtf8(Path("site_m4.txt")).c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::string reason = "Permission denied";
#else
  std::remove(Path("site_m4.txt").c_str());
  ASSERT_EQ(symlink("site_m4.txt", Path("site_m4.txt").c_str()), 0);  // a loop
  const std::string reason = "Too many levels of symbolic links";
#endif
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "-o", "@result", "@site_m4.raw"}), kExitFailure);
  EXPECT_EQ(err.str(), "tarnelo-convert: cannot open frame-size file \"" + Path("site_m4.txt") +
                           "\": " + reason + "\n");
  EXPECT_EQ(dir.Listing(), "site_m4.raw site_m4.txt");
#ifdef _WIN32
  CloseHandle(holder);
#endif
}

TEST_F(CommandLine, AStoppedBatchLeavesNoOutput) {
  ASSERT_TRUE(testing::MakeFolder(Path("out")));
  WriteBytes(Path("b_m4.raw"), Int32s({1, 2, 3, 4, 5, 6}));
  WriteBytes(Path("b_m4.txt"), "3 2");
  interrupted = true;
  EXPECT_EQ(Run({"-u", "m", "--cellsize", "1", "-O", "@out", "@site_m4.raw", "@b_m4.raw"}),
            kExitFailure);
  EXPECT_EQ(err.str(), "tarnelo-convert: 0 converted, 0 failed, 2 not done\n");
  EXPECT_EQ(dir.Listing(), "b_m4.raw b_m4.txt out site_m4.raw site_m4.txt");
  EXPECT_EQ(TempDirListing(Path("out")), "");
}

TEST_F(CommandLine, InfoInJsonOneObjectALine) {
#ifdef _WIN32
  const std::string lost = "lost q_m2.raw";  // no quotes in file names there
#else
  const std::string lost = "lost \"q\"_m2.raw";
#endif
  WriteBytes(Path(lost), UInt16s({1, 2, 3, 4, 1, 2, 3, 4}));
  EXPECT_EQ(Run({"--info", "--json", "@site_m4.raw", "@" + lost}), kExitSuccess) << err.str();
  const std::string json = out.str();
  EXPECT_TRUE(json.starts_with("{\"input\":\"" + InJson(Path("site_m4.raw")) +
                               "\",\"frame\":{\"lines\":2,\"columns\":3,\"source\":\"frame-size file \\\"" +
                               InJson(Path("site_m4.txt")) + "\\\"\"},\"type\":\"i32\",\"byte_order\":\"little\","
                               "\"skip\":0,\"expected_bytes\":24,\"actual_bytes\":24,\"no_data\":0,"
                               "\"minimum\":-50,\"maximum\":12345,\"command\":\"tarnelo-convert -u UNIT "
                               "--cellsize SIZE --xll X --yll Y " + InJson(Path("site_m4.raw")) + "\",\"sources\":{\"frame\":"
                               "\"frame-size file\",\"type\":\"file name\",\"byte_order\":"
                               "\"default\",\"skip\":\"default\"}}\n"))
      << json;
  EXPECT_NE(json.find("\n{\"input\":\"" + InJson(Path(lost)) +
                      "\",\"frame\":null,\"type\":\"u16\",\"byte_order\":\"little\",\"skip\":0,"
                      "\"suggestions\":["),
            std::string::npos)
      << json;
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 2);

  // What the options say is told as theirs.
  EXPECT_EQ(Run({"--info", "--json", "-t", "i16", "--byte-order", "big", "--lines", "3",
                 "--columns", "4", "--nodata", "0", "@site_m4.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_TRUE(out.str().ends_with(",\"sources\":{\"frame\":\"option\",\"type\":\"option\","
                                  "\"byte_order\":\"option\",\"skip\":\"default\","
                                  "\"no_data_sample\":\"option\"}}\n"))
      << out.str();
}

#ifndef _WIN32
// A name is bytes: one that is not UTF-8 keeps its other bytes as \udcXX
// and comes whole in base 64; a failed input has its own line with its error.
TEST_F(CommandLine, InfoInJsonNamesEveryInputExactly) {
  const std::string odd = "odd\xff\xc3(_m2.raw";
  WriteBytes(Path(odd), UInt16s({1, 2, 3, 4}));
  WriteBytes(Path(FrameSizeFileName(odd)), "2 2");
  EXPECT_EQ(Run({"--info", "--json", "@" + odd, "@gone_m4.raw", "@site_m4.raw"}), kExitFailure);
  std::istringstream lines(out.str());
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(line.starts_with("{\"input\":\"" + Path("odd") + "\\udcff\\udcc3(_m2.raw\",\"input_base64\":\""))
      << line;
  const std::size_t start = line.find("\"input_base64\":\"") + 16;
  const std::string base64 = line.substr(start, line.find('"', start) - start);
  std::string decoded;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : base64) {
    if (c == '=') break;
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    bits = bits << 6 | static_cast<std::uint32_t>(digits.find(c));
    if ((count += 6) >= 8) decoded += static_cast<char>(bits >> (count -= 8) & 0xFF);
  }
  EXPECT_EQ(decoded, Path(odd));
  EXPECT_NE(line.find("\"frame\":{\"lines\":2,\"columns\":2"), std::string::npos) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "{\"input\":\"" + Path("gone_m4.raw") + "\",\"error\":\"cannot open raw file \\\"" +
                      Path("gone_m4.raw") + "\\\": " + SystemReason(ENOENT) + "\"}");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(line.starts_with("{\"input\":\"" + Path("site_m4.raw") + "\",\"frame\"")) << line;
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_EQ(err.str(), "tarnelo-convert: cannot open raw file \"" + Path("gone_m4.raw") + "\": " +
                           SystemReason(ENOENT) + "\n");
}
#endif

TEST_F(CommandLine, TheOutputNeverReplacesTheInput) {
  WriteBytes(Path("grid.asc"), Int32s({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Run({"--bytes", "4", "--lines", "2", "--columns", "3", "-u", "m", "--cellsize", "1",
                 "-o", "@grid", "@grid.asc"}),
            kExitUsage);
  EXPECT_EQ(err.str(), "tarnelo-convert: --output: \"" + Path("grid.asc") +
                           "\" would replace the input file; choose another name\n");
  EXPECT_EQ(ReadBytes(Path("grid.asc")), Int32s({1, 2, 3, 4, 5, 6}));
}

// An SRTM tile needs no option; each option given still wins over what the
// tile says of itself.
TEST_F(CommandLine, AnSrtmTileNeedsNoOption) {
  // A void, 258 m, then zeros.
  std::string tile(2884802, '\0');
  tile[0] = '\x80';
  tile[2] = '\x01';
  tile[3] = '\x02';
  WriteBytes(Path("N45E006.hgt"), tile);
  const std::string tileCorner =
      "xllcorner 5.999583333333334\r\nyllcorner 44.999583333333334\r\n"
      "cellsize 0.0008333333333333334\r\n";
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* output;
    std::string header;  // after ncols and nrows
    const char* cells;   // the first three
    const char* projection;  // a word of the .prj
  } cases[] = {
      // Its voids declared as its cells print them, whole metres as whole
      // numbers, so that readers take the grid's integers.
      {"AsItSays", {}, "N45E006.asc", tileCorner + "nodata_value -32768\r\n",
       "-32768\t258\t0\t", "GCS_WGS_1984"},
      {"AnotherUnit", {"-u", "cm", "-o", "@cm"}, "cm.asc", tileCorner + "nodata_value -327.680000\r\n",
       "-327.680000\t2.580000\t0.000000\t", "GCS_WGS_1984"},
      {"Decimals", {"--decimals", "2", "-o", "@two"}, "two.asc",
       tileCorner + "nodata_value -32768.00\r\n", "-32768.00\t258.00\t0.00\t", "GCS_WGS_1984"},
      {"PlaceAndVoid",
       {"--cellsize", "0.5", "--xll", "1", "--yllcenter", "2.25", "--nodata-value", "-32768", "-o",
        "@placed"},
       "placed.asc",
       "xllcorner 1.000000\r\nyllcorner 2.000000\r\ncellsize 0.500000\r\nnodata_value -32768\r\n",
       "-32768\t258\t0\t", "GCS_WGS_1984"},
#ifndef _WIN32  // a build without PROJ knows no other coordinate system
      {"CoordinateSystem", {"--srs", "EPSG:32632", "-o", "@utm"}, "utm.asc",
       tileCorner + "nodata_value -32768\r\n", "-32768\t258\t0\t", "UTM_Zone_32N"},
#endif
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back("@N45E006.hgt");
    // Whole blocks: a tile has a million and a half samples.
    ASSERT_EQ(Run(arguments, {}), kExitSuccess) << c.name << ": " << err.str();
    EXPECT_EQ(err.str(), "") << c.name;
    const std::string grid = ReadBytes(Path(c.output));
    EXPECT_EQ(grid.substr(0, grid.find("\r\n", grid.find("nodata_value")) + 2 + std::strlen(c.cells)),
              "ncols 1201\r\nnrows 1201\r\n" + c.header + c.cells)
        << c.name;
    const std::string projection = std::string(c.output).replace(std::strlen(c.output) - 3, 3, "prj");
    EXPECT_NE(ReadBytes(Path(projection)).find(c.projection), std::string::npos) << c.name;
  }

  // --info says what the tile tells and where each fact came from.
  ASSERT_EQ(Run({"--info", "@N45E006.hgt"}, {}), kExitSuccess) << err.str();
  for (const char* line :
       {"frame size: 1201 lines x 1201 columns (from the file size (SRTM tile))\n",
        "sample type: i16, big-endian, 0 header bytes skipped\n", "described as: SRTM tile\n",
        "no-data sample: -32768 (from SRTM tile name and size)\n",
        "unit: m (from SRTM tile name and size)\n",
        "georeference: lower-left corner 5.999583333333334, 44.999583333333334, cell size "
        "0.0008333333333333334 (from SRTM tile name and size)\n",
        "coordinate system: EPSG:4326 (from SRTM tile name and size)\n",
        "no-data samples: 1\nvalue range: 0 to 258\n"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
  }
  ASSERT_EQ(Run({"--info", "--json", "@N45E006.hgt"}, {}), kExitSuccess) << err.str();
  for (const char* member :
       {"\"georeference\":{\"xllcorner\":5.999583333333334,\"yllcorner\":44.999583333333334,"
        "\"cellsize\":0.0008333333333333334}",
        "\"coordinate_system\":\"EPSG:4326\"", "\"unit\":\"m\"",
        "\"georeference\":\"SRTM tile name and size\""}) {
    EXPECT_NE(out.str().find(member), std::string::npos) << member << out.str();
  }
}

// What a header leaves unsaid is read as GDAL reads it, and --info says so;
// the grid goes beside the raw file with no option.
TEST_F(CommandLine, AnEsriHeaderDescribesItsFileAndSaysWhatItAssumed) {
  WriteBytes(Path("dem.bil"), std::string("\x00\x01\xd8\xf1\x00\x02\x00\x03", 8));
  WriteBytes(Path("dem.hdr"), "NROWS 2\r\nNCOLS 2\r\nNBITS 16\r\nNODATA -9999\r\n"
                              "ULXMAP 500.5\r\nULYMAP 1001.5\r\nXDIM 1\r\nYDIM 1\r\n");
  ASSERT_EQ(Run({"--info", "@dem.bil"}), kExitSuccess) << err.str();
  for (const char* line :
       {"frame size: 2 lines x 2 columns (from header file \"", "sample type: i16, big-endian",
        "described as: ESRI raster with header file\n", "no-data sample: -9999 (from header file)\n",
        "unit: m (none given: the values as stored)\n",
        "georeference: lower-left corner 500.000000, 1000.000000, cell size 1.000000 (from header "
        "file)\n",
        "assumed as GDAL reads them: sample type, byte order\n", "no-data samples: 1\n"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
  }
  EXPECT_NE(out.str().find("convert with: tarnelo-convert " + Path("dem.bil") + "\n"), std::string::npos);
  ASSERT_EQ(Run({"@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("dem.asc")),
            "ncols 2\r\nnrows 2\r\nxllcorner 500.000000\r\nyllcorner 1000.000000\r\n"
            "cellsize 1.000000\r\nnodata_value -9999\r\n1\t-9999\t\r\n2\t3\t\r\n");
}

TEST_F(CommandLine, AWorldFilePlacesABareRawFile) {
  WriteBytes(Path("site_m4.rww"), "30\r\n0\r\n0\r\n-30\r\n500015\r\n4100045\r\n");
  WriteBytes(Path("site_m4.prj"), "PROJCS[\"x\"]");
  ASSERT_EQ(Run({"-u", "cm", "@site_m4.raw"}), kExitSuccess) << err.str();
  EXPECT_NE(ReadBytes(Path("site_m4.asc")).find("xllcorner 500000.000000\r\nyllcorner 4100000.000000\r\n"
                                                "cellsize 30.000000\r\n"),
            std::string::npos)
      << ReadBytes(Path("site_m4.asc"));
  EXPECT_EQ(ReadBytes(Path("site_m4.prj")), "PROJCS[\"x\"]");
  // What the user types wins over it.
  ASSERT_EQ(Run({"-u", "cm", "--xll", "7", "-o", "@given", "@site_m4.raw"}), kExitSuccess) << err.str();
  EXPECT_NE(ReadBytes(Path("given.asc")).find("xllcorner 7.000000\r\nyllcorner 4100000.000000\r\n"),
            std::string::npos);
}

// Every file a run reads beside its input is an input: no ".prj" written
// over one, unless it would keep its bytes.
TEST_F(CommandLine, FilesReadBesideTheInputAreNeverReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows builds have no PROJ to write coordinate systems with";
#endif
  WriteBytes(Path("dem.bil"), std::string("\x00\x01\x00\x02\x00\x03\x00\x04", 8));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10.5\nULYMAP 50.5\n");
  const std::string geographic = EsriWkt("EPSG:4326");
  WriteBytes(Path("wgs84.prj"), geographic);
#ifdef _WIN32
  WriteBytes(Path("dem.prj"), geographic);
#else
  ASSERT_EQ(::symlink("wgs84.prj", Path("dem.prj").c_str()), 0);
#endif
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--srs", "EPSG:32632", "@dem.bil"},
        std::vector<std::string>{"--srs", "EPSG:32632", "-o", "@dem", "@dem.bil"},
        std::vector<std::string>{"--srs", "EPSG:32632", "-O", "@.", "@dem.bil"}}) {
    EXPECT_EQ(Run(arguments), kExitUsage) << arguments[2];
    EXPECT_NE(err.str().find("would replace the input file"), std::string::npos) << err.str();
    EXPECT_EQ(ReadBytes(Path("wgs84.prj")), geographic);
    EXPECT_FALSE(Exists(Path("dem.asc")));
  }
  // The same system, the same bytes: the file stays as it is.
  ASSERT_EQ(Run({"@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("wgs84.prj")), geographic);
  EXPECT_TRUE(Exists(Path("dem.asc")));

  // A raw file placed by a world file reads the ".prj" beside it too.
  WriteBytes(Path("w_m2.raw"), std::string(8, '\0'));
  WriteBytes(Path("w_m2.txt"), "2\n2\n");
  WriteBytes(Path("w_m2.wld"), "1\n0\n0\n-1\n10.5\n50.5\n");
#ifndef _WIN32
  ASSERT_EQ(::symlink("wgs84.prj", Path("w_m2.prj").c_str()), 0);
  EXPECT_EQ(Run({"--srs", "EPSG:32632", "-u", "m", "@w_m2.raw"}), kExitUsage);
  EXPECT_NE(err.str().find("would replace the input file"), std::string::npos) << err.str();
  EXPECT_EQ(ReadBytes(Path("wgs84.prj")), geographic);
  EXPECT_FALSE(Exists(Path("w_m2.asc")));
#endif

  // A raw file that happens to end in ".prj" is no coordinate system of
  // its own, and nothing blames an option never given.
  WriteBytes(Path("odd.prj"), std::string(8, '\0'));
  WriteBytes(Path("odd.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10.5\nULYMAP 50.5\n");
  ASSERT_EQ(Run({"@odd.prj"}), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("odd.prj")), std::string(8, '\0'));
  EXPECT_TRUE(Exists(Path("odd.asc")));

  // --info shows a ".prj" written over several lines on one.
  WriteBytes(Path("wgs84.prj"), "GEOGCS[\"GCS_WGS_1984\",\r\n  DATUM[\"D_WGS_1984\"]]\r\n");
  ASSERT_EQ(Run({"--info", "@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("coordinate system: GEOGCS[\"GCS_WGS_1984\", DATUM[\"D_WGS_1984\"]] (from "
                           "projection file)\n"),
            std::string::npos)
      << out.str();
}

// A header's coordinate system wins over a stale ".prj" beside, which is
// never replaced by it; one that names the same system keeps its bytes.
TEST_F(CommandLine, AHeadersCoordinateSystemWinsOverAStaleProjectionFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows builds have no PROJ to write coordinate systems with";
#endif
  WriteBytes(Path("dem.img"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"),
             "ENVI\nsamples = 2\nlines = 2\ndata type = 2\n"
             "map info = {UTM, 1, 1, 500000, 4000000, 30, 30, 33, North, WGS-84}\n");
  const std::string zone32 = EsriWkt("EPSG:32632");
  WriteBytes(Path("dem.prj"), zone32);
  EXPECT_EQ(Run({"@dem.img"}), kExitUsage);
  EXPECT_NE(err.str().find("header file \"" + Path("dem.hdr") +
                           "\" names another coordinate system than projection file \"" +
                           Path("dem.prj") + "\" beside it"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(ReadBytes(Path("dem.prj")), zone32);
  ASSERT_EQ(Run({"-o", "@elsewhere", "@dem.img"}), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("elsewhere.prj")), EsriWkt("EPSG:32633"));
  EXPECT_NE(err.str().find("warning: header file"), std::string::npos) << err.str();

  // The same system in other words: the ".prj" beside is kept, byte for byte.
  const std::string zone33 = "PROJCS[\"WGS 84 / UTM zone 33N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\","
                             "SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],"
                             "UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
                             "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",15],"
                             "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
                             "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]\n";
  WriteBytes(Path("dem.prj"), zone33);
  ASSERT_EQ(Run({"@dem.img"}), kExitSuccess) << err.str();
  EXPECT_EQ(ReadBytes(Path("dem.prj")), zone33);
  EXPECT_EQ(err.str(), "");
}

// A header whose place no number can hold is the header's fault, named as
// such (not options never given); cells a little off square convert, and
// the user's cell size settles cells far from square.
TEST_F(CommandLine, TheHeadersGeoreferenceIsCheckedAsItsOwn) {
  WriteBytes(Path("dem.bil"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 0\nULYMAP 0\nXDIM 1e308\n"
                              "YDIM 1e308\n");
  EXPECT_EQ(Run({"@dem.bil"}), kExitFailure);
  EXPECT_NE(err.str().find("header file \"" + Path("dem.hdr") + "\": the grid's"), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("--cellsize"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--info", "--json", "@dem.bil"}), kExitFailure);
  EXPECT_EQ(out.str().find("inf"), std::string::npos) << out.str();
  // Nor does the text propose a command that would fail.
  EXPECT_EQ(Run({"--info", "@dem.bil"}), kExitFailure);
  EXPECT_EQ(out.str().find("convert with"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("header file \"" + Path("dem.hdr") + "\": the grid's"), std::string::npos)
      << err.str();

  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\n"
                              "XDIM 0.008333333333333337\nYDIM 0.008333333333333333\n");
  ASSERT_EQ(Run({"@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(ReadBytes(Path("dem.asc")).find("cellsize 0.008333333333333337\r\n"), std::string::npos)
      << ReadBytes(Path("dem.asc"));

  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\nXDIM 1\nYDIM 2\n");
  EXPECT_EQ(Run({"@dem.bil"}), kExitFailure);
  EXPECT_NE(err.str().find("needs square cells: give the cell size to use"), std::string::npos)
      << err.str();
  ASSERT_EQ(Run({"--cellsize", "1", "@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(err.str().find("its north edge by -2"), std::string::npos) << err.str();
}

// Of several inputs, one the options leave unsettled (no unit for a file
// that tells none) fails alone and named; the others convert.
TEST_F(CommandLine, AnUnsettledInputOfABatchFailsAlone) {
  WriteBytes(Path("dem.bil"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\n");
  WriteBytes(Path("n57e011.num"), std::string(4, '\0'));
  EXPECT_EQ(Run({"-O", "@out", "@dem.bil", "@n57e011.num"}), kExitFailure);
  EXPECT_TRUE(Exists(Path("out/dem.asc")));
  EXPECT_NE(err.str().find("raw file \"" + Path("n57e011.num") + "\": --unit is required"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("1 converted, 1 failed"), std::string::npos) << err.str();
}

// A file whose first bytes show it to hold no raw samples is named with
// what to give, by a conversion and by --info alike, which proposes no
// frame for it; nothing is written beside it.
TEST_F(CommandLine, AFileThatHoldsNoRawSamplesIsNamed) {
  std::string tar(1024, '\0');
  tar.replace(257, 5, "ustar");
  // Archives are read, and one cut short is named as such; the Windows build
  // reads none.
#ifdef _WIN32
  const char* const kArchive = "\": this build of the program reads no archives; unpack it";
#else
  const char* const kArchive = "\": it begins as ";
#endif
  const struct {
    const char* file;
    std::string bytes;
    const char* message;  // after the quoted path
  } cases[] = {
      {"N57E011.SRTMGL1.hgt.zip", "PK\x03\x04\x14\x00rest",
#ifdef _WIN32
       kArchive},
#else
       "\": Truncated ZIP file header"},
#endif
      {"N45E006.hgt.gz", "\x1f\x8b\x08\x08rest", kArchive},
#ifdef _WIN32
      {"tile.tar", tar, kArchive},
#else
      {"tile.tar", tar, "\": Unrecognized archive format"},
#endif
      {"dem.tif", std::string("II*\0\x08\0\0\0", 8), " is a TIFF image (a GeoTIFF, if it holds a DEM)"},
      {"relief.png", "\x89PNG\r\n\x1a\nrest", " is a PNG image, not raw samples"},
      {"grid.asc", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n",
       " is an ESRI ASCII grid already, not raw samples: GIS software reads it as it is"},
      {"lone.prj", "PROJCS[\"WGS_1984_UTM_Zone_32N\"]", " is a coordinate system file (.prj)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(Path(c.file), c.bytes);
    const std::string before = dir.Listing();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"@" + std::string(c.file)},
          std::vector<std::string>{"--info", "@" + std::string(c.file)},
          std::vector<std::string>{"-u", "m", "--cellsize", "1", "-t", "u16", "--lines", "2",
                                   "--columns", "2", "@" + std::string(c.file)}}) {
      EXPECT_EQ(Run(arguments), kExitFailure);
      // An archive is named as one: "cannot read archive "PATH": ...".
      const bool archive = std::string(c.message).rfind("\":", 0) == 0;
      EXPECT_NE(err.str().find((archive ? "archive \"" : "\"") + Path(c.file) +
                               (archive ? std::string(c.message) : "\"" + std::string(c.message))),
                std::string::npos)
          << err.str();
      EXPECT_EQ(out.str().find("likely frame sizes"), std::string::npos) << out.str();
    }
    EXPECT_EQ(dir.Listing(), before);
  }
  // A header given for its raster names the raster.
  WriteBytes(Path("dem.bil"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\n");
  EXPECT_EQ(Run({"@dem.hdr"}), kExitFailure);
  EXPECT_NE(err.str().find("\"" + Path("dem.hdr") + "\" is the header file of \"" + Path("dem.bil") +
                           "\": give \"" + Path("dem.bil") + "\""),
            std::string::npos)
      << err.str();
}

// --info tells the unit the conversion takes, the option's over the file's,
// and says alike in text and JSON where it came from.
TEST_F(CommandLine, InfoTellsTheUnitTheConversionTakes) {
  WriteBytes(Path("N45E006.hgt"), std::string(2884802, '\0'));
  ASSERT_EQ(Run({"--info", "-u", "cm", "@N45E006.hgt"}, {}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("unit: cm (from option)\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("convert with: tarnelo-convert -u cm "), std::string::npos) << out.str();
  ASSERT_EQ(Run({"--info", "--json", "-u", "cm", "@N45E006.hgt"}, {}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("\"unit\":\"cm\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"unit\":\"option\""), std::string::npos) << out.str();

  WriteBytes(Path("dem.bil"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\n");
  ASSERT_EQ(Run({"--info", "@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("unit: m (none given: the values as stored)\n"), std::string::npos)
      << out.str();
  ASSERT_EQ(Run({"--info", "--json", "@dem.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("\"unit\":\"none given: the values as stored\""), std::string::npos)
      << out.str();
}

// Tiles saved twice by a browser, or copied, are tiles all the same; a
// .hgt of a tile's size under another name is a tile whose place is asked.
TEST_F(CommandLine, ATileNameAsSavedIsATile) {
  std::string tile(2884802, '\0');
  tile[2] = '\x01';
  tile[3] = '\x02';
  WriteBytes(Path("N57E011 (1).hgt"), tile);
  // Whole tiles in the pipeline's own parts: the test's small ones cost
  // minutes under Wine.
  ASSERT_EQ(Run({"@N57E011 (1).hgt"}, {}), kExitSuccess) << err.str();
  EXPECT_TRUE(ReadBytes(Path("N57E011 (1).asc"))
                  .starts_with("ncols 1201\r\nnrows 1201\r\nxllcorner 10.999583333333334\r\n"
                               "yllcorner 56.999583333333334\r\n"))
      << ReadBytes(Path("N57E011 (1).asc")).substr(0, 120);
  EXPECT_TRUE(Exists(Path("N57E011 (1).prj")));

  WriteBytes(Path("my tile.hgt"), tile);
  EXPECT_EQ(Run({"@my tile.hgt"}), kExitUsage);
  EXPECT_NE(err.str().find("--cellsize is required"), std::string::npos) << err.str();
  ASSERT_EQ(Run({"--cellsize", "1", "--xll", "0", "--yll", "0", "@my tile.hgt"}, {}), kExitSuccess)
      << err.str();
  EXPECT_NE(ReadBytes(Path("my tile.asc")).find("nodata_value -32768\r\n0\t258\t"),
            std::string::npos);
  EXPECT_FALSE(Exists(Path("my tile.prj")));
}

// A side file that cannot be read fails its input alone, named; the
// others convert.
TEST_F(CommandLine, ASideFileThatCannotBeReadFailsItsInputAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no /proc/self/mem to fail a read";
#else
  WriteBytes(Path("good.bil"), std::string(8, '\0'));
  WriteBytes(Path("good.hdr"), "NROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 10\nULYMAP 50\n");
  WriteBytes(Path("bad.bil"), std::string(8, '\0'));
  // Reading it from its start gives EIO.
  ASSERT_EQ(::symlink("/proc/self/mem", Path("bad.hdr").c_str()), 0);
  EXPECT_EQ(Run({"-O", "@out", "@bad.bil", "@good.bil"}), kExitFailure);
  EXPECT_TRUE(Exists(Path("out/good.asc")));
  EXPECT_FALSE(Exists(Path("out/bad.asc")));
  EXPECT_NE(err.str().find("header file \"" + Path("bad.hdr") + "\""), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("1 converted, 1 failed"), std::string::npos) << err.str();
#endif
}

// --info says which coordinate system a header names on an assumed datum,
// and why it names none a ".prj" can state.
TEST_F(CommandLine, InfoTellsAnAssumedDatumAndAnUnknownSystem) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows builds have no PROJ to name coordinate systems with";
#endif
  WriteBytes(Path("dem.img"), std::string(8, '\0'));
  WriteBytes(Path("dem.hdr"), "ENVI\nsamples = 2\nlines = 2\ndata type = 2\n"
                              "map info = {UTM, 1, 1, 500000, 4000000, 30, 30, 33, North}\n");
  ASSERT_EQ(Run({"--info", "@dem.img"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("coordinate system: EPSG:32633 (from header file) on WGS 84, assumed: "
                           "the header names no datum\n"),
            std::string::npos)
      << out.str();
  WriteBytes(Path("dem.hdr"), "ENVI\nsamples = 2\nlines = 2\ndata type = 2\n"
                              "map info = {UTM, 1, 1, 500000, 4000000, 30, 30, 33, North, Mars 2000}\n");
  ASSERT_EQ(Run({"--info", "@dem.img"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("coordinate system: unknown: map info datum \"Mars 2000\" is not one "
                           "PROJ is known to name; no \".prj\" is written\n"),
            std::string::npos)
      << out.str();
}

TEST_F(CommandLine, OfSeveralBandsOneIsAskedFor) {
  // Two bands of 1 x 2 unsigned bytes, line by line: 1 2 | 3 4.
  WriteBytes(Path("two.bil"), std::string("\x01\x02\x03\x04", 4));
  WriteBytes(Path("two.hdr"), "NROWS 1\nNCOLS 2\nNBANDS 2\nNBITS 8\nULXMAP 0.5\nULYMAP 0.5\n");
  EXPECT_EQ(Run({"@two.bil"}), kExitUsage);
  EXPECT_NE(err.str().find("two.bil\" holds 2 bands (BIL, header file \"" + Path("two.hdr") +
                           "\"), and a grid one; pick one with --band N"),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(testing::Exists(Path("two.asc")));

  ASSERT_EQ(Run({"--info", "@two.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(out.str().find("bands: 2, laid out BIL (from header file); band 1 read (--band N picks "
                           "another)\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("convert with: tarnelo-convert --band 1 " + Path("two.bil")), std::string::npos);

  ASSERT_EQ(Run({"--band", "2", "@two.bil"}), kExitSuccess) << err.str();
  EXPECT_NE(ReadBytes(Path("two.asc")).find("\r\n3\t4\t\r\n"), std::string::npos);

  EXPECT_EQ(Run({"--band", "3", "@two.bil"}), kExitFailure);
  EXPECT_NE(err.str().find("two.bil\" holds 2 bands (header file \"" + Path("two.hdr") +
                           "\"); there is no band 3"),
            std::string::npos)
      << err.str();
}

TEST_F(CommandLine, RecentringMovesTheCornerAndSaysWhere) {
  // 999 columns of 30 m put the corner 14985 m west of the centre.
  WriteBytes(Path("wide_m2.raw"), std::string(2 * 999 * 2, '\0'));
  ASSERT_EQ(Run({"--lines", "2", "--columns", "999", "--cellsize", "30", "--recentre",
                 "500000,540000,2000000,2030000", "-u", "m", "-o", "@wide", "@wide_m2.raw"}),
            kExitSuccess)
      << err.str();
  EXPECT_NE(ReadBytes(Path("wide.asc")).find("xllcorner 505015.000000\r\nyllcorner 2014970.000000\r\n"),
            std::string::npos);
  EXPECT_EQ(err.str(),
            "tarnelo-convert: re-centred lower-left corner: xllcorner 505015.000000, "
            "yllcorner 2014970.000000\n"
            "tarnelo-convert: wrote frame-size file \"" + Path("wide_m2.txt") +
                "\" (2 lines, 999 columns), which later runs read when --lines and --columns are "
                "left out\n");
}

TEST_F(CommandLine, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), kExitSuccess);
  const std::string help = out.str();
  for (const char* option :
       {"--output", "-o,", "--unit", "-u,", "--lines", "--columns", "--type", "-t,", "--bytes",
        "--byte-order", "--skip", "--band", "--nodata ", "--nodata-value", "--cellsize", "--decimals", "--xll",
        "--yll", "--xllcenter", "--yllcenter", "degrees for geographic data", "--recentre", "--srs", "--info", "--quiet", "-q,", "--help", "-h,", "--version",
        "Example:", "tarnelo-convert -u cm"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Run({"--version"}), kExitSuccess);
  EXPECT_EQ(out.str(), "tarnelo-convert " TARNELO_TEST_VERSION "\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(CommandLine, TheProgressBarShowsOnlyAtATerminalAndNotWhenQuiet) {
  terminal = true;
  ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "-o", "@result", "@site_m4.raw"}), kExitSuccess);
  const std::string bar = err.str();
  // Two blocks of 4 and 2 samples.
  EXPECT_TRUE(bar.starts_with("\r[##########################..............]  66%")) << bar;
  EXPECT_NE(bar.find("] 100%"), std::string::npos) << bar;
  EXPECT_EQ(bar.find('\n'), std::string::npos);
  EXPECT_TRUE(bar.ends_with(std::string(47, ' ') + "\r")) << "wiped at the end";

  ASSERT_EQ(Run({"-q", "-u", "cm", "--cellsize", "30", "-o", "@result", "@site_m4.raw"}),
            kExitSuccess);
  EXPECT_EQ(err.str(), "");
  terminal = false;
  ASSERT_EQ(Run({"-u", "cm", "--cellsize", "30", "-o", "@result", "@site_m4.raw"}), kExitSuccess);
  EXPECT_EQ(err.str(), "");
}

TEST_F(CommandLine, AnInterruptedRunLeavesNothing) {
  interrupted = true;
  std::remove(Path("site_m4.txt").c_str());
  EXPECT_EQ(Run({"-u", "cm", "--cellsize", "30", "--lines", "2", "--columns", "3", "-o", "@result",
                 "@site_m4.raw"}),
            kExitFailure);
  EXPECT_NE(err.str().find("stopped; output file \"" + Path("result.asc") + "\" not written"),
            std::string::npos) << err.str();
  EXPECT_EQ(dir.Listing(), "site_m4.raw");
#ifndef _WIN32
  // Down a pipe there is no file to name; what went out cannot be taken back.
  const int keptOut = dup(STDOUT_FILENO);
  const int pipeEnd = open(Path("piped").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(pipeEnd, 0);
  dup2(pipeEnd, STDOUT_FILENO);
  const int code = Run({"-u", "cm", "--cellsize", "30", "--lines", "2", "--columns", "3", "-t",
                        "i32", "-o", "-", "@site_m4.raw"});
  dup2(keptOut, STDOUT_FILENO);
  close(keptOut);
  close(pipeEnd);
  EXPECT_EQ(code, kExitFailure);
  EXPECT_NE(err.str().find("stopped; the grid on standard output is incomplete"), std::string::npos)
      << err.str();
#endif
}

// A stop that comes once every cell is written, while the grid is flushed,
// still keeps the old grid: nothing replaces it unless the run succeeds.
TEST_F(CommandLine, AStopBeforeTheGridTakesItsPlaceKeepsTheOldOne) {
  std::remove(Path("site_m4.txt").c_str());
  WriteBytes(Path("result.asc"), "an earlier result");
  const Console console{out, err, false, std::chrono::milliseconds(0), [] {
                          RequestStop();  // as a signal would, after the cells
                          return false;
                        }};
  const int code = RunCommandLine({"-u", "cm", "--cellsize", "30", "--lines", "2", "--columns", "3",
                                   "-o", Path("result"), Path("site_m4.raw")},
                                  console, {4, 2, 1});
  ResetStopRequest();
  EXPECT_EQ(code, kExitFailure);
  EXPECT_NE(err.str().find("stopped"), std::string::npos) << err.str();
  EXPECT_EQ(ReadBytes(Path("result.asc")), "an earlier result");
  EXPECT_EQ(dir.Listing(), "result.asc site_m4.raw");
}

}  // namespace
}  // namespace tarnelo::cli
