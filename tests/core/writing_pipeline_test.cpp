// The writing pipeline, fed from the raw file and from a grid in memory: the
// same bytes as formatting one sample after another, however the work is cut
// up, and nothing left behind when it fails.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "ascii_grid_text.h"
#include "ascii_grid_writer.h"
#include "conversion_state.h"
#include "errors.h"
#include "support/sample_bytes.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::Int32s;
using testing::ReadBytes;
using testing::PipeFeed;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

// The two ends of a 32-bit signed sample. Negating kMin overflows in 32 bits, so a formatter that
// strips the sign first needs a wider or unsigned type for it.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Digit-count boundaries, both extremes, then noise.
std::vector<std::int32_t> Samples(std::size_t count, SampleType type) {
  // The hand-picked values lead the list, so small frames still meet them: a frame of one sample
  // gets kMin or 65535, and one of 11 x 13 gets the whole list before the noise begins.
  std::vector<std::int32_t> samples;
  if (type == SampleType::Int32) {
    samples = {kMin, kMax, -1, 0, 9, 10, 99, 100, 999, 1000, -999, -1000, 999999999, -1000000000};
  } else {
    samples = {65535, 0, 9, 10, 99, 100, 999, 1000, 9999, 10000};
  }
  // A fixed seed, and a generator whose sequence the C++ standard fixes, give the same samples on
  // each run and platform, so a failure can be repeated.
  std::mt19937 random(42);
  while (samples.size() < count) {
    // The generator yields 32 random bits. Taken as signed they cover negative samples too; masked
    // with 0xFFFF they stay within 0 to 65535, which FileBytes relies on when it narrows them.
    samples.push_back(type == SampleType::Int32 ? static_cast<std::int32_t>(random())
                                                : static_cast<std::int32_t>(random() & 0xFFFF));
  }
  // Cuts the list back when fewer samples are asked for than were picked by hand. A count of 0, as
  // for a frame without lines or columns, leaves it empty.
  samples.resize(count);
  return samples;
}

// Any type but Int32 is written as 16-bit samples, so the values must already fit 0 to 65535;
// larger ones would lose their upper bits in the copy.
std::string FileBytes(const std::vector<std::int32_t>& samples, SampleType type) {
  if (type == SampleType::Int32) return Int32s(samples);
  return UInt16s(std::vector<std::uint16_t>(samples.begin(), samples.end()));
}

