// Frame sizes found from the data of a raw file.
#ifndef _WIN32
#include <fcntl.h>
#endif
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "errors.h"
#include "frame_suggestion.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::PipeFeed;
using testing::TempDir;
using testing::WriteBytes;

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// Between -0.5 and 0.5, the same on every run.
double Noise(std::uint64_t seed) { return static_cast<double>(Mix(seed) >> 11) * 0x1p-53 - 0.5; }

// Smooth terrain from 0 to 1, line after line: hills of several wavelengths
// running in several directions, plus a little noise. With a stretch of s, a
// sample is as far from the s-th next along its line as from the one below;
// a zoom of z makes every hill z times as wide.
std::vector<double> Terrain(FrameSize frame, double stretch = 1, double zoom = 1) {
  std::vector<double> heights;
  heights.reserve(static_cast<std::size_t>(frame.Lines) * static_cast<std::size_t>(frame.Columns));
  for (std::int32_t line = 0; line < frame.Lines; ++line) {
    for (std::int32_t column = 0; column < frame.Columns; ++column) {
      const double x = column / stretch / zoom;
      const double y = line / zoom;
      heights.push_back(std::sin(x / 57 + 0.3) * std::cos(y / 83) +
                        0.6 * std::sin((x + 2 * y) / 131 + 1.1) + 0.35 * std::cos((x - y) / 37) +
                        0.2 * std::sin(x / 19) * std::sin(y / 23) +
                        0.01 * Noise(heights.size()));
    }
  }
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  const double bottom = *low;
  const double span = *high - *low;
  for (double& h : heights) h = (h - bottom) / span;
  return heights;
}

// The sample as a T (integers rounded) in the file's byte order. The tests
// run on little-endian machines.
template <typename T>
void AppendAs(double value, ByteOrder order, std::string& bytes) {
  T sample;
  if constexpr (std::is_integral_v<T>) {
    sample = static_cast<T>(std::llround(value));
  } else {
    sample = static_cast<T>(value);
  }
  char raw[sizeof(T)];
  std::memcpy(raw, &sample, sizeof raw);
  if (order == ByteOrder::Big) std::reverse(raw, raw + sizeof raw);
  bytes.append(raw, sizeof raw);
}

void AppendSample(double value, SampleType type, ByteOrder order, std::string& bytes) {
  switch (type) {
    case SampleType::UInt8: return AppendAs<std::uint8_t>(value, order, bytes);
    case SampleType::Int8: return AppendAs<std::int8_t>(value, order, bytes);
    case SampleType::UInt16: return AppendAs<std::uint16_t>(value, order, bytes);
    case SampleType::Int16: return AppendAs<std::int16_t>(value, order, bytes);
    case SampleType::UInt32: return AppendAs<std::uint32_t>(value, order, bytes);
    case SampleType::Int32: return AppendAs<std::int32_t>(value, order, bytes);
    case SampleType::Float32: return AppendAs<float>(value, order, bytes);
    case SampleType::Float64: return AppendAs<double>(value, order, bytes);
  }
}

// Float samples that are no elevation: NaN, infinities and the type's lowest
// value as a no-data marker, in places or in most of the frame.
// Integer samples that are no elevation: patches of the usual void markers,
// -32768 and -9999.
enum class Holes { None, Some, Most, Voids };

struct TerrainCase {
  const char* name;
  FrameSize frame;
  SampleType type;
  double low;  // the terrain's range, in the type's units
  double high;
  bool typeGiven;
  ByteOrder order = ByteOrder::Little;
  std::uint64_t skip = 0;
  Holes holes = Holes::None;
  double stretch = 1;
  // The type found when none is given, if not the type written.
  std::optional<SampleType> foundType = std::nullopt;
  // With the type given, whether the byte order is too (without a type, it
  // never is).
  bool orderGiven = true;
  double zoom = 1;
  // Noise added to every sample, up to this much either way, in the type's
  // units: radar DEMs are noisy, and noise makes a sample as unlike the next
  // as the one after it.
  double roughness = 0;
};

void PrintTo(const TerrainCase& c, std::ostream* out) { *out << c.name; }

