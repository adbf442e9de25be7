// The georeference calculations, with the numbers users see in the dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "errors.h"
#include "georeference.h"
#include "number_text.h"

namespace tarnelo {
namespace {

// Corners go in by axis, minimum before maximum, and are stored unchecked, so callers can build
// reversed or NaN extents. The centre fields are not set here.
GeoreferenceRecord Extent(double xMin, double xMax, double yMin, double yMax, double pixel = 0) {
  GeoreferenceRecord r;
  r.PixelSize = pixel;
  r.XMin = xMin;
  r.XMax = xMax;
  r.YMin = yMin;
  r.YMax = yMax;
  return r;
}

TEST(AxisPixelSizes, FromTheExtentAndTheFrame) {
  auto sizes = AxisPixelSizes(Extent(500000, 530000, 2000000, 2030000), 1000, 1000);
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->X, 30);
  EXPECT_EQ(sizes->Y, 30);
  // The counts are lines, then columns: X divides 30000 by the 7 columns, while Y would still
  // divide by the 1000 lines.
  sizes = AxisPixelSizes(Extent(500000, 530000, 2000000, 2030000), 1000, 7);
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->X, 30000.0 / 7);
  // As text the quotient is rounded to 15 significant digits, so this string is shorter than the
  // double compared above.
  EXPECT_EQ(FloatToStr(sizes->X), "4285.71428571429");
}

TEST(AxisPixelSizes, NothingUnlessBothExtentsArePositive) {
  const GeoreferenceRecord records[] = {
      Extent(0, 0, 0, 0),
      Extent(500000, 500000, 2000000, 2030000),
      Extent(500000, 530000, 2000000, 2000000),
      Extent(530000, 500000, 2000000, 2030000),
      Extent(NAN, 530000, 2000000, 2030000),
      Extent(500000, 530000, 2000000, NAN),
  };
  // Both counts are 0, so an empty result rather than a ZeroDivideError shows that the extents are
  // tested before any division.
  for (const auto& r : records) EXPECT_FALSE(AxisPixelSizes(r, 0, 0)) << r.XMin << " " << r.YMax;
}

TEST(AxisPixelSizes, AZeroCountIsADivisionByZeroXFirst) {
  const auto r = Extent(500000, 530000, 2000000, 2030000);
  try {
    AxisPixelSizes(r, 0, 0);
    FAIL() << "no error";
  } catch (const ZeroDivideError& e) {
    EXPECT_FALSE(e.XSize) << "X fails first, so there is no size at all";
    EXPECT_NE(std::string(e.what()).find("division by zero"), std::string::npos);
  }
  // With 1000 columns the X division gives 30000 / 1000 = 30 before the 0 lines stop Y, and the
  // exception carries that finished size.
  try {
    AxisPixelSizes(r, 0, 1000);
    FAIL() << "no error";
  } catch (const ZeroDivideError& e) {
    ASSERT_TRUE(e.XSize) << "only Y fails: the X size was computed";
    EXPECT_EQ(*e.XSize, 30);
  }
}

TEST(ExtentFromLowerLeft, SetsTheUpperRightCornerOnly) {
  // The 1 and 2 are placeholders for the old upper right corner. The new one is 500000 + 1000 * 30
  // = 530000 and 2000000 + 800 * 30 = 2024000.
  auto r = Extent(500000, 1, 2000000, 2, 30);
  ExtentFromLowerLeft(r, 800, 1000);
  EXPECT_EQ(r.XMax, 530000);
  EXPECT_EQ(r.YMax, 2024000);
  EXPECT_EQ(r.XMin, 500000);
  EXPECT_EQ(r.YMin, 2000000);
  const auto once = r;
  // A second call gives the same corner because the result depends on the lower left corner, not
  // on the previous XMax and YMax.
  ExtentFromLowerLeft(r, 800, 1000);
  EXPECT_EQ(r.XMax, once.XMax);
  EXPECT_EQ(r.YMax, once.YMax);
}

struct RecentreCase {
  const char* name;
  GeoreferenceRecord in;
  std::int32_t lines, columns;
  double centerX, xMin, xMax, centerY, yMin, yMax;
};

// The centre is the midpoint of the old extent, and half the frame goes to each side. For 1000
// columns of 30 that is 520000 - 15000 = 505000 and 520000 + 15000 = 535000; with 999 columns the
// half width is 14985.
TEST(RecentreExtent, BuildsTheFrameAroundTheCentre) {
  const RecentreCase cases[] = {
      {"even counts", Extent(500000, 540000, 2000000, 2030000, 30), 800, 1000, 520000, 505000,
       535000, 2015000, 2003000, 2027000},
      {"odd columns fall on half pixels", Extent(500000, 540000, 2000000, 2030000, 30), 800, 999,
       520000, 505015, 534985, 2015000, 2003000, 2027000},
      {"pixel size 0 collapses the extent", Extent(500000, 540000, 2000000, 2030000, 0), 800,
       1000, 520000, 520000, 520000, 2015000, 2015000, 2015000},
      {"a reversed extent is turned round", Extent(540000, 500000, 2000000, 2030000, 30), 800,
       1000, 520000, 505000, 535000, 2015000, 2003000, 2027000},
  };
  for (const auto& c : cases) {
    auto r = c.in;
    RecentreExtent(r, c.lines, c.columns);
    EXPECT_EQ(r.CenterX, c.centerX) << c.name;
    EXPECT_EQ(r.XMin, c.xMin) << c.name;
    EXPECT_EQ(r.XMax, c.xMax) << c.name;
    EXPECT_EQ(r.CenterY, c.centerY) << c.name;
    EXPECT_EQ(r.YMin, c.yMin) << c.name;
    EXPECT_EQ(r.YMax, c.yMax) << c.name;
    EXPECT_EQ(r.PixelSize, c.in.PixelSize) << c.name;
    // The new corners lie symmetrically about the centre, so a second call finds the same midpoint
    // and rebuilds the same frame.
    const auto once = r;
    RecentreExtent(r, c.lines, c.columns);
    EXPECT_EQ(r.XMin, once.XMin) << c.name << ": applying it twice changes nothing";
    EXPECT_EQ(r.YMax, once.YMax) << c.name;
  }
}

TEST(RecentreExtent, CarriesPartialResultsInExtendedPrecision) {
  // For these corners, rounding (XMax - XMin) * 0.5 to a double before adding
  // XMin gives 1352382.030286063, one unit in the last place higher.
  auto r = Extent(139.69429740419326, 2704624.3662747215, 0, 0, 0);
  // Zero counts and pixel size 0 make the frame zero wide, so XMin shows the centre with no offset
  // added.
  RecentreExtent(r, 0, 0);
  EXPECT_EQ(r.CenterX, 1352382.0302860627);
  EXPECT_EQ(r.XMin, r.CenterX);
}

}  // namespace
}  // namespace tarnelo