// The document written the plainest way: header, then each sample formatted
// on its own, TAB after each, CR LF after each line.
std::string PlainDocument(const ConversionParameters& p, const std::vector<std::int32_t>& samples) {
  // The header comes from the library's own FormatHeader, so comparing against this document does
  // not check the header's wording. CellCases does that, with the header spelled out.
  std::string text = FormatHeader(p.Frame.Columns, p.Frame.Lines, p.XllCorner(), p.YllCorner(),
                                  p.CellSize());
  for (std::int32_t i = 0; i < p.Frame.Lines; ++i) {
    for (std::int32_t j = 0; j < p.Frame.Columns; ++j) {
      // Samples lie line after line. The index is widened before the multiplication, so that it is
      // not computed in 32 bits.
      const std::int32_t sample = samples[static_cast<std::size_t>(i) * p.Frame.Columns + j];
      // A double holds each 32-bit integer exactly, so the division is the first step that can
      // round. In decimetres -999 becomes "-99.900000" and a TAB.
      text += FormatFixedSix(static_cast<double>(sample) / UnitDivisor(p.Unit)) + "\t";
    }
    // Written even for a line without cells: 3 lines of 0 columns give the header and three bare
    // CR LF, while 0 lines of 5 columns give the header alone.
    text += "\r\n";
  }
  return text;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own TempDir. The
// tests that compare the directory's whole listing depend on that to notice leftover files.
class WritingPipeline : public ::testing::Test {
 protected:
  TempDir dir;

  // Describes a run without creating a file: the test must write dem.raw itself. Byte order, skip,
  // decimals and no-data keep their defaults until a test sets them. The corner coordinates are
  // exact in binary, so their header text involves no rounding.
  ConversionParameters Parameters(FrameSize frame, SampleType type, LengthUnit unit) {
    ConversionParameters p;
    p.InputPath = dir.File("dem.raw");
    p.OutputPath = dir.File("out.asc");
    p.Frame = frame;
    p.Format.Type = type;
    p.Unit = unit;
    p.Placement = GridPlacement::LowerLeft(500000.5, -2000000.25, 30);
    return p;
  }

  // The desktop program's way: the whole grid loaded, then written.
  std::string WholeGridDocument(const ConversionParameters& p, const PipelineLayout& layout) {
    // The path and the frame must be set before LoadRawGrid, which is handed nothing but the
    // sample format.
    ConversionState state;
    state.InputPath = p.InputPath;
    state.LineCount = p.Frame.Lines;
    state.ColumnCount = p.Frame.Columns;
    state.LoadRawGrid(p.Format);
    // The copy writes to a name of its own, so the output converted straight from the raw file is
    // not replaced.
    ConversionParameters whole = p;
    whole.OutputPath = dir.File("whole.asc");
    // The loaded samples are in Grid or in Reals. Reals is dereferenced unchecked whenever Grid is
    // empty, so a load has to fill one of the two.
    if (state.Grid) {
      WriteAsciiGrid(whole, *state.Grid, {}, layout);
    } else {
      WriteAsciiGrid(whole, *state.Reals, {}, layout);
    }
    return ReadBytes(whole.OutputPath);
  }
};

// The name becomes the end of the test's name, so it must be unique in its list and hold just
// letters, digits and underscores, as GoogleTest demands.
struct LayoutCase {
  const char* name;
  // In the order written below: samples in a block, samples in a part of a block, and threads.
  PipelineLayout layout;
};

// Joins the fixture's helpers to a layout parameter; each TEST_P on this class runs once for each
// layout in the list further down.
class PipelineLayouts : public WritingPipeline, public ::testing::WithParamInterface<LayoutCase> {};

// The expected text is built from the samples without the pipeline, and both front ends must match
// it. With blocks of 7, the 143 samples of the 11 x 13 frame make 20 full blocks and a last one of
// 3, so the short final block is covered as well.
TEST_P(PipelineLayouts, FromTheRawFileAndFromTheGridWriteTheSameBytes) {
  // 13 columns: blocks and parts end in the middle of lines.
  const FrameSize frames[] = {{11, 13}, {1, 1}, {3, 0}, {0, 5}};
  for (const FrameSize frame : frames) {
    for (const SampleType type : {SampleType::UInt16, SampleType::Int32}) {
      for (const LengthUnit unit : {LengthUnit::Metre, LengthUnit::Decimetre,
                                    LengthUnit::Centimetre, LengthUnit::Millimetre}) {
        // One test body runs 32 combinations of frame, type and unit; the trace names the one that
        // failed.
        SCOPED_TRACE(::testing::Message() << frame.Lines << "x" << frame.Columns << ", "
                                          << BytesPerSample(type) << " bytes, divisor "
                                          << UnitDivisor(unit));
        const auto samples = Samples(static_cast<std::size_t>(frame.Lines) * frame.Columns, type);
        WriteBytes(dir.File("dem.raw"), FileBytes(samples, type));
        const ConversionParameters p = Parameters(frame, type, unit);
        const std::string expected = PlainDocument(p, samples);
        // From the second combination on, an output file already exists, so these runs also
        // replace an earlier result, sometimes a longer one.
        ConvertRawFile(p, {}, GetParam().layout);
        ASSERT_EQ(ReadBytes(p.OutputPath), expected);
        ASSERT_EQ(WholeGridDocument(p, GetParam().layout), expected);
      }
    }
  }
}

// `value` as a sample of `type` in `order`.
std::string SampleBytes(double value, SampleType type, ByteOrder order) {
  // Sized by the sample type, because the copies below write straight into it and do not check its
  // length.
  std::string bytes(BytesPerSample(type), '\0');
  if (type == SampleType::Float32) {
    const auto f = static_cast<float>(value);
    std::memcpy(bytes.data(), &f, sizeof f);
  } else if (type == SampleType::Float64) {
    std::memcpy(bytes.data(), &value, sizeof value);
  } else {
    // This branch copies four bytes, so an integer type passed here must be four bytes wide and
    // its value within 0 to 4294967295. UInt32 is the one integer type the cases use.
    const auto u = static_cast<std::uint32_t>(value);
    std::memcpy(bytes.data(), &u, sizeof u);
  }
  // The copies leave the bytes in the host's order, taken to be little-endian, so big-endian
  // samples are reversed.
  if (order == ByteOrder::Big) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// Real samples held in memory, as the desktop program holds them, write what
// the conversion of the raw file writes: NaN and the declared no-data value
// as void cells, every other value as its cell.
TEST_P(PipelineLayouts, RealSamplesFromTheRawFileAndFromTheGridWriteTheSameBytes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The values sit at the edges of their types: 3.4e38 is close to the largest float, 5e-324 is
  // the smallest positive double, and 4294967295 does not fit a signed 32-bit integer.
  const struct {
    SampleType type;
    ByteOrder order;
    std::vector<double> values;
  } cases[] = {
      {SampleType::Float32, ByteOrder::Little, {1.5, -9999, nan, 0.1, -0.0, 3.4e38, 1e-30, 8848.86}},
      {SampleType::Float64, ByteOrder::Big, {1.5, -9999, nan, 0.1, -0.0, 1e300, 5e-324, 8848.86}},
      {SampleType::UInt32, ByteOrder::Little, {1, 4294967295.0, 0, 9999, 123456789, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SampleTypeName(c.type));
    // Fifteen cells repeat the eight values, so the first seven occur twice and fall in different
    // columns and blocks the second time.
    std::string bytes;
    // 3 x 5: blocks and parts end in the middle of lines.
    for (std::size_t i = 0; i < 15; ++i) bytes += SampleBytes(c.values[i % c.values.size()], c.type, c.order);
    WriteBytes(dir.File("dem.raw"), bytes);
    ConversionParameters p = Parameters({3, 5}, c.type, LengthUnit::Decimetre);
    p.Format.Order = c.order;
    p.NoData = -9999;
    // An unsigned sample cannot equal -9999, so this case declares 9999, which is among its
    // values.
    if (c.type == SampleType::UInt32) p.NoData = 9999;
    p.Decimals = 3;
    ConvertRawFile(p, {}, GetParam().layout);
    const std::string document = ReadBytes(p.OutputPath);
    // The two documents are compared with each other and not with an independent text, so this
    // check first makes sure that void cells occur at all. The TABs keep the header's own no-data
    // line from matching. The text keeps four decimals although cells have three: -9999.9999 at
    // three decimals would read "-10000.000", another number.
    ASSERT_NE(document.find("\t-9999.9999\t"), std::string::npos) << "void cells written";
    ASSERT_EQ(WholeGridDocument(p, GetParam().layout), document);
  }
}

// The layouts put cuts in awkward places: a block of 7 does not divide evenly into parts of 3, and
// a block of one sample gives five threads a single part to share. With the largest size_t as part
// size, arithmetic that adds to it or multiplies it would wrap round.
INSTANTIATE_TEST_SUITE_P(
    WritingPipeline, PipelineLayouts,
    ::testing::Values(LayoutCase{"Default", {}},
                      LayoutCase{"TinyPiecesTwoThreads", {7, 3, 2}},
                      LayoutCase{"OneThread", {5, 2, 1}},
                      LayoutCase{"ManyThreadsOneSampleAtATime", {1, 1, 5}},
                      // Parts as large as a size can be: no more room than the block.
                      LayoutCase{"PartsBeyondAnyBlock", {7, std::numeric_limits<std::size_t>::max(), 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WritingPipeline, ReportsProgressAndStopsWhenTold) {
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(40, SampleType::Int32)));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  const ConversionParameters p = Parameters({4, 10}, SampleType::Int32, LengthUnit::Centimetre);
  std::vector<std::uint64_t> reports;
  // The callback gets the samples done so far and the total. Returning true lets the run go on.
  ConvertRawFile(p, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, 40u);
    reports.push_back(done);
    return true;
  }, {16, 4, 1});
  // The counts add up: two blocks of 16, then the remaining 8 of the 40 samples.
  EXPECT_EQ(reports, (std::vector<std::uint64_t>{16, 32, 40}));

  // The run above replaced this file, so the earlier result is put back before the cancelled run.
  WriteBytes(dir.File("out.asc"), "an earlier result");
  // The first report says 16, for which the callback returns false, so the run is stopped with a
  // block already done and 24 samples still to come.
  EXPECT_THROW(ConvertRawFile(p, [](std::uint64_t done, std::uint64_t) { return done < 16; },
                              {16, 4, 1}),
               ConversionCancelled);
  EXPECT_EQ(ReadBytes(p.OutputPath), "an earlier result");
  EXPECT_EQ(dir.Listing(), "dem.raw out.asc") << "no temporary file left";
}

TEST_F(WritingPipeline, AShortRawFileIsRefusedBeforeTheOutputIsCreated) {
  // Five samples of 4 bytes make 20 bytes, one sample short of the 2 x 3 frame.
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(5, SampleType::Int32)));
  const ConversionParameters p = Parameters({2, 3}, SampleType::Int32, LengthUnit::Metre);
  try {
    ConvertRawFile(p);
    FAIL() << "a short raw file was accepted";
  } catch (const ConversionError& error) {
    EXPECT_NE(std::string(error.what()).find("is too short: it holds 20 bytes, but a frame of 2 "
                                             "lines x 3 columns of 4-byte samples needs 24 bytes"),
              std::string::npos)
        << error.what();
  }
  // Scanning the raw file on its own must refuse the short file too, not just converting it.
  EXPECT_THROW(ScanRawFile(p.InputPath, p.Frame, p.Format.Type), ConversionError);
  EXPECT_EQ(dir.Listing(), "dem.raw");
}