std::string TerrainFile(const TerrainCase& c) {
  std::vector<double> heights = Terrain(c.frame, c.stretch, c.zoom);
  std::string bytes(c.skip, '\x5A');
  for (std::size_t i = 0; i < heights.size(); ++i) {
    heights[i] = c.low + heights[i] * (c.high - c.low) + 2 * c.roughness * Noise(i + 12345);
  }
  const auto columns = static_cast<std::size_t>(c.frame.Columns);
  const auto lines = static_cast<std::size_t>(c.frame.Lines);
  const double noData = c.type == SampleType::Float64 ? std::numeric_limits<double>::lowest()
                                                      : std::numeric_limits<float>::lowest();
  if (c.holes == Holes::Some) {
    for (std::size_t line = lines / 10; line < lines / 4; ++line) {
      for (std::size_t column = columns / 3; column < columns / 2; ++column) {
        heights[line * columns + column] = std::numeric_limits<double>::quiet_NaN();
        heights[(lines - 1 - line) * columns + column] = noData;
      }
    }
    for (std::size_t i = 5; i < heights.size(); i += 997) {
      heights[i] = (i % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
    }
  } else if (c.holes == Holes::Voids) {
    for (std::size_t line = lines / 10; line < lines / 4; ++line) {
      for (std::size_t column = columns / 3; column < columns / 2; ++column) {
        heights[line * columns + column] = -32768;
        heights[(lines - 1 - line) * columns + column] = -9999;
      }
    }
  } else if (c.holes == Holes::Most) {
    const auto covered = static_cast<std::ptrdiff_t>(lines * 6 / 10 * columns);
    std::fill(heights.begin(), heights.begin() + covered, noData);
  }
  for (double h : heights) AppendSample(h, c.type, c.order, bytes);
  return bytes;
}

class FrameSuggestionOfTerrain : public ::testing::TestWithParam<TerrainCase> {
 protected:
  TempDir dir;
};

TEST_P(FrameSuggestionOfTerrain, FindsTheFrameAndTheType) {
  const TerrainCase& c = GetParam();
  const std::string path = dir.File("dem.raw");
  WriteBytes(path, TerrainFile(c));
  // A guessed type comes with a guessed byte order.
  const auto given = c.typeGiven ? std::optional<SampleType>(c.type) : std::nullopt;
  const auto order =
      c.typeGiven && c.orderGiven ? std::optional<ByteOrder>(c.order) : std::nullopt;
  const auto suggestions = SuggestFrameSizes(path, given, order, c.skip);
  ASSERT_FALSE(suggestions.empty());
  ASSERT_LE(suggestions.size(), 3u);
  const FrameSuggestion& best = suggestions[0];
  EXPECT_EQ(best.Frame.Lines, c.frame.Lines);
  EXPECT_EQ(best.Frame.Columns, c.frame.Columns);
  EXPECT_EQ(SampleTypeName(best.Type), std::string(SampleTypeName(c.foundType.value_or(c.type))));
  EXPECT_EQ(best.Order, c.order);
  // Terrain lines up far better than noise, which scores about 1.
  EXPECT_LT(best.Score, 0.1);
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    const FrameSuggestion& s = suggestions[i];
    SCOPED_TRACE(::testing::Message() << "suggestion " << i << ": " << s.Frame.Lines << " x "
                                      << s.Frame.Columns << " " << SampleTypeName(s.Type));
    EXPECT_EQ(static_cast<std::uint64_t>(s.Frame.Lines) * s.Frame.Columns * BytesPerSample(s.Type),
              static_cast<std::uint64_t>(c.frame.Lines) * c.frame.Columns * BytesPerSample(c.type));
    if (c.typeGiven) {
      EXPECT_EQ(s.Type, c.type);
    }
    if (i > 0) {
      EXPECT_GE(s.Score, suggestions[i - 1].Score);
    }
  }
}

constexpr auto kU16 = SampleType::UInt16;
constexpr auto kI16 = SampleType::Int16;
constexpr auto kI32 = SampleType::Int32;
constexpr auto kU32 = SampleType::UInt32;
constexpr auto kF32 = SampleType::Float32;
constexpr auto kF64 = SampleType::Float64;
constexpr auto kBig = ByteOrder::Big;
constexpr auto kLittle = ByteOrder::Little;

