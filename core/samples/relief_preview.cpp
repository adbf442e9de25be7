/*
 * Thins a grid to a coarse copy as its samples pass by, then turns that copy into coloured, shaded
 * pixels. The constructor fixes the step and the size of the copy; both Take overloads run into
 * one template, which stores the samples whose line and column are multiples of the step.
 * DrawRelief reads the copy, taking colour from a sample's height and brightness from the slope
 * between its neighbours. Kept samples not yet delivered read as 0, so the picture is meaningful
 * once the whole grid has been taken.
 */
#include "relief_preview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnelo {

ReliefPreview::ReliefPreview(FrameSize frame, std::int32_t longestSide) : frame_(frame) {
  // Leaves `kept_` empty, which TakeSamples and DrawRelief both test for before they divide or
  // index.
  if (frame.Lines <= 0 || frame.Columns <= 0 || longestSide <= 0) return;
  const std::int32_t longest = std::max(frame.Lines, frame.Columns);
  // Division rounded up, without a sum that could overflow: a longest side of 1025 for 512 gives
  // step 3.
  step_ = longest / longestSide + (longest % longestSide != 0 ? 1 : 0);
  lines_ = (frame.Lines - 1) / step_ + 1;
  columns_ = (frame.Columns - 1) / step_ + 1;
  kept_.assign(static_cast<std::size_t>(lines_) * static_cast<std::size_t>(columns_), 0);
}

void ReliefPreview::Take(std::uint64_t first, std::size_t count, const std::int32_t* samples) {
  TakeSamples(first, count, samples);
}

void ReliefPreview::Take(std::uint64_t first, std::size_t count, const double* samples) {
  TakeSamples(first, count, samples);
}

template <typename Sample>
void ReliefPreview::TakeSamples(std::uint64_t first, std::size_t count, const Sample* samples) {
  // A count of 0 would also make `last` fall before `first`, or wrap round when `first` is 0.
  if (kept_.empty() || count == 0) return;
  const auto columns = static_cast<std::uint64_t>(frame_.Columns);
  const auto step = static_cast<std::uint64_t>(step_);
  const std::uint64_t last = first + count - 1;
  // Only the kept lines are visited, so the cost is per line, not per sample.
  std::uint64_t line = first / columns;
  if (line % step != 0) line += step - line % step;
  for (; line <= last / columns && line < static_cast<std::uint64_t>(frame_.Lines); line += step) {
    const std::uint64_t lineStart = line * columns;
    const std::uint64_t from = std::max(first, lineStart) - lineStart;
    const std::uint64_t to = std::min(last, lineStart + columns - 1) - lineStart;
    std::uint64_t column = (from + step - 1) / step * step;
    double* out = kept_.data() + (line / step) * static_cast<std::uint64_t>(columns_);
    for (; column <= to; column += step) {
      out[column / step] = samples[lineStart + column - first];
    }
  }
}

namespace {

struct Colour {
  double Red, Green, Blue;
};

// Heights from low to high: lowland green, yellowish plain, brown hills,
// grey rock, snow.
Colour Ramp(double height) {
  struct Stop {
    double At;
    Colour Is;
  };
  static constexpr std::array<Stop, 5> kStops{{{0.0, {40, 120, 50}},
                                               {0.3, {175, 195, 95}},
                                               {0.55, {185, 145, 85}},
                                               {0.8, {150, 125, 110}},
                                               {1.0, {250, 250, 250}}}};
  height = std::clamp(height, 0.0, 1.0);
  for (std::size_t i = 1; i < kStops.size(); ++i) {
    if (height <= kStops[i].At) {
      const Stop& a = kStops[i - 1];
      const Stop& b = kStops[i];
      // Height 0.425 lies halfway from 0.3 to 0.55, so t = 0.5 and the colour is (180, 170, 90).
      // The stops must rise strictly, or this divides by zero.
      const double t = (height - a.At) / (b.At - a.At);
      return {a.Is.Red + t * (b.Is.Red - a.Is.Red), a.Is.Green + t * (b.Is.Green - a.Is.Green),
              a.Is.Blue + t * (b.Is.Blue - a.Is.Blue)};
    }
  }
  return kStops.back().Is;
}

// Light can reach 1.15, so a channel of 250 would come to 288; the clamp keeps it from spilling
// into the next channel's bits.
std::uint32_t Pixel(const Colour& c, double light) {
  const auto channel = [light](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v * light), 0L, 255L));
  };
  return 0xFF000000u | channel(c.Red) << 16 | channel(c.Green) << 8 | channel(c.Blue);
}

}  // namespace

ReliefPicture DrawRelief(const ReliefPreview& preview, ReliefRange range,
                         std::optional<double> noData) {
  ReliefPicture picture;
  if (preview.Empty()) return picture;
  picture.Width = preview.Columns();
  picture.Height = preview.Lines();
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                        static_cast<std::size_t>(picture.Height));
  const double low = range.Minimum;
  // The floor of 1 avoids dividing by zero on a flat grid; heights spanning only 0.5 then use the
  // lower half of the colours.
  const double span = std::max(1.0, range.Maximum - low);
  // Relief of the whole range across a quarter of the picture: hills show
  // without flattening plains, and noise shows as harsh speckle.
  const double exaggeration = std::max(picture.Width, picture.Height) / 4.0;
  // Light from the north-west (x to the right, y down), 45 degrees high.
  const double lightX = -0.5, lightY = -0.5, lightZ = std::sqrt(0.5);
  const auto isVoid = [&](double sample) {
    return std::isnan(sample) || (noData && sample == *noData);
  };
  // A void neighbour, or one past the edge, counts as level with the centre.
  const auto height = [&](std::int32_t line, std::int32_t column, double centre) {
    line = std::clamp(line, 0, picture.Height - 1);
    column = std::clamp(column, 0, picture.Width - 1);
    const double sample = preview[line][column];
    return isVoid(sample) ? centre : (sample - low) / span;
  };
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    for (std::int32_t x = 0; x < picture.Width; ++x) {
      std::uint32_t& pixel =
          picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                         static_cast<std::size_t>(x)];
      if (isVoid(preview[y][x])) {
        pixel = 0;
        continue;
      }
      const double centre = (preview[y][x] - low) / span;
      // Half the difference across two pixels. Beside a void or an edge one side equals the
      // centre, which halves the slope there.
      const double dx = (height(y, x + 1, centre) - height(y, x - 1, centre)) * 0.5 * exaggeration;
      const double dy = (height(y + 1, x, centre) - height(y - 1, x, centre)) * 0.5 * exaggeration;
      // Cosine of the angle between the surface normal (-dx, -dy, 1) and the light, itself of
      // length 1. Level ground gives 0.707, hence a light of about 0.9.
      const double lit =
          (-dx * lightX - dy * lightY + lightZ) / std::sqrt(dx * dx + dy * dy + 1.0);
      // Slopes facing away from the light keep 0.3, so their colour still shows.
      const double light = 0.3 + 0.85 * std::max(0.0, lit);
      pixel = Pixel(Ramp(centre), light);
    }
  }
  return picture;
}

}  // namespace tarnelo
