/*
 * Computes pixel sizes and extents for a georeference record. AxisPixelSizes only reads the
 * record, while the other two functions overwrite its fields in place, so the order of their
 * assignments matters. Each result is rounded to a double as it is stored, and later steps start
 * from that rounded value.
 */
#include "georeference.h"

#include "errors.h"

namespace tarnelo {

namespace {

using Extended = long double;

// Every stored result is rounded to a double; the partial results before it
// stay in the extended format.
double Stored(Extended value) { return static_cast<double>(value); }

double AxisSize(double min, double max, std::int32_t count, const char* axis, const char* cells,
                std::optional<double> xSize) {
  const double delta = Stored(Extended{max} - Extended{min});
  // The extent is positive here, so dividing by zero would quietly give infinity instead of an
  // error.
  if (count == 0) {
    throw ZeroDivideError(std::string("Floating point division by zero: the pixel size along ") +
                              axis + " needs at least one " + cells,
                          xSize);
  }
  // The extent was already rounded to a double; dividing the unrounded difference could change the
  // last bit.
  return Stored(Extended{delta} / Extended{static_cast<double>(count)});
}

}  // namespace

std::optional<AxisSizes> AxisPixelSizes(const GeoreferenceRecord& record, std::int32_t lineCount,
                                        std::int32_t columnCount) {
  // Written so that a NaN on either side makes the comparison fail.
  if (!(record.XMax > record.XMin) || !(record.YMax > record.YMin)) return std::nullopt;
  AxisSizes sizes{};
  sizes.X = AxisSize(record.XMin, record.XMax, columnCount, "X", "column", std::nullopt);
  sizes.Y = AxisSize(record.YMin, record.YMax, lineCount, "Y", "line", sizes.X);
  return sizes;
}

void ExtentFromLowerLeft(GeoreferenceRecord& r, std::int32_t lineCount, std::int32_t columnCount) {
  r.XMax = Stored(Extended{static_cast<double>(columnCount)} * r.PixelSize + r.XMin);
  r.YMax = Stored(Extended{static_cast<double>(lineCount)} * r.PixelSize + r.YMin);
}

// The centre is taken from the old edges before either is overwritten. With X from 0 to 100, 30
// columns and a pixel size of 4, the centre is 50, half the columns is 15, and the new edges are
// -10 and 110.
void RecentreExtent(GeoreferenceRecord& r, std::int32_t lineCount, std::int32_t columnCount) {
  const double halfX = static_cast<double>(columnCount) * 0.5;  // exact
  r.CenterX = Stored((Extended{r.XMax} - r.XMin) * 0.5 + r.XMin);
  r.XMin = Stored(Extended{r.CenterX} - Extended{halfX} * r.PixelSize);
  r.XMax = Stored(Extended{halfX} * r.PixelSize + r.CenterX);
  const double halfY = static_cast<double>(lineCount) * 0.5;
  r.CenterY = Stored((Extended{r.YMax} - r.YMin) * 0.5 + r.YMin);
  r.YMin = Stored(Extended{r.CenterY} - Extended{halfY} * r.PixelSize);
  r.YMax = Stored(Extended{halfY} * r.PixelSize + r.CenterY);
}

}  // namespace tarnelo
