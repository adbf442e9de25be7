// Reading a raw DEM: into the desktop program's grid, and a part at a time
// by any number of threads.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "conversion_state.h"
#include "errors.h"
#include "raw_samples.h"
#include "support/sample_bytes.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::Int32s;
using testing::PipeFeed;
using testing::TempDir;
using testing::UInt16s;
using testing::WriteBytes;

// Tests both ways of reading raw samples: whole, through ConversionState::LoadRawGrid, and in
// parts, through a RawSampleReader shared by threads. The load tests set path and counts in the
// state, then check the integer grid, the grid of doubles or the error text, some of them in a
// child process with little memory. Tests of RawBytes follow, since the size it computes decides
// whether a file is long enough. The reader tests use generated samples whose value depends on
// their position, so that a misplaced sample shows, and cover several bands, file layouts and
// pipes, which can only be read forwards.
class RawLoader : public ::testing::Test {
 protected:
  TempDir dir;
  ConversionState state;

  void Load(const std::string& bytes, std::int32_t lines, std::int32_t columns, SampleType type) {
    state.InputPath = dir.File("dem.raw");
    WriteBytes(state.InputPath, bytes);
    state.LineCount = lines;
    state.ColumnCount = columns;
    state.LoadRawGrid(type);
  }
  std::string LoadError(const std::string& bytes, std::int32_t lines, std::int32_t columns,
                        SampleType type) {
    try {
      Load(bytes, lines, columns, type);
    } catch (const ConversionError& e) {
      EXPECT_FALSE(state.Grid) << "a failed load leaves no grid";
      EXPECT_FALSE(state.Reals) << "a failed load leaves no grid";
      return e.what();
    }
    ADD_FAILURE() << "no error";
    return {};
  }
};

// Each sample width the desktop program reads, decoded into the grid's rows.
struct SampleCase {
  const char* name;
  std::string bytes;
  std::int32_t lines;
  std::int32_t columns;
  SampleType type;
  std::vector<std::int32_t> expected;  // line after line
  // GoogleTest finds this friend through the argument's type and prints the name in its reports
  // instead of dumping the struct's bytes.
  friend void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }
};

