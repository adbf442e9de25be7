#include "conversion_state.h"

#include <algorithm>

#include "errors.h"
#include "number_text.h"

namespace tarnelo {

std::optional<ValueRange> ScanValueRange(const IntGrid& grid, std::int32_t lines,
                                         std::int32_t columns) {
  if (lines <= 0 || columns <= 0) return std::nullopt;
  ValueRange range{grid[0][0], grid[0][0]};
  for (std::int32_t i = 0; i < lines; ++i) {
    const auto [low, high] = std::minmax_element(grid[i], grid[i] + columns);
    range.Minimum = std::min(range.Minimum, *low);
    range.Maximum = std::max(range.Maximum, *high);
  }
  return range;
}

std::optional<ValueRange> ConversionState::ScanValueRange() const {
  if (!Grid) return std::nullopt;
  return tarnelo::ScanValueRange(*Grid, LineCount, ColumnCount);
}

void CheckFrameSize(std::int32_t lines, std::int32_t columns, const std::string& source) {
  if (lines >= 0 && columns >= 0) return;
  throw ConversionError("negative frame size in " + source + ": " + IntToStr(lines) +
                        " lines and " + IntToStr(columns) +
                        " columns; both counts must be 0 or more");
}

}  // namespace tarnelo
