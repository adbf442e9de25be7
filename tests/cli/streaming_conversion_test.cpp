// The streaming conversion against the whole-grid one: the same bytes however
// the work is cut up, and nothing left behind when it fails.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "conversion_state.h"
#include "errors.h"
#include "raw_samples.h"
#include "streaming_conversion.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::Int32s;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

// The lowest value has no positive counterpart in 32 bits, so a writer that simply negates it
// before printing digits would overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Digit-count boundaries, both extremes, then noise.
std::vector<std::int32_t> Samples(std::size_t count, int width) {
  std::vector<std::int32_t> samples;
  if (width == 4) {
    samples = {kMin, kMax, -1, 0, 9, 10, 99, 100, 999, 1000, -999, -1000, 999999999, -1000000000};
  } else {
    samples = {65535, 0, 9, 10, 99, 100, 999, 1000, 9999, 10000};
  }
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(42);
  while (samples.size() < count) {
    samples.push_back(width == 4 ? static_cast<std::int32_t>(random())
                                 : static_cast<std::int32_t>(random() & 0xFFFF));
  }
  // Small frames cut the list of boundary values: a 1 x 1 frame keeps just its first value, kMin
  // or 65535, and an empty frame keeps nothing.
  samples.resize(count);
  return samples;
}

// For a width of 2 the values are narrowed to 16 bits unsigned, which loses nothing because
// Samples keeps them within 0 to 65535.
std::string RawBytes(const std::vector<std::int32_t>& samples, int width) {
  if (width == 4) return Int32s(samples);
  return UInt16s(std::vector<std::uint16_t>(samples.begin(), samples.end()));
}

// Each test gets its own temporary folder. Parameters only names dem.raw and out.asc in it; a test
// writes the raw file itself before it converts or scans.
class Streaming : public ::testing::Test {
 protected:
  TempDir dir;

  ConversionParameters Parameters(FrameSize frame, int width, std::int32_t divisor) {
    ConversionParameters p;
    p.InputPath = dir.File("dem.raw");
    p.OutputPath = dir.File("out.asc");
    p.Frame = frame;
    p.SampleBytes = width;
    p.ScaleDivisor = divisor;
    p.XllCorner = 500000.5;
    p.YllCorner = -2000000.25;
    p.CellSize = 30;
    return p;
  }

  // The desktop program's way: the whole grid loaded, then written.
  std::string WholeGridDocument(const ConversionParameters& p) {
    // The result goes to whole.asc, beside the streamed out.asc, so that both documents exist when
    // they are compared.
    ConversionState state;
    state.InputPath = p.InputPath;
    state.OutputPath = dir.File("whole.asc");
    state.LineCount = p.Frame.Lines;
    state.ColumnCount = p.Frame.Columns;
    state.ScaleDivisor = p.ScaleDivisor;
    state.LoadRawGrid(p.SampleBytes);
    state.WriteAsciiGrid(p.XllCorner, p.YllCorner, p.CellSize);
    return ReadBytes(state.OutputPath);
  }
};

// A name for the test's title and the way the work is cut up.
struct LayoutCase {
  const char* name;
  StreamingLayout layout;
};

class StreamingLayouts : public Streaming, public ::testing::WithParamInterface<LayoutCase> {};

// Each layout runs 4 frames with 2 sample widths and 4 divisors, 32 conversions. The frames
// without columns or without lines check that an empty grid still gives the same document as the
// whole-grid way.
TEST_P(StreamingLayouts, WriteTheSameBytesAsTheWholeGrid) {
  // 13 columns: blocks and parts end in the middle of lines.
  const FrameSize frames[] = {{11, 13}, {1, 1}, {3, 0}, {0, 5}};
  for (const FrameSize frame : frames) {
    for (const int width : {2, 4}) {
      for (const std::int32_t divisor : {1, 10, 100, 1000}) {
        SCOPED_TRACE(::testing::Message() << frame.Lines << "x" << frame.Columns << ", " << width
                                          << " bytes, divisor " << divisor);
        const auto samples = Samples(static_cast<std::size_t>(frame.Lines) * frame.Columns, width);
        WriteBytes(dir.File("dem.raw"), RawBytes(samples, width));
        const ConversionParameters p = Parameters(frame, width, divisor);
        ConvertRawFile(p, {}, GetParam().layout);
        ASSERT_EQ(ReadBytes(p.OutputPath), WholeGridDocument(p));
      }
    }
  }
}

