// A world file beside a raster ("NAME.wld", "NAME.blw" for "NAME.bil",
// "NAME.bilw"): six numbers, one a line, the affine placement of its cells:
// the x step, two rotation terms, the y step (negative: lines run south),
// and the centre of the upper-left cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "raw_description.h"

namespace tarnelo {

struct WorldFile {
  std::string Path;
  double CellSize = 0;     // the cells' width, above 0
  double CellHeight = 0;   // and height, above 0: whether they are square is the reader's to judge
  double UpperLeftX = 0;   // centre of the upper-left cell
  double UpperLeftY = 0;
};

// Reads a world file's text, blank lines passed over, any line ends.
// Fewer than six numbers, a line that is not a number, rotation terms other
// than 0 or a grid whose lines run north raise ConversionError naming `path`
// and the line.
WorldFile ParseWorldFile(std::string_view text, const std::string& path);

// A world file beside the raw file (the first of WorldFileNames that is
// there) and the ".prj" that goes with it, where nothing the file tells of
// itself places the grid: the upper-left cell's centre places it, its
// edges half a cell out, before the frame is known.
void DescribeWorldFile(RawDescription& d, const RawFileRequest& given);

}  // namespace tarnelo