TEST_F(WritingPipeline, AFailedWriteKeepsTheEarlierOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file-size limit in a forked child (setrlimit, fork), which Windows "
                  "lacks";
#else
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(200 * 100, SampleType::Int32)));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  const ConversionParameters p = Parameters({200, 100}, SampleType::Int32, LengthUnit::Centimetre);
  // The limit holds for a whole process, so it is set in a child and the test program keeps its
  // own. A failed EXPECT in the child would not be recorded in the parent, so the outcome travels
  // back as the exit code.
  const int code = testing::RunInChild([&] {
    // Set after the raw file was written, and low enough that the write fails partway through the
    // document and not at its start.
    testing::LimitFileSize(100000);  // the document is about 250 kB
    try {
      ConvertRawFile(p, {}, {1000, 100, 1});
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      return message.find("cannot write output file \"" + p.OutputPath + "\": File too large") ==
                     std::string::npos
                 ? 2
                 : 0;
    }
    return 1;
  });
  EXPECT_EQ(code, 0) << "1: no error; 2: another message";
  EXPECT_EQ(ReadBytes(p.OutputPath), "an earlier result");
  EXPECT_EQ(dir.Listing(), "dem.raw out.asc") << "no temporary file left";
#endif
}

TEST_F(WritingPipeline, AReadThatFailsInATaskFailsTheRunAndLeavesNoOutput) {
  // A pipe is not size-checked beforehand, so it can end while the tasks
  // read it; the read is in the middle of line 150 of 200.
  PipeFeed feed(Int32s(Samples(150 * 100 + 50, SampleType::Int32)));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  // The helper's dem.raw path gives way to the pipe's and is never created, which is why the
  // listing below names out.asc alone.
  ConversionParameters p = Parameters({200, 100}, SampleType::Int32, LengthUnit::Centimetre);
  p.InputPath = feed.Path();
  try {
    // The pipe holds 15050 samples: fifteen blocks of 1000 are whole and the sixteenth finds 50.
    // The failure thus comes after much good data, in one of three threads, and must still reach
    // the caller as a ConversionError. Parts of 70 samples also cut across the lines of 100.
    ConvertRawFile(p, {}, {1000, 70, 3});
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(std::string(error.what()), "raw file \"" + feed.Path() +
                                             "\" ended in line 150 while it was read; was it changed meanwhile?");
  }
  EXPECT_EQ(ReadBytes(p.OutputPath), "an earlier result");
  EXPECT_EQ(dir.Listing(), "out.asc") << "no temporary file left";
}