// The explicit sizes are far below the 143 samples of the 11 x 13 frame, so that frame is worked
// off in many pieces, down to one sample at a time.
INSTANTIATE_TEST_SUITE_P(
    Streaming, StreamingLayouts,
    ::testing::Values(LayoutCase{"Default", {}},
                      LayoutCase{"TinyPiecesTwoHelpers", {7, 3, 2}},
                      LayoutCase{"CallerAlone", {5, 2, 0}},
                      LayoutCase{"OneSampleAtATime", {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// 40 samples in blocks of 16 are reported as 16, 32 and 40: the count is cumulative and the last
// block is the short one.
TEST_F(Streaming, ReportsProgressAndStopsWhenTold) {
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(40, 4)));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  const ConversionParameters p = Parameters({4, 10}, 4, 100);
  std::vector<std::uint64_t> reports;
  ConvertRawFile(p, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, 40u);
    reports.push_back(done);
    return true;
  }, {16, 4, 1});
  EXPECT_EQ(reports, (std::vector<std::uint64_t>{16, 32, 40}));

  WriteBytes(dir.File("out.asc"), "an earlier result");
  // The callback already answers false at the first report, 16, so the run is cancelled after
  // output has begun but before it could replace the earlier file.
  EXPECT_THROW(ConvertRawFile(p, [](std::uint64_t done, std::uint64_t) { return done < 16; },
                              {16, 4, 1}),
               ConversionCancelled);
  EXPECT_EQ(ReadBytes(p.OutputPath), "an earlier result");
  EXPECT_EQ(dir.Listing(), "dem.raw out.asc") << "no temporary file left";
}

// Five samples of 4 bytes make 20 bytes, where 2 x 3 samples need 24. The scan has to refuse the
// same file as the conversion does.
TEST_F(Streaming, AShortRawFileIsRefusedBeforeTheOutputIsCreated) {
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(5, 4)));
  const ConversionParameters p = Parameters({2, 3}, 4, 1);
  try {
    ConvertRawFile(p);
    FAIL() << "a short raw file was accepted";
  } catch (const ConversionError& error) {
    EXPECT_NE(std::string(error.what()).find("is too short: it holds 20 bytes, but a frame of 2 "
                                             "lines x 3 columns of 4-byte samples needs 24 bytes"),
              std::string::npos)
        << error.what();
  }
  EXPECT_THROW(ScanRawFile(p), ConversionError);
  EXPECT_EQ(dir.Listing(), "dem.raw");
}

TEST_F(Streaming, AFailedWriteKeepsTheEarlierOutput) {
  WriteBytes(dir.File("dem.raw"), Int32s(Samples(200 * 100, 4)));
  WriteBytes(dir.File("out.asc"), "an earlier result");
  const ConversionParameters p = Parameters({200, 100}, 4, 100);
  // The file-size limit holds for a whole process, so it is set in a child and cannot disturb
  // later tests. The child's exit code carries the verdict back: 0 is the expected message.
  const int code = RunInChild([&] {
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
}

// The all-negative case would expose a maximum that starts at 0, and the 2-byte case a signed
// reading, in which 65535 would come out as -1.
TEST_F(Streaming, ScansTheValueRange) {
  struct Case {
    std::vector<std::int32_t> samples;
    int width;
    std::optional<ValueRange> range;
  };
  const Case cases[] = {
      {{-5, -7, -2, -9}, 4, ValueRange{-9, -2}},
      {{7, kMin, kMax, 0}, 4, ValueRange{kMin, kMax}},
      {{65535, 3, 513, 4}, 2, ValueRange{3, 65535}},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.File("dem.raw"), RawBytes(c.samples, c.width));
    const auto range = ScanRawFile(Parameters({2, 2}, c.width, 1));
    // The range is optional; going on without one would dereference nothing.
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Minimum, c.range->Minimum);
    EXPECT_EQ(range->Maximum, c.range->Maximum);
  }
  // The raw file still holds the last case's 8 bytes. The frame of 3 x 0 alone makes the scan
  // empty.
  EXPECT_FALSE(ScanRawFile(Parameters({3, 0}, 4, 1))) << "no samples, no range";
}

}  // namespace
}  // namespace tarnelo
