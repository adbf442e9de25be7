// Where a grid lies on the ground, in one form that needs no frame: its west
// edge, the horizontal edge its source names, and its cells' width and
// height. A header that names the south edge keeps it exact; one that names
// the north edge (a world file, ENVI's map info) is anchored at the first
// cell as a geotransform is, and its south edge follows once the number of
// lines is known.
#pragma once

#include <cstdint>

namespace tarnelo {

// The edges of a cell half a cell out from its centre: a header or option
// that names centres places the grid's edges so.
inline double EdgeBelow(double centre, double size) { return centre - size / 2; }
inline double EdgeAbove(double centre, double size) { return centre + size / 2; }

struct GridPlacement {
  double West = 0;
  double CellWidth = 0;   // the grid's cell size, as its header writes it
  double CellHeight = 0;  // equal to the width, within SquareCells's tolerance, in a grid

  // Lower-left corner and square cells, as a grid's header names them.
  static GridPlacement LowerLeft(double west, double south, double cell) {
    return LowerLeft(west, south, cell, cell);
  }
  static GridPlacement LowerLeft(double west, double south, double width, double height) {
    GridPlacement p;
    p.West = west;
    p.CellWidth = width;
    p.CellHeight = height;
    p.edge_ = south;
    p.southNamed_ = true;
    return p;
  }
  static GridPlacement UpperLeft(double west, double north, double width, double height) {
    GridPlacement p = LowerLeft(west, north, width, height);
    p.southNamed_ = false;
    return p;
  }

  // The grid's south edge, its lines counted down from the north edge.
  double South(std::int32_t lines) const {
    return southNamed_ ? edge_ : edge_ - static_cast<double>(lines) * CellHeight;
  }
  // The same placement with cells of `size`, its lower-left corner kept.
  GridPlacement WithCellSize(double size, std::int32_t lines) const {
    return LowerLeft(West, South(lines), size);
  }
  // Whether the cells' sides differ by no more than 1e-9 of a cell: GDAL
  // writes a degree grid's sides a few units in the last place apart
  // (0.008333333333333337 by 0.008333333333333333), far below any reader's
  // resolution.
  bool SquareCells() const;

  bool operator==(const GridPlacement&) const = default;

 private:
  double edge_ = 0;
  bool southNamed_ = true;
};

}  // namespace tarnelo
