#include "frame_suggestion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <tuple>

#include "input_file.h"

namespace tarnelo {

namespace {

// Large files are sampled in windows spread evenly over them, small ones are
// read whole (as windows side by side). Every candidate frame is scored on
// pairs that start in the windows.
constexpr std::size_t kWindows = 32;
constexpr std::size_t kWindowSamples = 4096;
// Samples read, over all candidates together, as partners ("below") of the
// window samples: this bounds the time however many divisors the sample
// count has.
constexpr std::uint64_t kPartnerBudget = std::uint64_t{1} << 22;
constexpr std::size_t kFewestPairsPerWindow = 64;
// Larger magnitudes are no elevation but no-data markers (such as -3.4e38) or
// garbage: they are ignored like NaN, which also keeps sums from overflowing.
constexpr double kLargestElevation = 1e30;
// A float reading whose median magnitude lies outside this range is no
// elevation. Integers below 2^23 read as floats are subnormal; floats in the
// range read as 4-byte integers lie between about 8e8 and 1.3e9.
constexpr double kSmallestTypicalFloat = 0x1p-32;
constexpr double kLargestTypicalFloat = 0x1p32;
// The below term of a frame of C columns is multiplied by 1 + this / C.
constexpr double kThinFrameColumns = 4;
// How much better than the float reading a 4-byte integer reading must line
// up, on the same samples, when the bytes read as typical floats.
constexpr double kIntegerAdvantage = 3;
// 2-byte samples of terrain differ from the next at most about as much as
// from the one after it (less, where the terrain is smooth; as much, where
// noise rules). Read as 2-byte samples, the halves of wider samples differ
// from the next (the other half) far more: about 1.5 times as much at least,
// where the low halves are noise; mostly hundreds of times.
constexpr double kNearerAlike = 1.25;
// How much better than that 2-byte reading a wider reading of the same bytes
// must line up to stay: one that pairs terrain's samples lines up about as
// well, one of wider samples far better.
constexpr double kWiderAdvantage = 4;

// Without a given type: one-byte types are left out, as every size is a
// multiple of one byte, and a byte of a wider sample read as a sample of its
// own lines up with the same byte of the sample below.
constexpr SampleType kGuessedTypes[] = {SampleType::UInt16, SampleType::Int16,
                                        SampleType::UInt32, SampleType::Int32,
                                        SampleType::Float32, SampleType::Float64};

bool UsableValue(double value) { return std::fabs(value) < kLargestElevation; }  // false for NaN

// A fixed pseudo-random sequence, the same on every platform (unlike the
// standard distributions), so suggestions never change from run to run.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// Column counts C that divide the sample count into frames of at least 2
// lines and 2 columns, each fitting a FrameSize.
std::vector<std::uint64_t> ColumnCounts(std::uint64_t samples) {
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  std::vector<std::uint64_t> small;
  std::vector<std::uint64_t> large;
  for (std::uint64_t d = 2; d <= samples / d; ++d) {
    if (samples % d != 0) continue;
    const std::uint64_t other = samples / d;
    if (d > kMost || other > kMost) continue;
    small.push_back(d);
    if (other != d) large.push_back(other);
  }
  small.insert(small.end(), large.rbegin(), large.rend());
  return small;
}

struct Window {
  std::uint64_t first;  // sample index in the file
  std::size_t length;
  std::size_t offset;  // of its samples in Reading::values
};

// The usual void markers of integer DEMs, as a reading of each type sees the
// bytes of the signed ones: -32768 and -9999 of 16 bits; -9999, -32768 and
// the lowest value of 32 bits.
constexpr double kInt16Voids[] = {-32768, -9999};
constexpr double kUInt16Voids[] = {32768, 65536 - 9999};
constexpr double kInt32Voids[] = {-9999, -32768, -2147483648.0};
constexpr double kUInt32Voids[] = {4294967296.0 - 9999, 4294967296.0 - 32768, 2147483648.0};

std::span<const double> VoidMarkers(SampleType type) {
  switch (type) {
    case SampleType::Int16: return kInt16Voids;
    case SampleType::UInt16: return kUInt16Voids;
    case SampleType::Int32: return kInt32Voids;
    case SampleType::UInt32: return kUInt32Voids;
    default: return {};
  }
}

// The void markers a conversion must be told of, most usual first.
constexpr double kFloatVoids[] = {-9999, -32768, std::numeric_limits<float>::lowest()};
constexpr double kDoubleVoids[] = {-9999, -32768, std::numeric_limits<float>::lowest(),
                                   std::numeric_limits<double>::lowest()};

std::span<const double> UsualVoids(SampleType type) {
  switch (type) {
    case SampleType::Int16:
    case SampleType::Int32: return VoidMarkers(type);
    case SampleType::Float32: return kFloatVoids;
    case SampleType::Float64: return kDoubleVoids;
    default: return {};
  }
}

// The marker of `markers` most frequent in `values`, the first on a tie.
std::optional<double> MostFrequent(std::span<const double> markers,
                                   const std::vector<double>& values) {
  std::optional<double> found;
  std::ptrdiff_t most = 0;
  for (const double marker : markers) {
    const std::ptrdiff_t n = std::count(values.begin(), values.end(), marker);
    if (n > most) {
      most = n;
      found = marker;
    }
  }
  return found;
}

// The file read as one sample type in one byte order.
struct Reading {
  SampleType type = SampleType::Int32;
  ByteOrder order = kDefaultByteOrder;
  std::span<const double> voids;
  std::uint64_t samples = 0;
  std::vector<std::uint64_t> columnCounts;
  std::unique_ptr<RawSampleReader> reader;
  std::vector<Window> windows;
  std::vector<double> values;
  bool whole = false;  // values holds the whole file
  // Ignores, in a 4-byte integer reading, the samples the float reading of
  // the same bytes ignores, to compare the two on the same samples.
  bool asFloatBits = false;
  std::optional<double> noData;  // the usual void marker found
  std::vector<FrameSuggestion> frames;  // scored

