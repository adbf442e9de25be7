// The reduced copy taken while a grid loads, and the shaded relief drawn from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

#include "conversion_state.h"
#include "relief_preview.h"
#include "support/sample_bytes.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

struct StepCase {
  const char* name;
  FrameSize frame;
  std::int32_t longestSide;
  std::int32_t step, lines, columns;
};

class PreviewShape : public ::testing::TestWithParam<StepCase> {};

// Sample (line, column) of the grid is line * 1000 + column, so every kept
// value says where it came from.
TEST_P(PreviewShape, KeepsEveryStepthSampleOfEveryStepthLineWhateverThePieces) {
  const StepCase& c = GetParam();
  std::vector<std::int32_t> grid(static_cast<std::size_t>(c.frame.Lines) *
                                 static_cast<std::size_t>(c.frame.Columns));
  for (std::int32_t l = 0; l < c.frame.Lines; ++l)
    for (std::int32_t k = 0; k < c.frame.Columns; ++k)
      grid[static_cast<std::size_t>(l * c.frame.Columns + k)] = l * 1000 + k;

  // Pieces of 1 sample, of a prime size that splits lines anywhere, and whole.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, grid.size()}) {
    ReliefPreview preview(c.frame, c.longestSide);
    ASSERT_EQ(preview.Step(), c.step) << piece;
    ASSERT_EQ(preview.Lines(), c.lines) << piece;
    ASSERT_EQ(preview.Columns(), c.columns) << piece;
    // Backwards, so the order of the pieces cannot matter.
    for (std::size_t end = grid.size(); end > 0;) {
      const std::size_t first = end > piece ? end - piece : 0;
      preview.Take(first, end - first, grid.data() + first);
      end = first;
    }
    for (std::int32_t l = 0; l < c.lines; ++l)
      for (std::int32_t k = 0; k < c.columns; ++k)
        ASSERT_EQ(preview[l][k], l * c.step * 1000 + k * c.step) << piece << " at " << l << "," << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PreviewShape,
    ::testing::Values(StepCase{"SmallerThanTheLimit", {3, 5}, 8, 1, 3, 5},
                      StepCase{"ExactlyTheLimit", {8, 4}, 8, 1, 8, 4},
                      StepCase{"OneOverTheLimit", {9, 4}, 8, 2, 5, 2},
                      StepCase{"WideFrame", {5, 25}, 8, 4, 2, 7},
                      StepCase{"SingleSample", {1, 1}, 8, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReliefPreview, AFrameWithoutSamplesKeepsNothing) {
  for (const FrameSize frame : {FrameSize{0, 5}, FrameSize{5, 0}, FrameSize{-1, 3}}) {
    ReliefPreview preview(frame);
    const std::int32_t sample = 1;
    preview.Take(0, 1, &sample);
    EXPECT_TRUE(preview.Empty());
    EXPECT_TRUE(DrawRelief(preview, ValueRange{0, 1}).Pixels.empty());
  }
}

// Mean difference of the brightness of vertically adjacent pixels.
double RowToRowVariation(const ReliefPicture& picture) {
  const auto brightness = [](std::uint32_t p) {
    return static_cast<double>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  };
  double sum = 0;
  std::size_t n = 0;
  for (std::int32_t y = 0; y + 1 < picture.Height; ++y)
    for (std::int32_t x = 0; x < picture.Width; ++x) {
      const auto at = static_cast<std::size_t>(y * picture.Width + x);
      sum += std::abs(brightness(picture.Pixels[at]) -
                      brightness(picture.Pixels[at + static_cast<std::size_t>(picture.Width)]));
      ++n;
    }
  return n ? sum / static_cast<double>(n) : 0;
}

// Ridges running north to south with a gentle slope to the south, written as
// a raw file of 60 lines of 80 columns.
class ReliefOfARawFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::int32_t> samples;
    for (int l = 0; l < 60; ++l)
      for (int k = 0; k < 80; ++k)
        samples.push_back(static_cast<std::int32_t>(5000 + 2000 * std::sin(k / 3.0) + 10 * l));
    std::ofstream(dir.File("dem_m4.raw"), std::ios::binary) << testing::Int32s(samples);
  }

  ReliefPicture Load(FrameSize frame) {
    ConversionState state;
    state.InputPath = dir.File("dem_m4.raw");
    state.LineCount = frame.Lines;
    state.ColumnCount = frame.Columns;
    state.LoadRawGrid(SampleType::Int32);
    const auto range = state.ScanValueRange();
    state.FreeGrid();  // the picture is drawn after the run released the grid
    EXPECT_TRUE(range);
    return DrawRelief(state.Preview, *range);
  }

  testing::TempDir dir;
};