// 600 x 600, 300 x 1200, 1200 x 300 and the two thin frames all hold the same
// number of samples: only the data tells them apart. The unsigned ranges use
// the top bit and the signed ones cross zero, so a reading with the wrong
// signedness wraps around.
INSTANTIATE_TEST_SUITE_P(
    FrameSuggestion, FrameSuggestionOfTerrain,
    ::testing::Values(
        TerrainCase{"SquareU16", {600, 600}, kU16, 0, 65535, true},
        TerrainCase{"SquareI16", {600, 600}, kI16, -32768, 32767, true},
        TerrainCase{"SquareI32", {600, 600}, kI32, -2e9, 2e9, true},
        TerrainCase{"SquareF32", {600, 600}, kF32, -412.5, 8848.25, true},
        TerrainCase{"WideU16", {300, 1200}, kU16, 1000, 60000, true},
        TerrainCase{"WideI16", {300, 1200}, kI16, -5000, 25000, true},
        TerrainCase{"WideI32", {300, 1200}, kI32, -2e9, 2e9, true},
        TerrainCase{"WideF32", {300, 1200}, kF32, -412.5, 8848.25, true},
        TerrainCase{"TallU16", {1200, 300}, kU16, 1000, 60000, true},
        TerrainCase{"TallI16", {1200, 300}, kI16, -5000, 25000, true},
        TerrainCase{"TallI32", {1200, 300}, kI32, -2e9, 2e9, true},
        TerrainCase{"TallF32", {1200, 300}, kF32, -412.5, 8848.25, true},
        TerrainCase{"PrimesU16", {211, 307}, kU16, 1000, 60000, true},
        TerrainCase{"PrimesI16", {211, 307}, kI16, -5000, 25000, true},
        TerrainCase{"PrimesI32", {211, 307}, kI32, -2e9, 2e9, true},
        TerrainCase{"PrimesF32", {211, 307}, kF32, -412.5, 8848.25, true},
        TerrainCase{"LargePrimesI16", {1009, 1013}, kI16, -5000, 25000, true},
        TerrainCase{"LargePrimesF32", {1009, 1013}, kF32, 0, 1, true},
        TerrainCase{"TwoColumnsI16", {180000, 2}, kI16, -5000, 25000, true},
        TerrainCase{"TwoLinesI16", {2, 180000}, kI16, -5000, 25000, true},
        TerrainCase{"BigEndianI16", {600, 600}, kI16, -5000, 25000, true, kBig},
        TerrainCase{"HeaderU16", {300, 1200}, kU16, 1000, 60000, true, kLittle, 512},
        TerrainCase{"HolesF32", {600, 600}, kF32, -412.5, 8848.25, true, kLittle, 0, Holes::Some},
        TerrainCase{"HolesF64", {300, 1200}, kF64, -412.5, 8848.25, true, kLittle, 0, Holes::Some},
        TerrainCase{"GuessedU16", {600, 600}, kU16, 1000, 60000, false},
        TerrainCase{"GuessedI16", {300, 1200}, kI16, -5000, 25000, false},
        TerrainCase{"GuessedI32", {1200, 300}, kI32, -50000, 900000, false},
        TerrainCase{"GuessedU32", {1200, 300}, kU32, 1e9, 4e9, false},
        TerrainCase{"GuessedF32", {211, 307}, kF32, -412.5, 8848.25, false},
        TerrainCase{"GuessedF64", {600, 600}, kF64, -412.5, 8848.25, false},
        TerrainCase{"GuessedLargePrimesF32", {1009, 1013}, kF32, 0, 1, false},
        // Integers this large read as ordinary floats, yet line up far better.
        TerrainCase{"GuessedFullRangeI32", {600, 600}, kI32, -2e9, 2e9, false},
        TerrainCase{"GuessedBigEndianI16WithHeader", {300, 1200}, kI16, -5000, 25000, false, kBig,
                    1024},
        TerrainCase{"GuessedHolesF32", {600, 600}, kF32, -412.5, 8848.25, false, kLittle, 0,
                    Holes::Some},
        TerrainCase{"GuessedMostlyNoDataF32", {600, 600}, kF32, -412.5, 8848.25, false, kLittle, 0,
                    Holes::Most},
        // Within one binade a float's bits grow in step with its value: read
        // as integers, the terrain lines up just as well.
        TerrainCase{"GuessedOneBinadeF32", {600, 600}, kF32, 1100, 2000, false},
        // As in a grid of whole arc-seconds at 80 degrees of latitude: a
        // sample is as far from the sixth next along its line as from the one
        // below.
        TerrainCase{"StretchedAlongLinesI16", {600, 600}, kI16, -5000, 25000, true, kLittle, 0,
                    Holes::None, 6},
        // Read as u16, all-negative samples line up exactly as well: equal
        // scores go to the signed type.
        TerrainCase{"GuessedNegativeI16", {300, 1200}, kI16, -5000, -100, false},
        // Never using the top bit, the samples read the same as signed.
        TerrainCase{"GuessedLowU16ReadsAsI16", {600, 600}, kU16, 100, 3000, false, kLittle, 0,
                    Holes::None, 1, kI16},
        TerrainCase{"GuessedLowU32ReadsAsI32", {300, 1200}, kU32, 100, 3000, false, kLittle, 0,
                    Holes::None, 1, kI32},
        // An SRTM tile's layout, and terrain with -9999 voids: the voids make
        // the unsigned reading no likelier.
        TerrainCase{"GuessedBigEndianI16WithVoids", {600, 600}, kI16, 100, 4800, false, kBig, 0,
                    Holes::Voids},
        TerrainCase{"GuessedI16WithVoids", {300, 1200}, kI16, 100, 4800, false, kLittle, 0,
                    Holes::Voids},
        TerrainCase{"GuessedBigEndianI32WithVoids", {300, 1200}, kI32, 100, 480000, false, kBig, 0,
                    Holes::Voids},
        TerrainCase{"GuessedBigEndianF32", {211, 307}, kF32, -412.5, 8848.25, false, kBig},
        // Wide, rough terrain whose lowest part lies below 0. Read as unsigned,
        // its negative samples lie near the type's top, far from the others:
        // neighbours look close beside unrelated samples so far apart, though
        // they jump from 0 to the top wherever the terrain crosses 0.
        TerrainCase{.name = "GuessedI16BelowZero", .frame = {600, 600}, .type = kI16,
                    .low = -1500, .high = 2500, .typeGiven = false, .zoom = 4, .roughness = 20},
        TerrainCase{.name = "GuessedBigEndianI16BelowZero", .frame = {600, 600}, .type = kI16,
                    .low = -1500, .high = 2500, .typeGiven = false, .order = kBig, .zoom = 4,
                    .roughness = 20},
        TerrainCase{.name = "GuessedI16BelowZeroWithVoids", .frame = {600, 600}, .type = kI16,
                    .low = -1500, .high = 2500, .typeGiven = false, .holes = Holes::Voids,
                    .zoom = 4, .roughness = 20},
        // The other way round: unsigned terrain over the top of the signed range.
        TerrainCase{.name = "GuessedRoughU16", .frame = {600, 600}, .type = kU16, .low = 1000,
                    .high = 60000, .typeGiven = false, .zoom = 4, .roughness = 300},
        // Wider samples whose low halves are noise: read as 2-byte samples, a
        // half is not much less unlike the one after the next than the next,
        // which must not pass for 2-byte samples.
        TerrainCase{.name = "GuessedRoughI32InMillimetres", .frame = {600, 600}, .type = kI32,
                    .low = 0, .high = 3e6, .typeGiven = false, .zoom = 4, .roughness = 20000},
        TerrainCase{.name = "GuessedRoughF32", .frame = {600, 600}, .type = kF32, .low = -412.5,
                    .high = 8848.25, .typeGiven = false, .zoom = 4, .roughness = 20},
        TerrainCase{"GuessedBigEndianF64", {600, 600}, kF64, -412.5, 8848.25, false, kBig},
        // The type given, the byte order found.
        TerrainCase{"GivenTypeBigEndianU16", {300, 1200}, kU16, 1000, 60000, true, kBig, 0,
                    Holes::None, 1, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

class FrameSuggestionFiles : public ::testing::Test {
 protected:
  TempDir dir;

  std::vector<FrameSuggestion> Suggest(const std::string& bytes, std::optional<SampleType> type,
                                       std::uint64_t skip = 0, std::size_t count = 3) {
    WriteBytes(dir.File("dem.raw"), bytes);
    return SuggestFrameSizes(dir.File("dem.raw"), type, ByteOrder::Little, skip, count);
  }
};

std::string TerrainBytes(FrameSize frame, SampleType type) {
  return TerrainFile({"", frame, type, -5000, 25000, true});
}

TEST_F(FrameSuggestionFiles, EquivalentReadingsOfTheSameFrameAppearOnce) {
  // Terrain of 100 to 3000 reads the same as u16 and i16: only i16 stays.
  const auto suggestions =
      Suggest(TerrainFile({"", {600, 600}, kU16, 100, 3000, false}), std::nullopt, 0, 50);
  ASSERT_EQ(suggestions.size(), 50u);
  for (const FrameSuggestion& s : suggestions) {
    SCOPED_TRACE(::testing::Message() << s.Frame.Lines << " x " << s.Frame.Columns);
    EXPECT_NE(s.Type, SampleType::UInt16);
    EXPECT_NE(s.Type, SampleType::UInt32);
  }
}

// Where noise rules, 2-byte terrain lines up hardly better one way than
// another, and a 4-byte reading, each of whose samples is the second of two
// 2-byte ones all but alone, lines up about as well as its true frame:
// the 2-byte reading must still come first, as a conversion of the wider one
// splits every sample. The frame itself is hard to tell in such noise.
TEST_F(FrameSuggestionFiles, TwoByteSamplesRankAboveEveryWiderReadingOfThem) {
  const TerrainCase cases[] = {
      {.name = "NoisyLowlands", .frame = {600, 600}, .type = kI16, .low = 100, .high = 400,
       .typeGiven = false, .zoom = 2, .roughness = 20},
      {.name = "NoisyLowlandsBigEndian", .frame = {600, 600}, .type = kI16, .low = 100,
       .high = 400, .typeGiven = false, .order = kBig, .zoom = 2, .roughness = 20},
      {.name = "NoisierLowlands", .frame = {600, 600}, .type = kI16, .low = 100, .high = 400,
       .typeGiven = false, .zoom = 2, .roughness = 40},
      {.name = "NoisyHillsBelowZero", .frame = {600, 600}, .type = kI16, .low = -300,
       .high = 600, .typeGiven = false, .zoom = 4, .roughness = 20},
  };
  for (const TerrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("dem.raw");
    WriteBytes(path, TerrainFile(c));
    const auto suggestions = SuggestFrameSizes(path, std::nullopt, std::nullopt, 0, 1000);
    const auto truth = std::find_if(suggestions.begin(), suggestions.end(), [&](const auto& s) {
      return s.Frame.Lines == c.frame.Lines && s.Frame.Columns == c.frame.Columns &&
             s.Type == c.type && s.Order == c.order;
    });
    ASSERT_NE(truth, suggestions.end());
    for (auto s = suggestions.begin(); s != truth; ++s) {
      // Another frame of the same reading may: not a wider or a wrapped one.
      EXPECT_EQ(SampleTypeName(s->Type), std::string(SampleTypeName(c.type)))
          << "above it: " << s->Frame.Lines << " x " << s->Frame.Columns;
    }
  }
}

TEST_F(FrameSuggestionFiles, NoiseScoresAboutOne) {
  std::string bytes;
  for (std::uint64_t i = 0; i < 600 * 600; ++i) {
    AppendSample(static_cast<double>(Mix(i) % 60000), kU16, kLittle, bytes);
  }
  const auto suggestions = Suggest(bytes, kU16);
  ASSERT_FALSE(suggestions.empty());
  EXPECT_GT(suggestions[0].Score, 0.9);
  EXPECT_LT(suggestions[0].Score, 1.1);
}

TEST_F(FrameSuggestionFiles, CountLimitsTheList) {
  const std::string bytes = TerrainBytes({300, 1200}, kI16);
  const auto all = Suggest(bytes, kI16, 0, 1000);
  // 360000 = 2^6 * 3^2 * 5^4 has 105 divisors; 1 and 360000 make no frame.
  ASSERT_EQ(all.size(), 103u);
  const std::size_t counts[] = {0, 1, 5};
  for (const std::size_t count : counts) {
    SCOPED_TRACE(::testing::Message() << "count " << count);
    const auto some = Suggest(bytes, kI16, 0, count);
    ASSERT_EQ(some.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(some[i].Frame.Lines, all[i].Frame.Lines);
      EXPECT_EQ(some[i].Frame.Columns, all[i].Frame.Columns);
    }
  }
}

TEST_F(FrameSuggestionFiles, SizesThatFitNoFrameSuggestNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<SampleType> type;
    std::uint64_t skip;
  };
  const std::string ramp = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10";
  const Case cases[] = {
      {"empty", "", std::nullopt, 0},
      {"odd size, no type given", ramp.substr(0, 7), std::nullopt, 0},
      {"size not a multiple of the type", ramp.substr(0, 10), kI32, 0},
      {"prime sample count", ramp + ramp + ramp.substr(0, 12), kI32, 0},
      {"three samples", ramp.substr(0, 6), kI16, 0},
      {"one-byte types only when given", ramp.substr(0, 15), std::nullopt, 0},
      {"all header", ramp, kI16, 16},
      {"header longer than the file", ramp, kI16, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Suggest(c.bytes, c.type, c.skip).empty());
  }
  // The smallest frame does fit.
  EXPECT_EQ(Suggest(ramp.substr(0, 8), kI16).size(), 1u);
  EXPECT_EQ(Suggest(ramp.substr(0, 15), SampleType::UInt8).size(), 2u);
}

TEST_F(FrameSuggestionFiles, EqualSamplesSuggestNothing) {
  EXPECT_TRUE(Suggest(std::string(4000, '\x07'), std::nullopt).empty());
}

// A frame known, the types whose samples fill it exactly, ranked as frames
// are: the width follows from the size, the rest from the data.
TEST_F(FrameSuggestionFiles, AKnownFrameGetsTheTypesThatFillIt) {
  const TerrainCase cases[] = {
      {"I16", {300, 1200}, kI16, -5000, 25000, false},
      {"BigEndianI16", {300, 1200}, kI16, -5000, 25000, false, kBig},
      {"U16OverTheSignedTop", {300, 1200}, kU16, 1000, 60000, false},
      {"BigEndianI32", {300, 1200}, kI32, -50000, 900000, false, kBig},
      {"F32", {211, 307}, kF32, -412.5, 8848.25, false},
      {"BigEndianF64", {600, 300}, kF64, -412.5, 8848.25, false, kBig},
      {"U8", {300, 600}, SampleType::UInt8, 0, 250, false},
      {"I16AfterAHeader", {300, 1200}, kI16, -5000, 25000, false, kLittle, 512},
      {"I16BelowZeroWithVoids", {600, 600}, kI16, -1500, 2500, false, kLittle, 0, Holes::Voids,
       1, std::nullopt, true, 4, 20},
  };
  for (const TerrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("dem.raw"), TerrainFile(c));
    const auto suggestions = SuggestSampleTypes(dir.File("dem.raw"), c.frame, std::nullopt, c.skip);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(SampleTypeName(suggestions[0].Type), std::string(SampleTypeName(c.type)));
    EXPECT_EQ(suggestions[0].Order, c.order);
    EXPECT_LT(suggestions[0].Score, 0.1);
    for (const FrameSuggestion& s : suggestions) {
      EXPECT_EQ(s.Frame.Lines, c.frame.Lines);
      EXPECT_EQ(s.Frame.Columns, c.frame.Columns);
      EXPECT_EQ(BytesPerSample(s.Type), BytesPerSample(c.type)) << SampleTypeName(s.Type);
    }
    // The byte order given, only it is tried.
    for (const FrameSuggestion& s :
         SuggestSampleTypes(dir.File("dem.raw"), c.frame, ByteOrder::Big, c.skip)) {
      EXPECT_TRUE(s.Order == ByteOrder::Big || BytesPerSample(s.Type) == 1);
    }
  }
}

TEST_F(FrameSuggestionFiles, AKnownFrameThatNoTypeFillsGetsNothing) {
  const std::string bytes = TerrainBytes({300, 1200}, kI16);
  WriteBytes(dir.File("dem.raw"), bytes);
  const struct {
    const char* name;
    FrameSize frame;
    std::uint64_t skip;
  } cases[] = {
      {"a frame of 3 bytes a sample", {300, 800}, 0},
      {"a frame the file is longer than", {300, 1000}, 0},
      {"a frame the file is too short for", {300, 1201}, 0},
      {"a header taking a sample's bytes", {300, 1200}, 2},
      {"one line", {1, 360000}, 0},
      {"one column", {360000, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SuggestSampleTypes(dir.File("dem.raw"), c.frame, std::nullopt, c.skip).empty());
  }
  EXPECT_FALSE(SuggestSampleTypes(dir.File("dem.raw"), {300, 1200}, std::nullopt, 0).empty());
}

// Voids a conversion must be told of: each suggestion names the usual
// marker of its type found most often among the samples read, and so does
// FindVoidMarker for a known frame and type.
TEST_F(FrameSuggestionFiles, TheUsualVoidMarkerFoundIsNamed) {
  constexpr double kLowestFloat = std::numeric_limits<float>::lowest();
  const struct {
    const char* name;
    SampleType type;
    ByteOrder order;
    // Lines from the first, then from the middle, of a 300 x 1200 frame
    // become the first and the second marker.
    double first;
    std::size_t firstLines;
    double second;
    std::size_t secondLines;
    std::optional<double> found;
  } cases[] = {
      {"I16Of32768", kI16, kLittle, -32768, 40, 0, 0, -32768},
      {"BigEndianI16Of9999", kI16, kBig, -9999, 40, 0, 0, -9999},
      {"I16OfBothTheCommonerNamed", kI16, kLittle, -32768, 10, -9999, 60, -9999},
      {"I32OfTheLowest", kI32, kLittle, std::numeric_limits<std::int32_t>::min(), 40, 0, 0,
       std::numeric_limits<std::int32_t>::min()},
      {"I32Of9999", kI32, kBig, -9999, 40, 0, 0, -9999},
      {"F32Of9999", kF32, kLittle, -9999, 40, 0, 0, -9999},
      {"F32OfTheLowestFloat", kF32, kLittle, kLowestFloat, 40, 0, 0, kLowestFloat},
      {"F64OfTheLowestFloat", kF64, kBig, kLowestFloat, 40, 0, 0, kLowestFloat},
      {"I16WithoutVoids", kI16, kLittle, 0, 0, 0, 0, std::nullopt},
      // No unsigned type has a usual marker: these are elevations.
      {"U16Of32768", kU16, kLittle, 32768, 40, 0, 0, std::nullopt},
  };
  const FrameSize frame{300, 1200};
  const std::vector<double> terrain = Terrain(frame);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double low = IsSigned(c.type) ? -400 : 100;
    std::vector<double> heights = terrain;
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const std::size_t line = i / static_cast<std::size_t>(frame.Columns);
      heights[i] = line < c.firstLines                              ? c.first
                   : line >= 150 && line < 150 + c.secondLines ? c.second
                                                                : low + 4000 * heights[i];
    }
    std::string bytes;
    for (const double h : heights) AppendSample(h, c.type, c.order, bytes);
    WriteBytes(dir.File("dem.raw"), bytes);
    const auto suggestions = SuggestFrameSizes(dir.File("dem.raw"), c.type, c.order, 0);
    ASSERT_FALSE(suggestions.empty());
    for (const FrameSuggestion& s : suggestions) EXPECT_EQ(s.NoData, c.found);
    EXPECT_EQ(FindVoidMarker(dir.File("dem.raw"), frame, RawFormat(c.type, c.order, 0)), c.found);
  }
}

TEST_F(FrameSuggestionFiles, APipeSuggestsNothing) {
  PipeFeed feed(TerrainBytes({20, 20}, kI16));
  EXPECT_TRUE(SuggestFrameSizes(feed.Path(), kI16, ByteOrder::Little, 0).empty());
  EXPECT_TRUE(SuggestSampleTypes(feed.Path(), {20, 20}, ByteOrder::Little, 0).empty());
  EXPECT_EQ(FindVoidMarker(feed.Path(), {20, 20}, RawFormat(kI16, ByteOrder::Little, 0)),
            std::nullopt);
}

TEST_F(FrameSuggestionFiles, AMissingFileIsAnError) {
  EXPECT_THROW(SuggestFrameSizes(dir.File("missing.raw"), std::nullopt, ByteOrder::Little, 0),
               ConversionError);
}

}  // namespace
}  // namespace tarnelo
