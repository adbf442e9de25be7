// The raster held in memory: a table of separately allocated, zero-filled
// rows, so no single allocation is larger than one line or the row table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace tarnelo {

template <typename Sample>
class RowGrid {
 public:
  Sample* operator[](std::size_t line) { return rows_[line].get(); }
  const Sample* operator[](std::size_t line) const { return rows_[line].get(); }
  std::size_t Lines() const { return rows_.size(); }

  // Null when the table or any row cannot be allocated, or a size is negative;
  // a partly built grid is never returned.
  static std::unique_ptr<RowGrid> Allocate(std::int32_t columns, std::int32_t lines) noexcept {
    if (columns < 0 || lines < 0) return nullptr;
    try {
      auto grid = std::make_unique<RowGrid>();
      grid->rows_.resize(static_cast<std::size_t>(lines));
      for (auto& row : grid->rows_) {
        row.reset(new (std::nothrow) Sample[static_cast<std::size_t>(columns)]());
        if (!row) return nullptr;
      }
      return grid;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

 private:
  std::vector<std::unique_ptr<Sample[]>> rows_;
};

using IntGrid = RowGrid<std::int32_t>;
using WordSampleGrid = RowGrid<std::uint16_t>;

inline std::unique_ptr<IntGrid> AllocIntGrid(std::int32_t columns, std::int32_t lines) noexcept {
  return IntGrid::Allocate(columns, lines);
}
inline std::unique_ptr<WordSampleGrid> AllocWordGrid(std::int32_t columns,
                                                     std::int32_t lines) noexcept {
  return WordSampleGrid::Allocate(columns, lines);
}
// The grids own their rows; releasing is resetting the owner.
inline void FreeWordGrid(std::unique_ptr<WordSampleGrid>& grid) noexcept { grid.reset(); }
inline void FreeIntGrid(std::unique_ptr<IntGrid>& grid) noexcept { grid.reset(); }

struct ValueRange {
  std::int32_t Minimum;
  std::int32_t Maximum;
};

// Smallest and largest sample of the first `lines` rows of `columns` samples;
// nothing for a grid without samples.
std::optional<ValueRange> ScanValueRange(const IntGrid& grid, std::int32_t lines,
                                         std::int32_t columns);

}  // namespace tarnelo