// RawLoader already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RawLoaderSamples : public RawLoader, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(RawLoaderSamples, AreDecodedIntoTheRows) {
  const SampleCase& c = GetParam();
  Load(c.bytes, c.lines, c.columns, c.type);
  ASSERT_TRUE(state.Grid);
  // Gathering the rows into one vector lets a single comparison show the whole grid on a failure,
  // in the line-after-line order of the expected values.
  std::vector<std::int32_t> got;
  for (std::int32_t line = 0; line < c.lines; ++line) {
    for (std::int32_t column = 0; column < c.columns; ++column) {
      got.push_back((*state.Grid)[line][column]);
    }
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    RawLoader, RawLoaderSamples,
    ::testing::Values(
        SampleCase{"TwoByteSamplesAreUnsignedLittleEndian",
                   std::string("\xFF\xFF\x01\x02\x00\x80\x39\x30", 8), 2, 2,
                   SampleType::UInt16, {65535, 513, 32768, 12345}},
        SampleCase{"FourByteSamplesAreSignedLittleEndian",
                   std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x39\x30\x00\x00\xFF\xFF\xFF\x7F", 16),
                   1, 4, SampleType::Int32,
                   {-1, std::numeric_limits<std::int32_t>::min(), 12345,
                    std::numeric_limits<std::int32_t>::max()}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawLoader, LinesFollowOneAnotherAndExtraBytesAreIgnored) {
  Load(std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00trailer", 19), 3, 2,
       SampleType::UInt16);
  EXPECT_EQ((*state.Grid)[0][0], 1);
  EXPECT_EQ((*state.Grid)[1][0], 3);
  EXPECT_EQ((*state.Grid)[2][1], 6);
}

// Floats and unsigned 32-bit samples are held as doubles, every value as it
// is; an infinite one, which no grid can show, is refused as it is read.
TEST_F(RawLoader, RealSamplesLoadAsTheirValuesAndAnInfiniteOneIsRefused) {
  // Copies the floats as they lie in memory, so the file has the host's byte order, which must be
  // little-endian for the values to come back.
  const auto floats = [](const std::vector<float>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
  };
  const float inf = std::numeric_limits<float>::infinity();
  Load(floats({1.5f, std::numeric_limits<float>::quiet_NaN(), -3.25f, 0.1f}), 2, 2,
       SampleType::Float32);
  // A type held as doubles leaves the integer grid empty, so code after a load has to look at
  // which of the two is set.
  EXPECT_FALSE(state.Grid);
  ASSERT_TRUE(state.Reals);
  EXPECT_EQ((*state.Reals)[0][0], 1.5);
  EXPECT_TRUE(std::isnan((*state.Reals)[0][1]));
  EXPECT_EQ((*state.Reals)[1][0], -3.25);
  // Compared with the float widened to double, because 0.1f is not the double nearest to 0.1 and a
  // plain 0.1 would not match.
  EXPECT_EQ((*state.Reals)[1][1], static_cast<double>(0.1f));
  EXPECT_EQ(state.Preview[1][0], -3.25) << "the picture's copy holds the value";
  // The bytes of -1 are four times FF, which read as unsigned give 4294967295. That is beyond a
  // signed 32-bit grid, hence the doubles.
  Load(Int32s({-1, 7}), 1, 2, SampleType::UInt32);
  ASSERT_TRUE(state.Reals);
  EXPECT_EQ((*state.Reals)[0][0], 4294967295.0);

  const std::string error = LoadError(floats({1, 2, 3, 4, -inf, 6}), 2, 3, SampleType::Float32);
  EXPECT_EQ(error, "raw file \"" + dir.File("dem.raw") +
                       "\" holds an infinite sample in line 2, column 2 (counted from 1), which an "
                       "ESRI ASCII grid cannot hold");
}

TEST_F(RawLoader, EmptyFramesReadNothing) {
  Load("", 0, 5, SampleType::Int32);
  ASSERT_TRUE(state.Grid);
  EXPECT_EQ(state.Grid->Lines(), 0u);
  // Three lines without columns still count as three lines; the grid keeps its shape although it
  // holds no samples.
  Load("", 3, 0, SampleType::UInt16);
  ASSERT_TRUE(state.Grid);
  EXPECT_EQ(state.Grid->Lines(), 3u);
}

TEST_F(RawLoader, AShortFileIsRefusedWithBothSizes) {
  // One line of two 2-byte samples needs 4 bytes, so this file is a single byte short. The text
  // also pins the singular "1 line" beside the plural "2 columns".
  EXPECT_EQ(LoadError(std::string("\x01\x02\x03", 3), 1, 2, SampleType::UInt16),
            "raw file \"" + dir.File("dem.raw") +
                "\" is too short: it holds 3 bytes, but a frame of 1 line x 2 columns of 2-byte"
                " samples needs 4 bytes."
                " Check the frame size and the sample width.");
  const std::string empty = LoadError("", 480, 640, SampleType::Int32);
  EXPECT_NE(empty.find("holds 0 bytes"), std::string::npos) << empty;
  EXPECT_NE(empty.find("480 lines x 640 columns of 4-byte samples needs 1228800 bytes"), std::string::npos) << empty;
}

TEST_F(RawLoader, NegativeSizesAreRefusedBeforeTheFileIsOpened) {
  // With no such file on disk, a loader that opened it before checking the counts would fail with
  // the wrong message.
  state.InputPath = dir.File("not there.raw");
  state.LineCount = -1;
  state.ColumnCount = 10;
  try {
    state.LoadRawGrid(SampleType::Int32);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("negative frame size"), std::string::npos) << e.what();
  }
}

TEST_F(RawLoader, AnInputThatCannotBeOpenedIsReported) {
  state.InputPath = dir.File("gone_m4.raw");
  state.LineCount = state.ColumnCount = 1;
  try {
    state.LoadRawGrid(SampleType::Int32);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(),
                 ("cannot open raw file \"" + state.InputPath + "\": No such file or directory").c_str());
  }
  EXPECT_FALSE(state.Grid);
}