// Samples of any type as the file holds them: `order`, after `skip` bytes.
std::string Encode(const std::vector<double>& values, SampleType type, ByteOrder order,
                   std::size_t skip) {
  // The filler bytes are not zero, so a reader that ignored the skip would take them for samples
  // other than 0 and the comparison would fail.
  std::string bytes(skip, 'H');
  for (double v : values) {
    // Room for the widest sample, 8 bytes; narrower ones fill the front, and just that front is
    // reversed and appended.
    unsigned char raw[8];
    const auto put = [&](auto sample) { std::memcpy(raw, &sample, sizeof sample); };
    switch (type) {
      // Each value is cast to the file's type first. Values for integer types must lie in that
      // type's range, since converting a double outside it is undefined; NaN is for the two
      // floating types.
      case SampleType::UInt8: put(static_cast<std::uint8_t>(v)); break;
      case SampleType::Int8: put(static_cast<std::int8_t>(v)); break;
      case SampleType::UInt16: put(static_cast<std::uint16_t>(v)); break;
      case SampleType::Int16: put(static_cast<std::int16_t>(v)); break;
      case SampleType::UInt32: put(static_cast<std::uint32_t>(v)); break;
      case SampleType::Int32: put(static_cast<std::int32_t>(v)); break;
      case SampleType::Float32: put(static_cast<float>(v)); break;
      case SampleType::Float64: put(v); break;
    }
    const std::size_t width = BytesPerSample(type);
    // This host is little-endian; big-endian files hold the bytes reversed.
    if (order == ByteOrder::Big) std::reverse(raw, raw + width);
    bytes.append(reinterpret_cast<const char*>(raw), width);
  }
  return bytes;
}

