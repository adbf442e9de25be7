// Where the converted grid lies on the ground, and the three calculations the
// georeferencing dialog offers on it. The formulas keep a fixed order of
// operations, with intermediates in extended precision where the host has it,
// so every result matches to the last bit.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnelo {

struct GeoreferenceRecord {
  // The header's "cellsize": whole metres from the dialog, any positive size
  // from the command line.
  double PixelSize = 0.0;
  double CenterX = 0.0;
  double CenterY = 0.0;
  double XMin = 0.0;  // the header's "xllcorner"
  double YMin = 0.0;  // the header's "yllcorner"
  double XMax = 0.0;
  double YMax = 0.0;
};

struct AxisSizes {
  double X;
  double Y;
};

// The pixel size along each axis that the extent implies; nothing unless
// XMax > XMin and YMax > YMin. A zero count raises ZeroDivideError for its
// axis, X first (with the X size attached when only Y fails).
std::optional<AxisSizes> AxisPixelSizes(const GeoreferenceRecord& record, std::int32_t lineCount,
                                        std::int32_t columnCount);

// XMax and YMax from the lower-left corner, the frame size and the pixel size.
void ExtentFromLowerLeft(GeoreferenceRecord& record, std::int32_t lineCount,
                         std::int32_t columnCount);

// Rebuilds the extent around its own centre so that it spans exactly the
// frame size times the pixel size.
void RecentreExtent(GeoreferenceRecord& record, std::int32_t lineCount, std::int32_t columnCount);

}  // namespace tarnelo