  bool IsVoid(double value) const {
    if (std::find(voids.begin(), voids.end(), value) != voids.end()) return true;
    if (type != SampleType::Int32 && type != SampleType::UInt32) return false;
    // 16-bit samples read in pairs: a void in either half. A patch of voids
    // reads as one constant far from the terrain, which would make any
    // reading that keeps it look smooth beside its huge jumps.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    const auto shortVoid = [](std::uint32_t half) { return half == 0x8000 || half == 0xD8F1; };
    return shortVoid(bits & 0xFFFF) || shortVoid(bits >> 16);
  }
  bool Usable(double value) const {
    if (!UsableValue(value) || IsVoid(value)) return false;
    if (!asFloatBits) return true;
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    return UsableValue(std::bit_cast<float>(bits));
  }
};

// Mean absolute difference of pairs whose samples are both usable.
struct MeanGap {
  double sum = 0;
  std::uint64_t pairs = 0;

  void Add(const Reading& reading, const double* a, const double* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (reading.Usable(a[i]) && reading.Usable(b[i])) {
        sum += std::fabs(a[i] - b[i]);
        ++pairs;
      }
    }
  }
  double Mean() const { return pairs > 0 ? sum / static_cast<double>(pairs) : 0; }
};

// The mean gap between samples `step` apart in the windows.
MeanGap Along(const Reading& reading, std::size_t step) {
  MeanGap gap;
  for (const Window& w : reading.windows) {
    if (w.length > step) {
      gap.Add(reading, &reading.values[w.offset], &reading.values[w.offset + step],
              w.length - step);
    }
  }
  return gap;
}

// The mean gap between samples paired at random, the same pairs every time.
MeanGap Unrelated(const Reading& reading) {
  const std::vector<double>& v = reading.values;
  MeanGap gap;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto j = static_cast<std::size_t>(SplitMix(i) % v.size());
    gap.Add(reading, &v[i], &v[j], 1);
  }
  return gap;
}

void ReadWindows(Reading& reading) {
  const std::uint64_t n = reading.samples;
  reading.whole = n <= kWindows * kWindowSamples;
  if (reading.whole) {
    for (std::uint64_t first = 0; first < n; first += kWindowSamples) {
      const auto length =
          static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSamples, n - first));
      reading.windows.push_back({first, length, static_cast<std::size_t>(first)});
    }
    reading.values.resize(static_cast<std::size_t>(n));
    reading.reader->Read(0, reading.values.size(), reading.values.data());
    return;
  }
  const std::uint64_t step = (n - kWindowSamples) / (kWindows - 1);
  reading.values.resize(kWindows * kWindowSamples);
  for (std::size_t k = 0; k < kWindows; ++k) {
    const Window window{k * step, kWindowSamples, k * kWindowSamples};
    reading.reader->Read(window.first, window.length, reading.values.data() + window.offset);
    reading.windows.push_back(window);
  }
}

