// The in-memory grid and its value range.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "conversion_state.h"

namespace tarnelo {
namespace {

// The column count is passed separately because it can't be read from an empty list of rows. Cells
// missing from a short row keep the grid's initial 0; a row must not be longer than columns, since
// the copy doesn't check.
std::unique_ptr<IntGrid> GridOf(const std::vector<std::vector<std::int32_t>>& rows,
                                std::int32_t columns) {
  auto grid = AllocIntGrid(columns, static_cast<std::int32_t>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) (*grid)[i][j] = rows[i][j];
  }
  return grid;
}

TEST(Grid, RowsAreSeparateAndZeroFilled) {
  auto grid = AllocIntGrid(3, 2);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Lines(), 2u);
  // Both rows hold the same zeros, so this compares where the rows are, not their contents.
  EXPECT_NE((*grid)[0], (*grid)[1]);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ((*grid)[i][j], 0);
  // Freeing also empties the caller's pointer, which the next check relies on.
  FreeIntGrid(grid);
  EXPECT_FALSE(grid);
}

TEST(Grid, EmptyShapesAreValidAndImpossibleOnesFail) {
  EXPECT_TRUE(AllocIntGrid(5, 0));
  // A grid without columns still keeps its line count, so it differs from a failed allocation,
  // which gives an empty pointer.
  auto emptyRows = AllocIntGrid(0, 3);
  ASSERT_TRUE(emptyRows);
  EXPECT_EQ(emptyRows->Lines(), 3u);
  EXPECT_FALSE(AllocIntGrid(-1, 3));
  EXPECT_FALSE(AllocIntGrid(3, -1));
  // 2^61 + 2^30 - 1 samples of 8 bytes: a byte count that wrapped round past
  // 2^64 would be 8 GiB, which a machine may well hand out.
  EXPECT_FALSE(RealGrid::Allocate(1073741825, 2147483647));
}

TEST(ScanRealGrid, LeavesVoidsAndInfinitiesOutOfTheRangeAndCountsVoids) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::vector<double> samples;  // 2 lines
    std::optional<double> noData;
    std::optional<double> min, max;
    std::uint64_t voids;
  } cases[] = {
      {"plain", {1.5, -2.25, 0, 8848.86}, std::nullopt, -2.25, 8848.86, 0},
      {"NaN and the declared value", {nan, -9999, 3, 4}, -9999, 3, 4, 2},
      {"NaN is void with no value declared", {nan, -9999, 3, 4}, std::nullopt, -9999, 4, 1},
      {"infinities left out", {inf, -inf, 7, 7}, std::nullopt, 7, 7, 0},
      {"all voids", {nan, nan, 0, 0}, 0.0, std::nullopt, std::nullopt, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case lists its samples line by line for 2 lines, so the list length must be even: 4
    // samples make 2 columns.
    const auto columns = static_cast<std::int32_t>(c.samples.size() / 2);
    auto grid = RealGrid::Allocate(columns, 2);
    ASSERT_TRUE(grid);
    std::copy(c.samples.begin(), c.samples.end(), grid->Samples());
    // The scan takes lines before columns, the reverse of Allocate. With -9999 declared, {nan,
    // -9999, 3, 4} gives 2 voids and the range 3 to 4; with nothing declared, -9999 is an ordinary
    // sample and becomes the minimum.
    const SampleStatistics statistics = ScanRealGrid(*grid, 2, columns, c.noData);
    // Optionals are compared whole, so a grid of voids must give an empty minimum, not 0.
    EXPECT_EQ(statistics.Minimum, c.min);
    EXPECT_EQ(statistics.Maximum, c.max);
    EXPECT_EQ(statistics.NoData, c.voids);
  }
}

struct RangeCase {
  const char* name;
  std::vector<std::vector<std::int32_t>> rows;
  std::int32_t columns;
  std::int32_t min, max;
};

// The all-negative and very large cases fail if the search starts from 0 or another fixed bound
// instead of real samples: {-9, -3, -7, -4} must give a maximum of -3.
TEST(ScanValueRange, FindsTheTrueSmallestAndLargestSample) {
  const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  const RangeCase cases[] = {
      {"single negative", {{-5}}, 1, -5, -5},
      {"single positive", {{7}}, 1, 7, 7},
      {"all negative", {{-9, -3}, {-7, -4}}, 2, -9, -3},
      {"all above ten million", {{20000000, 30000000}}, 2, 20000000, 30000000},
      {"mixed over lines", {{12345, -50, 0}, {1, 2, 3}}, 3, -50, 12345},
      {"extremes", {{hi, 0}, {lo, 1}}, 2, lo, hi},
  };
  for (const auto& c : cases) {
    ConversionState state;
    // The state holds its counts apart from the grid, so they are set to the same shape before the
    // scan.
    state.LineCount = static_cast<std::int32_t>(c.rows.size());
    state.ColumnCount = c.columns;
    state.Grid = GridOf(c.rows, c.columns);
    const auto range = state.ScanValueRange();
    ASSERT_TRUE(range) << c.name;
    EXPECT_EQ(range->Minimum, c.min) << c.name;
    EXPECT_EQ(range->Maximum, c.max) << c.name;
  }
}

// No grid, no lines and no columns each give an empty result, so callers must test the range
// before reading it.
TEST(ScanValueRange, AnEmptyGridHasNoRange) {
  ConversionState state;
  EXPECT_FALSE(state.ScanValueRange()) << "no grid";
  state.LineCount = 0;
  state.ColumnCount = 4;
  state.Grid = AllocIntGrid(4, 0);
  EXPECT_FALSE(state.ScanValueRange()) << "0 lines";
  // Here the line count is positive and the grid exists, yet its rows hold no samples, so checking
  // the lines alone would not be enough.
  state.LineCount = 3;
  state.ColumnCount = 0;
  state.Grid = AllocIntGrid(0, 3);
  EXPECT_FALSE(state.ScanValueRange()) << "0 columns";
}

}  // namespace
}  // namespace tarnelo