std::string Printf(int decimals, double value) {
  // Even the largest double needs 309 digits before the point, so 400 characters leave room for
  // the sign and the 12 decimals used at most. snprintf would cut a longer text without an error
  // here.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// `noData` is the sample value that marks a void in the raw file; `noDataValue` is the text
// declared in the header. They are independent: with neither given, NaN samples are still voids
// and the header declares -9999.9999.
struct CellCase {
  const char* name;
  SampleType type;
  ByteOrder order;
  std::size_t skip;
  LengthUnit unit;
  int decimals;
  std::optional<double> noData;
  std::optional<std::string> noDataValue;
  std::vector<double> values;  // 2 lines of 4
};

class CellCases : public WritingPipeline, public ::testing::WithParamInterface<CellCase> {};

// Every cell as printf("%.*f") prints the sample divided by the unit, and
// no-data cells as the declared value, computed here the slow way.
TEST_P(CellCases, AreWhatPrintfWrites) {
  const CellCase& c = GetParam();
  // The same order and skip go into the file here and into the parameters below; the two must
  // agree for the samples to be found.
  WriteBytes(dir.File("dem.raw"), Encode(c.values, c.type, c.order, c.skip));
  ConversionParameters p = Parameters({2, 4}, c.type, c.unit);
  p.Format.Order = c.order;
  p.Format.Skip = c.skip;
  p.Decimals = c.decimals;
  p.NoData = c.noData;
  p.NoDataValue = c.noDataValue;

  const std::string header = c.noDataValue.value_or("-9999.9999");
  const double declared = std::strtod(header.c_str(), nullptr);
  std::string noDataCell = Printf(c.decimals, declared);
  // A void cell shows the declared value at the cells' decimals if that text reads back as the
  // same number, and otherwise the declared text itself. "-32768" at three decimals becomes
  // "-32768.000", but "-9999.9999" at two would become "-10000.00" and so stays as declared.
  if (std::strtod(noDataCell.c_str(), nullptr) != declared) noDataCell = header;
  // Spelled out by hand to pin the header's wording, order and line ends. Its coordinates keep six
  // decimals whatever number the cells have.
  std::string expected = "ncols 4\r\nnrows 2\r\nxllcorner 500000.500000\r\nyllcorner "
                         "-2000000.250000\r\ncellsize 30.000000\r\nnodata_value " + header + "\r\n";
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    // The sample as the file holds it, compared in its own type.
    double sample = c.values[i];
    std::optional<double> noData = c.noData;
    // A float file holds the nearest float, not the double in the table. Both the sample and the
    // declared void are narrowed, or a value such as 0.1 would never compare equal to its stored
    // form.
    if (c.type == SampleType::Float32) {
      sample = static_cast<float>(sample);
      if (noData) noData = static_cast<float>(*noData);
    }
    // NaN equals nothing, itself included, so it needs its own test and is a void whether or not a
    // value is declared.
    const bool isNoData = std::isnan(sample) || (noData && sample == *noData);
    // Rounding follows the binary quotient, not the decimal digits: 150 mm at one decimal is 0.15,
    // stored slightly below that, so the cell reads "0.1". The sign survives rounding to zero: -4
    // mm gives "-0.0".
    expected += isNoData ? noDataCell : Printf(c.decimals, sample / UnitDivisor(c.unit));
    expected += i % 4 == 3 ? "\t\r\n" : "\t";
  }
  // The second layout has blocks of 3 samples in lines of 4, so its cuts fall inside lines.
  for (const PipelineLayout& layout : {PipelineLayout{}, PipelineLayout{3, 2, 2}}) {
    ConvertRawFile(p, {}, layout);
    EXPECT_EQ(ReadBytes(p.OutputPath), expected);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A declared value whose text does not read back at the cells' decimals, so
// the no-data cells repeat it whole: `zeros` long.
std::string LongNoDataText(std::size_t zeros) { return "0.1234567" + std::string(zeros, '0') + "1"; }

// Between them the cases use all eight sample types, with both byte orders and all four units.
// Skips of 1, 3 and 7 bytes put multi-byte samples at odd offsets in the file, and many values are
// the extremes of their type.
INSTANTIATE_TEST_SUITE_P(
    WritingPipeline, CellCases,
    ::testing::Values(
        CellCase{"UnsignedBytesInMetres", SampleType::UInt8, ByteOrder::Little, 0, LengthUnit::Metre, 6,
                 {}, {}, {0, 1, 9, 10, 99, 100, 254, 255}},
        CellCase{"SignedBytesBigEndianTwoDecimals", SampleType::Int8, ByteOrder::Big, 3,
                 LengthUnit::Decimetre, 2, -128, {}, {-128, -127, -1, 0, 1, 15, 25, 127}},
        CellCase{"UnsignedShortsWithAHeaderAndVoids", SampleType::UInt16, ByteOrder::Big, 512,
                 LengthUnit::Centimetre, 3, 65535, {}, {0, 65535, 65534, 1, 12345, 65535, 5, 50}},
        CellCase{"SignedShortsDeclaringTheirVoid", SampleType::Int16, ByteOrder::Big, 512,
                 LengthUnit::Metre, 3, -32768, "-32768", {-32768, -32767, -5, 0, 5, 32767, -32768, 100}},
        CellCase{"UnsignedLongsNoDecimals", SampleType::UInt32, ByteOrder::Little, 0,
                 LengthUnit::Millimetre, 0, {}, {}, {0, 4294967295.0, 2147483648.0, 1499, 1500, 2500, 7, 1}},
        CellCase{"SignedLongsFewerDecimalsThanTheUnit", SampleType::Int32, ByteOrder::Big, 1,
                 LengthUnit::Millimetre, 1, 7, {}, {-2147483648.0, 2147483647.0, 15, 25, -15, -4, 7, 150}},
        CellCase{"SignedLongsTwelveDecimals", SampleType::Int32, ByteOrder::Little, 0,
                 LengthUnit::Centimetre, 12, -9999, {}, {-9999, 1, -1, 123456789, -50, 0, 99, 100}},
        CellCase{"FloatsWithNaNAndAVoidValue", SampleType::Float32, ByteOrder::Big, 7,
                 LengthUnit::Metre, 4, -3.4028234663852886e38, {},
                 {12.5, kNaN, -3.4028234663852886e38, 0.1, -0.0, 1e-7, 3.4e38, 123.456}},
        CellCase{"DoublesInCentimetresDeclaringAnotherVoid", SampleType::Float64, ByteOrder::Little, 0,
                 LengthUnit::Centimetre, 6, -1e30, "-1e30", {1e300, -1e300, kNaN, -1e30, 0.125, 2.5, 1e-9, 7}},
        CellCase{"TheDefaultVoidAtTwoDecimalsKeepsItsText", SampleType::Float32, ByteOrder::Little, 0,
                 LengthUnit::Metre, 2, {}, {}, {kNaN, 1, 2, 3, 4, 5, 6, kNaN}},
        // No-data texts far longer than any number's room.
        CellCase{"FloatsWithAVoidTextLongerThanAnyNumber", SampleType::Float32, ByteOrder::Little, 0,
                 LengthUnit::Metre, 6, {}, LongNoDataText(16400), {1.5, kNaN, 3, 4, 5, 6, 7, kNaN}},
        CellCase{"UnsignedLongsWithAVoidTextLongerThanAnyNumber", SampleType::UInt32, ByteOrder::Little,
                 0, LengthUnit::Decimetre, 6, 0, LongNoDataText(40000), {0, 1, 2, 0, 0, 5, 6, 0}},
        CellCase{"SignedLongsWithAVoidTextLongerThanAnyNumber", SampleType::Int32, ByteOrder::Little, 0,
                 LengthUnit::Centimetre, 3, 7, LongNoDataText(40000), {7, 1, 2, 7, 7, -5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// A megabyte of no-data text in a frame of whole parts: room for it in every
// integer cell of a part would be tens of gigabytes, more than the machine
// has, yet the text is written only twice. Both front ends write it.
TEST_F(WritingPipeline, ALongVoidTextTakesRoomOnlyWhereItIsWritten) {
  const FrameSize frame{64, 1024};
  for (const SampleType type : {SampleType::Int32, SampleType::UInt16}) {
    std::vector<std::int32_t> samples = Samples(std::size_t{64} * 1024, type);
    // Samples puts a 9 in its fixed list and the noise may add more. They are turned into 10, so
    // the two 9s set next are the grid's only voids.
    std::replace(samples.begin(), samples.end(), 9, 10);
    // One void lies in the first line and the other in the 40th: 40000 is 39 lines of 1024 and 64
    // samples more. Distant places keep both from sharing a line.
    samples[5] = samples[40000] = 9;
    WriteBytes(dir.File("dem.raw"), FileBytes(samples, type));
    ConversionParameters p = Parameters(frame, type, LengthUnit::Decimetre);
    p.NoData = 9;
    p.NoDataValue = LongNoDataText(1 << 20);

    // The header carries the long text as well, so it must be passed here in place of the default.
    std::string expected = FormatHeader(frame.Columns, frame.Lines, p.XllCorner(), p.YllCorner(),
                                        p.CellSize(), *p.NoDataValue);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      expected += samples[i] == 9 ? *p.NoDataValue : Printf(6, samples[i] / 10.0);
      expected += i % 1024 == 1023 ? "\t\r\n" : "\t";
    }
    // The default layout is used on purpose, since the room taken depends on how large the parts
    // are.
    ConvertRawFile(p);
    EXPECT_EQ(ReadBytes(p.OutputPath), expected) << SampleTypeName(type);
    EXPECT_EQ(WholeGridDocument(p, {}), expected) << SampleTypeName(type);
  }
}

TEST_F(WritingPipeline, AnInfiniteSampleIsRefusedWithItsPlace) {
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, -std::numeric_limits<double>::infinity(), 8};
  WriteBytes(dir.File("dem.raw"), Encode(values, SampleType::Float32, ByteOrder::Little, 0));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  const ConversionParameters p = Parameters({2, 4}, SampleType::Float32, LengthUnit::Metre);
  try {
    // With blocks of 2 samples the infinity is the first sample of the fourth block, so the
    // reported place has to count from the start of the file and not of the block. Three blocks
    // are good before it, yet the earlier output must remain.
    ConvertRawFile(p, {}, {2, 1, 2});
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(std::string(error.what()),
              "raw file \"" + p.InputPath + "\" holds an infinite sample in line 2, column 3 "
              "(counted from 1), which an ESRI ASCII grid cannot hold");
  }
  EXPECT_EQ(ReadBytes(p.OutputPath), "an earlier result");
  EXPECT_EQ(dir.Listing(), "dem.raw out.asc");
}

}  // namespace
}  // namespace tarnelo