double MedianMagnitude(const std::vector<double>& values) {
  std::vector<double> magnitudes;
  for (double v : values) {
    if (v != 0 && UsableValue(v)) magnitudes.push_back(std::fabs(v));
  }
  if (magnitudes.empty()) return 0;
  const auto middle = magnitudes.begin() + static_cast<std::ptrdiff_t>(magnitudes.size() / 2);
  std::nth_element(magnitudes.begin(), middle, magnitudes.end());
  return *middle;
}

bool TypicalFloats(const Reading& reading) {
  const double median = MedianMagnitude(reading.values);
  return median >= kSmallestTypicalFloat && median <= kLargestTypicalFloat;
}

const Reading* Find(const std::vector<Reading>& readings, SampleType type, ByteOrder order) {
  for (const Reading& r : readings) {
    if (r.type == type && r.order == order) return &r;
  }
  return nullptr;
}

// Whether two readings give the same samples, voids aside.
bool SameSamples(const Reading& a, const Reading* b) {
  if (!b || a.values.size() != b->values.size()) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    const double x = a.values[i];
    const double y = b->values[i];
    if (x != y && !(a.IsVoid(x) && b->IsVoid(y)) && !(std::isnan(x) && std::isnan(y))) {
      return false;
    }
  }
  return true;
}

std::optional<SampleType> SignedCounterpart(SampleType type) {
  switch (type) {
    case SampleType::UInt8: return SampleType::Int8;
    case SampleType::UInt16: return SampleType::Int16;
    case SampleType::UInt32: return SampleType::Int32;
    default: return std::nullopt;
  }
}

// Of an unsigned reading and the signed one of the same bytes, whether the
// unsigned one goes. The two read alike but for the samples with the top bit
// set, which one of them wraps around (negative terrain read as unsigned
// jumps from 0 to the type's top): the one whose neighbours differ more is
// wrong. Where no neighbours straddle the wrap, the one whose values spread
// wider is (negative and positive areas apart read as unsigned spread over
// the whole range); the signed one stays on a tie. Comparing the scores
// would not do: a wrapped reading spreads its unrelated samples so far apart
// that its neighbours look close beside them.
bool UnsignedWraps(const Reading& unsignedReading, const Reading& signedReading) {
  const double u = Along(unsignedReading, 1).Mean();
  const double s = Along(signedReading, 1).Mean();
  if (u != s) return u > s;
  return Unrelated(unsignedReading).Mean() >= Unrelated(signedReading).Mean();
}

// Leaves out readings that are no terrain: floats of absurd magnitude when
// the type was guessed, the wrapped one of a signed and an unsigned reading,
// and readings that say nothing another does not (an unsigned one that reads
// as the signed one, a big-endian one that reads as the little-endian one).
void SiftReadings(std::vector<Reading>& readings, bool typeGuessed) {
  std::vector<bool> drop(readings.size(), false);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const Reading& r = readings[i];
    const bool same = r.order == ByteOrder::Big &&
                      SameSamples(r, Find(readings, r.type, ByteOrder::Little));
    const bool absurd = typeGuessed && IsFloat(r.type) && !TypicalFloats(r);
    drop[i] = drop[i] || same || absurd;
    const auto signedType = SignedCounterpart(r.type);
    const Reading* s = signedType ? Find(readings, *signedType, r.order) : nullptr;
    if (!s) continue;
    if (SameSamples(r, s) || UnsignedWraps(r, *s)) {
      drop[i] = true;
    } else {
      drop[static_cast<std::size_t>(s - readings.data())] = true;
    }
  }
  std::vector<Reading> kept;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (!drop[i]) kept.push_back(std::move(readings[i]));
  }
  readings = std::move(kept);
}

bool IsInt32Wide(SampleType type) {
  return type == SampleType::Int32 || type == SampleType::UInt32;
}

