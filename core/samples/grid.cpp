/*
 * Loads raw sample files into one block of memory and scans grids for their value range. A load
 * goes through ReadGrid, which opens a RawSampleReader, takes a SampleGrid from Allocate and lets
 * the reader decode each piece straight into it. Callers can watch the pieces go by, for instance
 * to widen a range with IncludeInRange while the load runs. The scans walk a finished grid line by
 * line and leave its samples unchanged.
 */
#include "grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#include "number_text.h"

namespace tarnelo {

// Builds the whole grid before handing it out, so a caller gets either a complete grid or null.
// The try block is needed because make_unique can throw, which would end the program in a noexcept
// function.
template <typename Sample>
std::unique_ptr<SampleGrid<Sample>> SampleGrid<Sample>::Allocate(std::int32_t columns,
                                                                 std::int32_t lines) noexcept {
  if (columns < 0 || lines < 0) return nullptr;
  try {
    auto grid = std::make_unique<SampleGrid>();
    const auto rowSamples = static_cast<std::size_t>(columns);
    // Below (2^31 - 1)^2 samples, but 8 bytes each can pass 2^64: a size
    // past what memory can hold is refused before it wraps round.
    const std::uint64_t samples = static_cast<std::uint64_t>(lines) * rowSamples;
    if (samples > std::numeric_limits<std::size_t>::max() / sizeof(Sample)) return nullptr;
    const std::uint64_t bytes = samples * sizeof(Sample);
    // A frame with no samples asks for no mapping but still records its lines and columns.
    if (bytes > 0) {
      grid->samples_ = LargeMemory(static_cast<std::size_t>(bytes));
      if (!grid->samples_) return nullptr;
    }
    grid->lines_ = static_cast<std::size_t>(lines);
    grid->columns_ = rowSamples;
    return grid;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Allocate is defined in this source file, so other files can link to it just for the sample types
// instantiated here.
template class SampleGrid<std::int32_t>;
template class SampleGrid<double>;

void IncludeInRange(std::optional<ValueRange>& range, const std::int32_t* samples,
                    std::size_t count) {
  // Starting from the first sample is why `count` must not be 0. A range of 3 to 9 that takes in
  // the samples 1 and 5 becomes 1 to 9.
  if (!range) range = ValueRange{samples[0], samples[0]};
  // Values, not positions, so the loop vectorises.
  std::int32_t low = range->Minimum;
  std::int32_t high = range->Maximum;
  for (std::size_t i = 0; i < count; ++i) {
    low = std::min(low, samples[i]);
    high = std::max(high, samples[i]);
  }
  range = ValueRange{low, high};
}

std::optional<ValueRange> ScanValueRange(const IntGrid& grid, std::int32_t lines,
                                         std::int32_t columns) {
  if (lines <= 0 || columns <= 0) return std::nullopt;
  std::optional<ValueRange> range;
  for (std::int32_t i = 0; i < lines; ++i) {
    IncludeInRange(range, grid[i], static_cast<std::size_t>(columns));
  }
  return range;
}

GridStatistics ScanGrid(const IntGrid& grid, std::int32_t lines, std::int32_t columns,
                        std::int32_t noData) {
  GridStatistics statistics;
  if (lines <= 0 || columns <= 0) return statistics;
  // The bounds start crossed over, so the first counted sample sets both. If every sample is void
  // they stay crossed, and `counted` keeps them out of the result.
  std::int32_t low = std::numeric_limits<std::int32_t>::max();
  std::int32_t high = std::numeric_limits<std::int32_t>::min();
  std::uint64_t counted = 0;
  for (std::int32_t i = 0; i < lines; ++i) {
    const std::int32_t* line = grid[static_cast<std::size_t>(i)];
    for (std::int32_t j = 0; j < columns; ++j) {
      const std::int32_t v = line[j];
      if (v == noData) {
        ++statistics.Voids;
        continue;
      }
      low = std::min(low, v);
      high = std::max(high, v);
      ++counted;
    }
  }
  if (counted > 0) statistics.Range = ValueRange{low, high};
  return statistics;
}

SampleStatistics ScanRealGrid(const RealGrid& grid, std::int32_t lines, std::int32_t columns,
                              std::optional<double> noData) {
  SampleStatistics statistics;
  if (lines <= 0 || columns <= 0) return statistics;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  std::uint64_t counted = 0;
  for (std::int32_t i = 0; i < lines; ++i) {
    const double* line = grid[static_cast<std::size_t>(i)];
    for (std::int32_t j = 0; j < columns; ++j) {
      const double v = line[j];
      // NaN needs its own test because it compares unequal to everything, itself included.
      if (std::isnan(v) || (noData && v == *noData)) {
        ++statistics.NoData;
        continue;
      }
      // Reached after the void test, so an infinite `noData` value still counts its samples as
      // voids.
      if (std::isinf(v)) continue;
      low = std::min(low, v);
      high = std::max(high, v);
      ++counted;
    }
  }
  if (counted > 0) {
    statistics.Minimum = low;
    statistics.Maximum = high;
  }
  return statistics;
}

namespace {

template <typename Sample>
std::unique_ptr<SampleGrid<Sample>> ReadGrid(
    const std::string& path, FrameSize frame, RawFormat format,
    const std::function<void(std::uint64_t, std::size_t, const Sample*)>& onPiece) {
  // Comes before the allocation, so a negative frame or a file known to be too short is reported
  // without memory being taken for it.
  RawSampleReader reader(path, frame, format);
  auto grid = SampleGrid<Sample>::Allocate(frame.Columns, frame.Lines);
  if (!grid) {
    throw ConversionError("not enough memory for " + IntToStr(frame.Lines) + " x " +
                          IntToStr(frame.Columns) + " samples");
  }
  // The lines lie one after the other, so the file is read in large pieces
  // whatever the shape of the frame.
  const std::uint64_t total =
      static_cast<std::uint64_t>(frame.Lines) * static_cast<std::uint64_t>(frame.Columns);
  constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;
  // Pieces go strictly upwards and leave no hole, as a stream read in order needs. 3,000,000
  // samples are read as 1,048,576, again 1,048,576 and then 902,848.
  for (std::uint64_t first = 0; first < total; first += kPiece) {
    const auto count = static_cast<std::size_t>(std::min(kPiece, total - first));
    const Sample* piece = grid->Samples() + first;
    reader.Read(first, count, grid->Samples() + first);
    if constexpr (std::is_floating_point_v<Sample>) {
      // Refused now, as the writer would refuse it, before the user answers
      // any dialog about the grid.
      const Sample* infinite =
          std::find_if(piece, piece + count, [](Sample v) { return std::isinf(v); });
      if (infinite != piece + count) {
        throw InfiniteSample(path, first + static_cast<std::uint64_t>(infinite - piece),
                             frame.Columns);
      }
    }
    // Called after the check above, so a piece with an infinite sample is not passed on.
    if (onPiece) onPiece(first, count, piece);
  }
  return grid;
}

}  // namespace

std::unique_ptr<IntGrid> ReadRawGrid(const std::string& path, FrameSize frame, RawFormat format,
                                     const LoadedSamples& onPiece) {
  // Tested before the file is opened. An unsigned sample of 3,000,000,000, for example, has no
  // place in a signed 32-bit grid.
  if (!FitsInt32(format.Type)) {
    throw ConversionError("raw file " + DescribeFile(path) + " holds samples of type " +
                          SampleTypeName(format.Type) +
                          ", which do not fit in the grid of signed 32-bit samples");
  }
  return ReadGrid<std::int32_t>(path, frame, format, onPiece);
}

std::unique_ptr<RealGrid> ReadRealRawGrid(const std::string& path, FrameSize frame,
                                          RawFormat format, const LoadedRealSamples& onPiece) {
  return ReadGrid<double>(path, frame, format, onPiece);
}

}  // namespace tarnelo