TEST_F(RawLoader, AGridThatDoesNotFitInMemoryIsAnError) {
#ifdef _WIN32
  GTEST_SKIP() << "needs an address-space limit in a forked child (setrlimit, fork), which "
                  "Windows lacks";
#else
  // A sparse file as long as the frame needs, so only memory limits it.
  const std::string raw = dir.File("huge.raw");
  WriteBytes(raw, "");
  // truncate lengthens the file without writing 800 MB. The size is exactly 2 * 100000000 * 4, so
  // the 4-byte load passes the length check and fails only for memory; the 2-byte load needs half
  // of it.
  ASSERT_EQ(truncate(raw.c_str(), off_t{800000000}), 0);
  const int code = testing::RunInChild([&] {
    ConversionState state;
    state.InputPath = raw;
    state.LineCount = 2;
    state.ColumnCount = 100000000;  // 400 MB a line of 4-byte samples
    testing::LimitAddressSpace(std::size_t{64} << 20);
    // The same state is used for both types, so the second load also starts from a failed one. A
    // 2-byte file fails as well because each sample takes 4 bytes in the grid.
    for (SampleType type : {SampleType::Int32, SampleType::UInt16}) {
      try {
        state.LoadRawGrid(type);
        return 1;
      } catch (const ConversionError& e) {
        if (std::string(e.what()) != "not enough memory for 2 x 100000000 samples") return 2;
      }
      if (state.Grid) return 3;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
#endif
}

TEST_F(RawLoader, ATwoByteGridTakesNoMoreMemoryThanItsFourByteCopy) {
#ifdef _WIN32
  GTEST_SKIP() << "needs an address-space limit in a forked child (setrlimit, fork), which "
                  "Windows lacks";
#else
  // The 2-byte samples are decoded straight into the rows: a limit that
  // leaves room for the grid and a little more, but not for a second whole
  // copy of the samples, must suffice.
  const std::int32_t lines = 1000;
  const std::int32_t columns = 16000;  // 64 MB of 4-byte samples, 32 MB of file
  // Written before the child sets its limit, so the 32 MB string does not count against it. Two
  // bytes of 01 make 0x0101 = 257, the value checked in the last sample.
  WriteBytes(dir.File("big.raw"), std::string(std::size_t{2} * lines * columns, '\x01'));
  const std::string path = dir.File("big.raw");
  const int code = testing::RunInChild([&] {
    // 80 MiB is about 83.9 million bytes. The grid takes 64 million, and the rest has to hold the
    // program itself; a 32 million byte copy of the file on top would come to 96 million and fail.
    testing::LimitAddressSpace(std::size_t{80} << 20);
    ConversionState state;
    state.InputPath = path;
    state.LineCount = lines;
    state.ColumnCount = columns;
    try {
      state.LoadRawGrid(SampleType::UInt16);
    } catch (const ConversionError&) {
      return 1;
    }
    return (*state.Grid)[lines - 1][columns - 1] == 257 ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "1: out of memory; 2: a wrong sample";
#endif
}

TEST_F(RawLoader, LinesWithoutSamplesCostNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "needs an address-space limit in a forked child (setrlimit, fork), which "
                  "Windows lacks";
#else
  // A hundred million empty lines: no row table, no read per line.
  WriteBytes(dir.File("empty.raw"), "");
  const std::string path = dir.File("empty.raw");
  const int code = testing::RunInChild([&] {
    // A table with one 8-byte pointer for each line would take 800 MB, far over these 16 MiB, so
    // the grid has to keep the line count without storing rows.
    testing::LimitAddressSpace(std::size_t{16} << 20);
    ConversionState state;
    state.InputPath = path;
    state.LineCount = 100000000;
    state.ColumnCount = 0;
    try {
      state.LoadRawGrid(SampleType::Int32);
    } catch (const ConversionError&) {
      return 1;
    }
    return state.Grid && state.Grid->Lines() == 100000000u ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "1: out of memory; 2: a wrong grid";
#endif
}

// Sizes past 2^64 bytes (8-byte samples, or a header on top) saturate rather
// than wrap round to a size that a small file could pass.
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kAllBytes = std::numeric_limits<std::uint64_t>::max();

TEST(RawBytes, SaturatesWhereTheSizePassesSixtyFourBits) {
  // Worked sizes: 3 * 4 * 4 + 10 = 58. The largest frame of 4-byte samples stays 17179869180 bytes
  // below 2^64, so a header of 2^34 = 17179869184 bytes passes it by 4 and would wrap to 4. A
  // negative count gives 0, and a frame without lines leaves just the header. Rows that name only
  // a SampleType convert to a RawFormat.
  const struct {
    const char* name;
    FrameSize frame;
    RawFormat format;
    std::uint64_t expected;
  } cases[] = {
      {"small, with a header", {3, 4}, RawFormat(SampleType::Int32, ByteOrder::Little, 10), 58},
      {"largest frame of 4-byte samples", {kMost, kMost}, SampleType::Int32, 18446744056529682436u},
      {"8-byte samples past 2^64", {kMost, 1073741825}, SampleType::Float64, kAllBytes},
      {"largest frame of 8-byte samples", {kMost, kMost}, SampleType::Float64, kAllBytes},
      {"a header past 2^64", {kMost, kMost},
       RawFormat(SampleType::Int32, ByteOrder::Little, std::uint64_t{1} << 34), kAllBytes},
      {"the largest header alone", {0, 5}, RawFormat(SampleType::UInt8, ByteOrder::Little, kAllBytes),
       kAllBytes},
      {"negative", {-1, 5}, SampleType::Int32, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RawBytes(c.frame, c.format), c.expected) << c.name;
}

TEST(RawBytes, AFrameOfMoreThanSixtyFourBitsOfBytesIsTooLargeForAnyFile) {
  // Each row would be dangerous with wrapped arithmetic: 2147483647 * 1073741825 * 8 is 2^64 +
  // 8589934584, so a file of 8589934584 bytes would seem long enough, and the header row would
  // wrap to 4 bytes, fewer than its file's 16.
  const struct {
    const char* name;
    std::uint64_t fileBytes;  // a sparse file
    FrameSize frame;
    RawFormat format;
    const char* sizes;  // "<frame> needs ..." in the message
  } cases[] = {
      {"8-byte samples", 16, {kMost, 1073741825}, SampleType::Float64,
       "2147483647 lines x 1073741825 columns of 8-byte samples"},
      // What the wrapped size would have let through.
      {"8-byte samples, a file of the wrapped size", 8589934584, {kMost, 1073741825},
       SampleType::Float64, "2147483647 lines x 1073741825 columns of 8-byte samples"},
      {"a header", 16, {kMost, kMost},
       RawFormat(SampleType::Int32, ByteOrder::Little, std::uint64_t{1} << 34),
       "2147483647 lines x 2147483647 columns of 4-byte samples after 17179869184 header bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("dem.raw");
    WriteBytes(path, "");
#ifdef _WIN32
    if (c.fileBytes > 16) continue;  // no sparse files there without asking for them
    WriteBytes(path, std::string(c.fileBytes, '\0'));
#else
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.fileBytes)), 0);
#endif
    try {
      // Constructing the reader must already throw; no sample is asked for, so a caller learns of
      // a short file before it starts any work.
      RawSampleReader reader(path, c.frame, c.format);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()),
                "raw file \"" + path + "\" is too short: it holds " + std::to_string(c.fileBytes) +
                    " bytes, but a frame of " + c.sizes +
                    " needs more than 18446744073709551615 bytes."
                    " Check the frame size and the sample width.");
    }
  }
}

// Parts of the file read at any position, in any order, from several threads,
// as the writing pipeline reads them.
class RawSampleReading : public ::testing::Test {
 protected:
  TempDir dir;
  // 37 * 29 = 1073 samples. Lines of 29 do not fit evenly into parts of 7, 11, 40 or 1000, so the
  // parts used below begin and end inside lines.
  static constexpr std::int32_t kLines = 37;
  static constexpr std::int32_t kColumns = 29;
  // The odd multiplier spreads neighbouring indices over the whole range and gives each index of
  // the frame its own value, even in the low 16 bits. Index 1 gives -1640531535 as Int32 and 31153
  // as UInt16.
  static std::int32_t Sample(std::size_t i, SampleType type) {
    const auto v = static_cast<std::int32_t>(i * 2654435761u);
    return type == SampleType::UInt16 ? (v & 0xFFFF) : v;
  }
  std::string FileOf(SampleType type) {
    std::vector<std::int32_t> samples;
    for (std::size_t i = 0; i < std::size_t{kLines} * kColumns; ++i) samples.push_back(Sample(i, type));
    if (type == SampleType::Int32) return Int32s(samples);
    return UInt16s(std::vector<std::uint16_t>(samples.begin(), samples.end()));
  }
  // Reads every sample through `threads` threads, each taking parts of
  // `part` samples in turn, and checks them.
  void ReadAll(const std::string& path, SampleType type, int threads, std::size_t part) {
    RawSampleReader reader(path, {kLines, kColumns}, type);
    const std::size_t total = std::size_t{kLines} * kColumns;
    // Filled beforehand so that a place no read has reached differs from the sample expected
    // there.
    std::vector<std::int32_t> got(total, 0x5A5A5A5A);
    std::vector<std::thread> workers;
    // Threads take turns by stride: with 3 threads and parts of 7, the first reads from 0, 21, 42,
    // the second from 7, 28 and the third from 14, 35. The ranges never overlap, so the threads
    // write to one vector without a lock. The number t is captured by value because the loop
    // changes it while the threads run.
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        for (std::size_t first = t * part; first < total; first += threads * part) {
          // The last part is cut to what remains. With parts of 1000 the first thread reads 1000
          // samples, the second 73 and the third none.
          reader.Read(first, std::min(part, total - first), got.data() + first);
        }
      });
    }
    // The workers refer to the reader and the vector of this call, so they have to end before the
    // results are checked and both go away.
    for (auto& worker : workers) worker.join();
    for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(got[i], Sample(i, type)) << "sample " << i;
  }
};

TEST_F(RawSampleReading, AnyPartFromAnyThreadDecodesInPlace) {
  for (SampleType type : {SampleType::UInt16, SampleType::Int32}) {
    WriteBytes(dir.File("dem.raw"), FileOf(type));
    for (std::size_t part : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{5000}}) {
      SCOPED_TRACE(::testing::Message() << BytesPerSample(type) << " bytes, parts of " << part);
      ReadAll(dir.File("dem.raw"), type, 3, part);
    }
  }
}