// Scores every candidate frame of the reading into reading.frames.
void ScoreFrames(Reading& reading, std::size_t pairsPerWindow) {
  reading.frames.clear();
  const std::vector<double>& v = reading.values;
  const MeanGap beside = Along(reading, 1);
  const MeanGap unrelated = Unrelated(reading);
  // Samples all equal (or unusable) tell no frame from another.
  if (unrelated.Mean() <= 0) return;

  std::vector<double> partner(kWindowSamples);
  for (const std::uint64_t columns : reading.columnCounts) {
    MeanGap below;
    for (const Window& w : reading.windows) {
      if (w.first + columns >= reading.samples) break;
      const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(
          std::min(pairsPerWindow, w.length), reading.samples - columns - w.first));
      const double* lower;
      if (reading.whole) {
        lower = &v[static_cast<std::size_t>(w.first + columns)];
      } else if (columns + length <= w.length) {
        lower = &v[w.offset + static_cast<std::size_t>(columns)];
      } else {
        reading.reader->Read(w.first + columns, length, partner.data());
        lower = partner.data();
      }
      below.Add(reading, &v[w.offset], lower, length);
    }
    if (below.pairs == 0) continue;
    // Frames only a few columns wide are penalised (3 times for 2 columns,
    // under 1% from 400 on): in them the sample "below" is, in truth, a few
    // samples along the same line, as close and alike as the true sample
    // below in rough terrain, or closer where samples along a line lie closer
    // than across lines (as in a grid of arc-seconds far from the equator).
    const double thin = 1 + kThinFrameColumns / static_cast<double>(columns);
    const double score = (below.Mean() * thin + beside.Mean()) / (2 * unrelated.Mean());
    if (!std::isfinite(score)) continue;
    const auto lines = static_cast<std::int32_t>(reading.samples / columns);
    reading.frames.push_back({{lines, static_cast<std::int32_t>(columns)}, reading.type,
                              reading.order, score, reading.noData});
  }
}

double BestScore(const Reading& reading) {
  double best = std::numeric_limits<double>::infinity();
  for (const FrameSuggestion& s : reading.frames) best = std::min(best, s.Score);
  return best;
}

// Scores the 4-byte integer readings of guessed types. Bytes that read as
// typical floats are floats, unless an integer reading lines up far better
// on the same samples: float terrain read as integers is nearly as smooth
// (the bits grow with the value), integers read as floats are mostly noise.
// The comparison ignores in the integer readings what the float reading
// ignores: a no-data area, NaN or -3.4e38 as floats but a constant as
// integers, would make them look far smoother.
void ScoreGuessedIntegers(std::vector<Reading>& readings, std::size_t pairsPerWindow) {
  for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    const Reading* floats = Find(readings, SampleType::Float32, order);
    bool integers = !floats;
    for (Reading& r : readings) {
      if (!floats || !IsInt32Wide(r.type) || r.order != order) continue;
      r.asFloatBits = true;
      ScoreFrames(r, pairsPerWindow);
      integers = integers || BestScore(r) * kIntegerAdvantage < BestScore(*floats);
      r.asFloatBits = false;
    }
    if (integers) {
      for (Reading& r : readings) {
        if (IsInt32Wide(r.type) && r.order == order) ScoreFrames(r, pairsPerWindow);
      }
    } else {
      std::erase_if(readings,
                    [order](const Reading& r) { return IsInt32Wide(r.type) && r.order == order; });
    }
  }
}

// Leaves out, in each byte order, the readings wider than 2 bytes where the
// 2-byte reading of the same bytes shows 2-byte samples: such a reading
// pairs them, the first the low half in little-endian order, and its value
// is the second's all but alone, so it lines up as the every-other samples
// do; where terrain is rough or noisy it may even line up better than all
// of them. A wider reading that lines up far better than the 2-byte one
// stays.
void SiftWiderReadings(std::vector<Reading>& readings) {
  for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    const Reading* shorts = nullptr;
    for (const Reading& r : readings) {
      if (BytesPerSample(r.type) == 2 && r.order == order &&
          (!shorts || BestScore(r) < BestScore(*shorts))) {
        shorts = &r;
      }
    }
    if (!shorts || shorts->frames.empty()) continue;
    const double adjacent = Along(*shorts, 1).Mean();
    const double second = Along(*shorts, 2).Mean();
    if (adjacent > kNearerAlike * second) continue;
    const double best = BestScore(*shorts);
    std::erase_if(readings, [&](const Reading& r) {
      return BytesPerSample(r.type) > 2 && r.order == order &&
             best <= kWiderAdvantage * BestScore(r);
    });
  }
}

// Orders equal scores: the narrower type, signed before unsigned, integers
// before floats, little-endian before big; then the squarer frame, then the
// wider one.
auto TieKey(const FrameSuggestion& s) {
  const double longer = std::max(s.Frame.Lines, s.Frame.Columns);
  const double shorter = std::min(s.Frame.Lines, s.Frame.Columns);
  return std::make_tuple(BytesPerSample(s.Type), IsFloat(s.Type), !IsSigned(s.Type),
                         s.Order == ByteOrder::Big, longer / shorter, -s.Frame.Columns);
}

// Every type, for a file whose frame is known: its size leaves one width.
constexpr SampleType kEveryType[] = {SampleType::UInt8,  SampleType::Int8,   SampleType::UInt16,
                                     SampleType::Int16,  SampleType::UInt32, SampleType::Int32,
                                     SampleType::Float32, SampleType::Float64};

