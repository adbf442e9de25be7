// The raster held in memory: rows of signed 32-bit samples, zero-filled. The
// rows lie one after the other in one large zeroed mapping, a row found by
// arithmetic rather than kept in an allocation of its own, so that the grid
// fills huge pages (see large_memory.h) and a frame without samples costs
// nothing however many lines it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "large_memory.h"
#include "raw_samples.h"

namespace tarnelo {

struct ValueRange {
  std::int32_t Minimum;
  std::int32_t Maximum;
};

// Widens `range` (or starts it) to take in `count` > 0 samples.
void IncludeInRange(std::optional<ValueRange>& range, const std::int32_t* samples,
                    std::size_t count);

// Rows of samples: signed 32-bit integers (IntGrid, the design's grid, for
// every integer type that fits) or doubles (RealGrid, for floats and
// unsigned 32-bit samples).
template <typename Sample>
class SampleGrid {
 public:
  Sample* operator[](std::size_t line) { return Samples() + line * columns_; }
  const Sample* operator[](std::size_t line) const { return Samples() + line * columns_; }
  std::size_t Lines() const { return lines_; }
  // All samples, line after line.
  Sample* Samples() { return reinterpret_cast<Sample*>(samples_.Data()); }
  const Sample* Samples() const { return reinterpret_cast<const Sample*>(samples_.Data()); }

  // `lines` rows of `columns` zero samples; null when a size is negative or
  // the memory for them cannot be had.
  static std::unique_ptr<SampleGrid> Allocate(std::int32_t columns, std::int32_t lines) noexcept;

 private:
  LargeMemory samples_;
  std::size_t lines_ = 0;
  std::size_t columns_ = 0;
};

using IntGrid = SampleGrid<std::int32_t>;
using RealGrid = SampleGrid<double>;

// Samples per row first, number of rows second.
inline std::unique_ptr<IntGrid> AllocIntGrid(std::int32_t columns, std::int32_t lines) noexcept {
  return IntGrid::Allocate(columns, lines);
}
// The grid owns its samples; releasing is resetting the owner.
inline void FreeIntGrid(std::unique_ptr<IntGrid>& grid) noexcept { grid.reset(); }

// Smallest and largest sample of the first `lines` rows of `columns` samples;
// nothing for a grid without samples.
std::optional<ValueRange> ScanValueRange(const IntGrid& grid, std::int32_t lines,
                                         std::int32_t columns);

// The same, leaving out the samples equal to `noData`, which it counts.
struct GridStatistics {
  std::optional<ValueRange> Range;
  std::uint64_t Voids = 0;
};
GridStatistics ScanGrid(const IntGrid& grid, std::int32_t lines, std::int32_t columns,
                        std::int32_t noData);

// The whole raw file (a band of it, in the format given) as a grid of the
// frame's size; its samples are decoded straight into the rows, so nothing
// but the grid grows with the frame. Samples of a type that does not
// FitsInt32() are refused naming the file and the type, and a grid that does
// not fit in memory is an error naming its size.
// `onPiece`, when given, sees each piece of samples as soon as it is read,
// while it is still in the cache (samples first .. first + count - 1).
using LoadedSamples =
    std::function<void(std::uint64_t first, std::size_t count, const std::int32_t* samples)>;
std::unique_ptr<IntGrid> ReadRawGrid(const std::string& path, FrameSize frame, RawFormat format,
                                     const LoadedSamples& onPiece = {});

// Statistics of a grid of real samples: NaN samples and those equal to
// `noData` are voids; infinite samples, which no grid can show (the writer
// refuses them), are left out of the range.
SampleStatistics ScanRealGrid(const RealGrid& grid, std::int32_t lines, std::int32_t columns,
                              std::optional<double> noData);

// The same as ReadRawGrid for samples of any type, decoded to doubles; a
// file holding an infinite sample is refused naming where it lies.
using LoadedRealSamples =
    std::function<void(std::uint64_t first, std::size_t count, const double* samples)>;
std::unique_ptr<RealGrid> ReadRealRawGrid(const std::string& path, FrameSize frame,
                                          RawFormat format,
                                          const LoadedRealSamples& onPiece = {});

}  // namespace tarnelo