// Each band of a file of three, in every layout, read in parts of any size:
// the parts cross lines, and a pass over a BIP file spans many samples.
TEST_F(RawSampleReading, EveryBandOfEveryLayoutIsReadAlone) {
  constexpr std::size_t kBands = 3;
  constexpr std::size_t kSkip = 5;
  constexpr std::size_t kGap = 6;  // between BSQ bands only
  const std::size_t plane = std::size_t{kLines} * kColumns;
  // A plane has 1073 samples, so the bands hold 0 to 1072, 20000 to 21072 and 40000 to 41072. The
  // ranges fit into 16 bits and do not meet, so a sample from the wrong band cannot pass for a
  // right one.
  const auto value = [](std::size_t band, std::size_t i) {
    return static_cast<std::uint16_t>(band * 20000 + i);
  };
  for (const BandLayout layout : {BandLayout::Bil, BandLayout::Bip, BandLayout::Bsq}) {
    std::vector<std::uint16_t> samples;
    for (std::size_t i = 0; i < kBands * plane; ++i) {
      std::size_t band = 0, index = 0;
      if (layout == BandLayout::Bsq) band = i / plane, index = i % plane;
      if (layout == BandLayout::Bip) band = i % kBands, index = i / kBands;
      if (layout == BandLayout::Bil) {
        const std::size_t line = i / (kBands * kColumns), within = i % (kBands * kColumns);
        band = within / kColumns, index = line * kColumns + within % kColumns;
      }
      samples.push_back(value(band, index));
    }
    std::string bytes = std::string(kSkip, 'h');
    const std::string all = UInt16s(samples);
    // Only BSQ needs cutting into planes, with a gap after each but the last; the others go in
    // whole and leave the loop at once. The file comes to 5 + 3 * 2146 = 6443 bytes, and 6455 with
    // the two gaps.
    for (std::size_t b = 0; b < kBands; ++b) {
      if (layout != BandLayout::Bsq) {
        bytes += all;
        break;
      }
      bytes += all.substr(b * plane * 2, plane * 2) + (b + 1 < kBands ? std::string(kGap, 'g') : "");
    }
    WriteBytes(dir.File("dem.raw"), bytes);
    for (std::size_t band = 0; band < kBands; ++band) {
      RawFormat format(SampleType::UInt16, ByteOrder::Little, kSkip);
      format.Bands = {static_cast<std::int32_t>(kBands), static_cast<std::int32_t>(band), layout,
                      layout == BandLayout::Bsq ? kGap : 0};
      // The size covers the header, all three bands and the gaps, whichever band is chosen.
      EXPECT_EQ(RawBytes({kLines, kColumns}, format), bytes.size());
      RawSampleReader reader(dir.File("dem.raw"), {kLines, kColumns}, format);
      for (const std::size_t part : {std::size_t{1}, std::size_t{40}, plane}) {
        SCOPED_TRACE(::testing::Message() << BandLayoutName(layout) << " band " << band
                                          << ", parts of " << part);
        // No unsigned 16-bit sample can be -1, so a place left unread is caught.
        std::vector<std::int32_t> got(plane, -1);
        for (std::size_t first = 0; first < plane; first += part) {
          reader.Read(first, std::min(part, plane - first), got.data() + first);
        }
        for (std::size_t i = 0; i < plane; ++i) ASSERT_EQ(got[i], value(band, i)) << "sample " << i;
      }
    }
    // The last band's last sample missing: refused before anything is read.
    WriteBytes(dir.File("short.raw"), bytes.substr(0, bytes.size() - 1));
    // Band 0 is chosen although the missing byte belongs to the last one in a BSQ file: the length
    // check concerns the whole file, not just the band to be read.
    RawFormat format(SampleType::UInt16, ByteOrder::Little, kSkip);
    format.Bands = {static_cast<std::int32_t>(kBands), 0, layout, layout == BandLayout::Bsq ? kGap : 0};
    try {
      RawSampleReader reader(dir.File("short.raw"), {kLines, kColumns}, format);
      ADD_FAILURE() << "a file one byte short was read";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find("of 2-byte samples in 3 bands after 5 header bytes"),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(RawSampleReading, APipeIsReadInOrderWhateverThreadAsks) {
  // A pipe has no positions: the reads must wait for one another's turn.
  for (SampleType type : {SampleType::UInt16, SampleType::Int32}) {
    SCOPED_TRACE(BytesPerSample(type));
    PipeFeed feed(FileOf(type));
    // Three threads ask for parts of 11 in no fixed order, so a request for sample 11 may come
    // before the one for 0 and has to wait until those bytes have been taken. This works only
    // because the parts together cover the frame without a hole.
    ReadAll(feed.Path(), type, 3, 11);
  }
}

// A pipe that brings nothing at all is empty, whatever the frame; one that
// ends after some bytes ended early.
TEST_F(RawSampleReading, AnEmptyPipeIsToldFromOneThatEndsEarly) {
  const struct {
    const char* name;
    std::string bytes;
    RawFormat format;
    const char* message;  // after "raw file "<pipe>""
  } cases[] = {
      {"empty", "", SampleType::Int32,
       " is empty, but a frame of 2 lines x 3 columns of 4-byte samples needs 24 bytes"},
      {"empty, with a header", "", RawFormat(SampleType::UInt16, ByteOrder::Little, 4),
       " is empty, but a frame of 2 lines x 3 columns of 2-byte samples after 4 header bytes"
       " needs 16 bytes"},
      {"a header only", "head", RawFormat(SampleType::UInt16, ByteOrder::Little, 4),
       " ended in line 0 while it was read; was it changed meanwhile?"},
      {"within the header", "he", RawFormat(SampleType::UInt16, ByteOrder::Little, 4),
       " ended within its 4 header bytes"},
      {"within the first line", Int32s({1, 2}), SampleType::Int32,
       " ended in line 0 while it was read; was it changed meanwhile?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PipeFeed feed(c.bytes);
    try {
      // Constructor and read share one try block, since a pipe's length is not known in advance
      // and the test does not mind which of the two reports the end.
      RawSampleReader reader(feed.Path(), {2, 3}, c.format);
      std::int32_t out[6];
      reader.Read(0, 6, out);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), "raw file \"" + feed.Path() + "\"" + c.message);
    }
  }
}

TEST_F(RawSampleReading, APipeThatEndsEarlyFailsEveryLaterRead) {
  PipeFeed feed(Int32s({1, 2, 3}));
  RawSampleReader reader(feed.Path(), {2, 2}, SampleType::Int32);
  std::int32_t out[2];
  try {
    reader.Read(0, 2, out);
    reader.Read(2, 2, out);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_EQ(std::string(e.what()), "raw file \"" + feed.Path() +
                                         "\" ended in line 1 while it was read; was it changed meanwhile?");
  }
}

}  // namespace
}  // namespace tarnelo