// The likeliest readings of the file: of `type` or of every type, of the
// known `frame` or of every frame its size allows.
std::vector<FrameSuggestion> Suggest(const std::string& path, std::optional<SampleType> type,
                                     std::optional<ByteOrder> order,
                                     std::optional<FrameSize> frame, std::uint64_t skip,
                                     std::size_t count) {
  const InputFile file(path, "raw file");
  const std::int64_t size = file.Size();
  // Windows here and there need a file with positions.
  if (size < 0 || !file.HasPositions() || static_cast<std::uint64_t>(size) <= skip || count == 0) return {};
  const std::uint64_t bytes = static_cast<std::uint64_t>(size) - skip;

  std::vector<Reading> readings;
  auto consider = [&](SampleType t) {
    const std::size_t width = BytesPerSample(t);
    if (bytes % width != 0) return;
    std::vector<std::uint64_t> columnCounts;
    if (!frame) {
      columnCounts = ColumnCounts(bytes / width);
    } else if (frame->Lines >= 2 && frame->Columns >= 2 &&
               bytes / width == static_cast<std::uint64_t>(frame->Lines) *
                                    static_cast<std::uint64_t>(frame->Columns)) {
      columnCounts = {static_cast<std::uint64_t>(frame->Columns)};
    }
    if (columnCounts.empty()) return;
    for (const ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
      // Single bytes read alike in both orders.
      if ((order && o != *order) || (width == 1 && o == ByteOrder::Big)) continue;
      Reading r;
      r.type = t;
      r.order = o;
      r.voids = VoidMarkers(t);
      r.samples = bytes / width;
      r.columnCounts = columnCounts;
      // Read as a sequence of samples: only the file's size is checked.
      r.reader = std::make_unique<RawSampleReader>(path, FrameSize{}, RawFormat(t, o, skip));
      ReadWindows(r);
      r.noData = MostFrequent(UsualVoids(t), r.values);
      readings.push_back(std::move(r));
    }
  };
  if (type) {
    consider(*type);
  } else {
    for (SampleType t : frame ? std::span<const SampleType>(kEveryType)
                              : std::span<const SampleType>(kGuessedTypes)) {
      consider(t);
    }
  }
  SiftReadings(readings, !type);

  std::uint64_t candidates = 0;
  for (const Reading& r : readings) candidates += r.columnCounts.size();
  const auto pairsPerWindow = static_cast<std::size_t>(std::clamp<std::uint64_t>(
      kPartnerBudget / std::max<std::uint64_t>(1, candidates * kWindows), kFewestPairsPerWindow,
      kWindowSamples));
  for (Reading& r : readings) {
    if (type || !IsInt32Wide(r.type)) ScoreFrames(r, pairsPerWindow);
  }
  if (!type) {
    ScoreGuessedIntegers(readings, pairsPerWindow);
    SiftWiderReadings(readings);
  }
  std::vector<FrameSuggestion> suggestions;
  for (const Reading& r : readings) {
    suggestions.insert(suggestions.end(), r.frames.begin(), r.frames.end());
  }

  std::sort(suggestions.begin(), suggestions.end(),
            [](const FrameSuggestion& a, const FrameSuggestion& b) {
              if (a.Score != b.Score) return a.Score < b.Score;
              return TieKey(a) < TieKey(b);
            });
  if (suggestions.size() > count) suggestions.resize(count);
  return suggestions;
}

}  // namespace

std::vector<FrameSuggestion> SuggestFrameSizes(const std::string& path,
                                               std::optional<SampleType> type,
                                               std::optional<ByteOrder> order, std::uint64_t skip,
                                               std::size_t count) {
  return Suggest(path, type, order, std::nullopt, skip, count);
}

std::vector<FrameSuggestion> SuggestSampleTypes(const std::string& path, FrameSize frame,
                                                std::optional<ByteOrder> order,
                                                std::uint64_t skip, std::size_t count) {
  return Suggest(path, std::nullopt, order, frame, skip, count);
}

std::optional<double> FindVoidMarker(const std::string& path, FrameSize frame,
                                     const RawFormat& format) {
  const std::span<const double> markers = UsualVoids(format.Type);
  if (markers.empty()) return std::nullopt;
  Reading r;
  r.type = format.Type;
  r.order = format.Order;
  r.samples = static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  r.reader = std::make_unique<RawSampleReader>(path, frame, format);
  if (r.reader->FileSize() < 0 || !r.reader->HasPositions() || r.samples == 0) return std::nullopt;
  ReadWindows(r);
  return MostFrequent(markers, r.values);
}

}  // namespace tarnelo
