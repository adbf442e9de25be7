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

#include "frame_size_file.h"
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

class IntGrid {
 public:
  std::int32_t* operator[](std::size_t line) { return Samples() + line * columns_; }
  const std::int32_t* operator[](std::size_t line) const { return Samples() + line * columns_; }
  std::size_t Lines() const { return lines_; }
  // All samples, line after line.
  std::int32_t* Samples() { return reinterpret_cast<std::int32_t*>(samples_.Data()); }
  const std::int32_t* Samples() const {
    return reinterpret_cast<const std::int32_t*>(samples_.Data());
  }

  // `lines` rows of `columns` zero samples; null when a size is negative or
  // the memory for them cannot be had.
  static std::unique_ptr<IntGrid> Allocate(std::int32_t columns, std::int32_t lines) noexcept;

 private:
  LargeMemory samples_;
  std::size_t lines_ = 0;
  std::size_t columns_ = 0;
};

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

}  // namespace tarnelo