TEST_F(ReliefOfARawFile, TheLoadKeepsACopyThatOutlivesTheGrid) {
  const ReliefPicture picture = Load({60, 80});
  ASSERT_EQ(picture.Width, 80);
  ASSERT_EQ(picture.Height, 60);
  // The ridges: pixels along a line differ; lit from the west, a slope rising
  // to the east is brighter than one falling.
  EXPECT_NE(picture.Pixels[1], picture.Pixels[10]);
}

TEST_F(ReliefOfARawFile, AShearedFrameVariesFarMoreFromRowToRow) {
  const double right = RowToRowVariation(Load({60, 80}));
  const double sheared = RowToRowVariation(Load({61, 78}));
  EXPECT_GT(sheared, 10 * right + 20) << "right " << right << ", sheared " << sheared;
}

TEST(DrawRelief, PixelsFollowTheDataAndTheRange) {
  FrameSize frame{4, 4};
  std::vector<std::int32_t> flat(16, 100);
  ReliefPreview low(frame), high(frame), bump(frame);
  low.Take(0, flat.size(), flat.data());
  std::vector<std::int32_t> top(16, 900);
  high.Take(0, top.size(), top.data());
  std::vector<std::int32_t> withBump = flat;
  withBump[5] = 900;
  bump.Take(0, withBump.size(), withBump.data());

  const ValueRange range{100, 900};
  const ReliefPicture lowland = DrawRelief(low, range);
  const ReliefPicture peak = DrawRelief(high, range);
  // Flat ground at the minimum is green, at the maximum near white.
  const std::uint32_t l = lowland.Pixels[0], p = peak.Pixels[0];
  EXPECT_GT((l >> 8) & 0xFF, (l >> 16) & 0xFF) << std::hex << l;
  EXPECT_GT(p & 0xFF, 200u) << std::hex << p;
  EXPECT_EQ(lowland.Pixels, std::vector<std::uint32_t>(16, l)) << "flat ground is evenly lit";
  // A bump changes its own pixel and its neighbours: the slope facing the
  // light (north-west) brighter than the one facing away.
  const ReliefPicture bumped = DrawRelief(bump, range);
  const auto brightness = [](std::uint32_t px) { return ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF); };
  EXPECT_NE(bumped.Pixels[5], l);
  EXPECT_GT(brightness(bumped.Pixels[4]), brightness(l)) << "west of the bump: faces the light";
  EXPECT_LT(brightness(bumped.Pixels[6]), brightness(l)) << "east of the bump: faces away";
  // A range of one value draws without dividing by zero.
  EXPECT_EQ(DrawRelief(low, ValueRange{100, 100}).Pixels.size(), 16u);
}

// Voids (NaN, and the declared no-data value) show the window through, and
// do not make cliffs: the ground around them is lit as flat ground is.
TEST(DrawRelief, VoidsAreTransparentAndLeaveTheirNeighboursLevel) {
  const FrameSize frame{4, 4};
  std::vector<double> ground(16, 100.0);
  ReliefPreview flat(frame);
  flat.Take(0, ground.size(), ground.data());
  const std::uint32_t level = DrawRelief(flat, ReliefRange{100, 900}).Pixels[0];

  ground[5] = std::numeric_limits<double>::quiet_NaN();
  ground[10] = -9999;
  ReliefPreview holed(frame);
  holed.Take(0, ground.size(), ground.data());
  const ReliefPicture picture = DrawRelief(holed, ReliefRange{100, 900}, -9999.0);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(picture.Pixels[i], i == 5 || i == 10 ? 0u : level) << "pixel " << i;
  }
  // Undeclared, -9999 is ground: a pit, opaque, and its rim is shaded.
  const ReliefPicture pit = DrawRelief(holed, ReliefRange{-9999, 900});
  EXPECT_EQ(pit.Pixels[10] >> 24, 0xFFu);
  EXPECT_NE(pit.Pixels[9], DrawRelief(flat, ReliefRange{-9999, 900}).Pixels[9]);
}

}  // namespace
}  // namespace tarnelo
