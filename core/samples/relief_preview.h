// A reduced copy of a grid, kept while the grid is read, and its picture as a
// shaded relief. A wrong frame size shears the picture and a wrong sample
// width turns it to noise, so the user sees either before anything is
// written. The copy is small and separate from the grid, so the picture
// outlives the grid's release at the end of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "grid.h"

namespace tarnelo {

class ReliefPreview {
 public:
  // Enough for a picture filling the main window, and sharp enough
  // for a shear or noise when it is enlarged; what the copy costs a load is
  // measured by bench/load_bench.
  static constexpr std::int32_t kLongestSide = 512;

  ReliefPreview() = default;
  // Keeps every Step()-th sample of every Step()-th line of a grid of
  // `frame`, the step chosen so that no side exceeds `longestSide`. Points,
  // not averages: averaging would smooth away the noise of a wrong width.
  explicit ReliefPreview(FrameSize frame, std::int32_t longestSide = kLongestSide);

  // Keeps what it wants of grid samples first .. first + count - 1 (lines one
  // after the other), given in any pieces in any order.
  void Take(std::uint64_t first, std::size_t count, const std::int32_t* samples);
  void Take(std::uint64_t first, std::size_t count, const double* samples);

  bool Empty() const { return kept_.empty(); }
  std::int32_t Lines() const { return lines_; }
  std::int32_t Columns() const { return columns_; }
  std::int32_t Step() const { return step_; }
  const double* operator[](std::int32_t line) const {
    return kept_.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_);
  }

 private:
  FrameSize frame_;
  std::int32_t step_ = 1;
  std::int32_t lines_ = 0;
  std::int32_t columns_ = 0;
  // Doubles hold every sample of every type exactly.
  std::vector<double> kept_;

  template <typename Sample>
  void TakeSamples(std::uint64_t first, std::size_t count, const Sample* samples);
};

// Pixels row after row, each 0xAARRGGBB: 0xFF opaque, 0 transparent.
struct ReliefPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// The heights the colours span.
struct ReliefRange {
  double Minimum;
  double Maximum;
};

// One pixel per kept sample: coloured from `range.Minimum` (green lowland)
// to `range.Maximum` (white peaks), shaded as lit from the north-west. Void
// samples (NaN, and those equal to `noData`) are transparent, and the
// slopes beside them are drawn as if they were level with their neighbour.
ReliefPicture DrawRelief(const ReliefPreview& preview, ReliefRange range,
                         std::optional<double> noData = std::nullopt);
inline ReliefPicture DrawRelief(const ReliefPreview& preview, ValueRange range) {
  return DrawRelief(preview, ReliefRange{static_cast<double>(range.Minimum),
                                         static_cast<double>(range.Maximum)});
}

}  // namespace tarnelo
