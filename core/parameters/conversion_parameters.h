// Everything one conversion needs, and the rules that derive it, in one place
// so that the desktop program and the command line cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "georeference.h"
#include "grid_placement.h"
#include "raw_file_names.h"
#include "raw_samples.h"

namespace tarnelo {

// The unit the stored integers count in; dividing by its divisor gives metres.
enum class LengthUnit { Metre, Decimetre, Centimetre, Millimetre };
inline constexpr EnumWords<LengthUnit, 4> kLengthUnitWords = {{
    {LengthUnit::Metre, "m"},
    {LengthUnit::Decimetre, "dm"},
    {LengthUnit::Centimetre, "cm"},
    {LengthUnit::Millimetre, "mm"}}};

// 1, 10, 100 or 1000.
std::int32_t UnitDivisor(LengthUnit unit);
// "m", "dm", "cm" or "mm"; nothing for any other text.
std::optional<LengthUnit> UnitFromName(std::string_view name);
// The unit's name as UnitFromName reads it.
const char* UnitName(LengthUnit unit);

// The Save dialog's name with ".asc" always appended ("result.asc" gives
// "result.asc.asc"), as the desktop program has always done.
std::string OutputNameFromSaveDialog(const std::string& name);
// The command line's output name: ".asc" appended unless it already ends so,
// in any case.
std::string OutputNameFromOption(const std::string& name);

struct ConversionParameters {
  std::string InputPath;
  std::string FrameSizePath;  // FrameSizeFileName(InputPath)
  std::string OutputPath;
  bool ToStandardOutput = false;  // the grid goes to standard output, not OutputPath
  FrameSize Frame;
  RawFormat Format;  // how the samples lie in the raw file
  LengthUnit Unit = LengthUnit::Metre;
  GridPlacement Placement;  // the header's corner and cell size
  int Decimals = 6;  // of the cell values; the header keeps six
  // Samples equal to this value, taken in their own type, are no-data cells;
  // NaN samples always are.
  std::optional<double> NoData;
  // The no-data value the header declares, as typed; none: "-9999.9999".
  std::optional<std::string> NoDataValue;
  // Outputs reach the disk before they replace anything (see ReplaceOptions).
  bool SyncToDisk = true;

  // The header's lower-left corner: the placement's west edge and its south
  // edge over the frame's lines.
  double XllCorner() const { return Placement.West; }
  double YllCorner() const { return Placement.South(Frame.Lines); }
  double CellSize() const { return Placement.CellWidth; }
};

// The georeferencing dialog's record as a placement: XMin, YMin and
// PixelSize.
GridPlacement PlacementOf(const GeoreferenceRecord& record);

// What is wrong with `value` as a no-data sample of `type` (a value no sample
// of the type can equal), or nothing.
std::optional<std::string> NoDataProblem(SampleType type, double value);

// What keeps the grid's georeference from being numbers a reader can take
// (a corner beyond the range of doubles), or nothing.
std::optional<std::string> GeoreferenceProblem(const ConversionParameters& parameters);

}  // namespace tarnelo
