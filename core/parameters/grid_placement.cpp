/*
 * Judges squareness relative to the longer side, so the tolerance scales with the cells.
 */
#include "grid_placement.h"

#include <algorithm>
#include <cmath>

namespace tarnelo {

bool GridPlacement::SquareCells() const {
  constexpr double kTolerance = 1e-9;
  return std::fabs(CellWidth - CellHeight) <= kTolerance * std::max(CellWidth, CellHeight);
}

}  // namespace tarnelo
