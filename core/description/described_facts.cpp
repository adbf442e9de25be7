/*
 * Helpers that record what a format's reader found in a RawDescription, together with the source
 * of each fact and the files read for it. Values that the samples or the output grid cannot
 * represent raise ConversionError with a message that names where they came from.
 */
#include "described_facts.h"

#include <cmath>
#include <limits>

#include "errors.h"
#include "neighbour_files.h"
#include "number_text.h"
#include "small_text_file.h"

namespace tarnelo {

std::string InHeader(const std::string& path, int line, const char* key) {
  return "header file " + DescribeFile(path) + ", line " + IntToStr(line) + ": " + key;
}

void TakeHeader(RawDescription& d, const char* kind, const std::string& headerPath, FrameSize frame,
                const char* layoutKeys) {
  d.Kind = kind;
  d.HeaderLayoutKeys = layoutKeys;
  d.FrameDescribed = true;
  d.HeaderPath = headerPath;
  d.ReadPaths.push_back(headerPath);
  d.Frame = Fact<FrameSize>{frame, FactSource::HeaderFile};
}

double HeaderNoData(SampleType type, double value, const std::string& where) {
  // Floats next to the largest one lie 2^104 apart, so a double less than 2^103 beyond it rounds
  // back to it, and one at or past that point would round to infinity. 3.4028234664e38 is about
  // 1.5e27 too large, well within 2^103 (about 1.0e31). Values out of reach stay unrounded for the
  // check below.
  constexpr double kFloatReach = std::numeric_limits<float>::max() + 0x1p103;  // half a step on
  if (type == SampleType::Float32 && std::isfinite(value) && std::fabs(value) < kFloatReach) {
    value = static_cast<double>(static_cast<float>(value));
  }
  // Runs after the rounding, so it judges the value that the samples can hold and that the caller
  // receives.
  if (const auto problem = NoDataProblem(type, value)) {
    throw ConversionError(where + " " + FloatToStr(value) + " cannot be a sample of type " +
                          SampleTypeName(type) + ": " + *problem);
  }
  return value;
}

void TakePlacement(RawDescription& d, const RawFileRequest& given,
                   const Fact<GridPlacement>& placement, const std::string& path,
                   const std::string& what, const std::string& keys) {
  const GridPlacement& cells = placement.Value;
  if (!cells.SquareCells()) {
    // Stored before the cell size is checked, since both the error and a later warning use this
    // text. With a cell size given, the placement itself is kept with its unequal sides.
    d.PlacementCells = what + " gives cells of " + FloatToStr(cells.CellWidth) + " by " +
                       FloatToStr(cells.CellHeight) + " (" + keys + ")";
    if (!given.CellSize) {
      throw ConversionError(d.PlacementCells +
                            "; an ESRI ASCII grid needs square cells: give the cell size to use");
    }
  }
  d.Placement = placement;
  d.PlacementPath = path;
}

std::optional<std::string> ReadProjectionBeside(RawDescription& d, std::string& path) {
  path = FindSideFile(ProjectionBesideName(d.Path));
  // The names match when the raw file itself has the projection file's name; its samples must not
  // be read as text.
  if (path == d.Path) return std::nullopt;
  auto text = ReadSmallTextFile(path, "projection file");
  // Counted as an input once its text was obtained, so a missing file does not appear among the
  // paths read.
  if (text) d.ReadPaths.push_back(path);
  return text;
}

void TakeProjectionBeside(RawDescription& d) {
  std::string path;
  // Without a projection file, a coordinate system already in the description stays untouched.
  if (const auto projection = ReadProjectionBeside(d, path)) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  }
}

}  // namespace tarnelo
