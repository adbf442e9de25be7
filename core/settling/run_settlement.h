// A run settled once, for both front ends: from what describes a raw file
// and what the user said (an option, a dialog) to the conversion's
// parameters, each fact with where it came from. The user's word wins over
// the file's; where neither speaks, the defaults hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion_parameters.h"
#include "georeference.h"
#include "raw_description.h"

namespace tarnelo {

// What the user said of a run beyond what describes the raw file.
struct RunRequest {
  // The raw file's frame, type, byte order, header bytes, no-data sample,
  // band and cell size, as the description took them.
  RawFileRequest Raw;
  std::optional<LengthUnit> Unit;  // of the samples
  std::optional<int> Decimals;     // of the cell values
  // The grid's place, each axis on its own: the lower-left corner, or the
  // centre of the lower-left cell (half a cell inside it).
  std::optional<double> XllCorner;
  std::optional<double> YllCorner;
  std::optional<double> XllCenter;
  std::optional<double> YllCenter;
  // Or an extent (XMin, XMax, YMin, YMax) the grid is centred in, its cells
  // of Raw.CellSize (or the file's).
  std::optional<GeoreferenceRecord> Extent;
  // The header's no-data text, as typed.
  std::optional<std::string> NoDataText;
};

// Where the settled facts beyond the description came from, and what the
// user should know of them.
struct SettledFacts {
  FactSource Unit = FactSource::Default;
  FactSource Decimals = FactSource::Default;
  FactSource CellSize = FactSource::Default;
  FactSource Corner = FactSource::Default;  // the lower-left corner's, both axes
  // What the user should know (cells made square by the user's cell size),
  // each a sentence beginning "warning: ".
  std::vector<std::string> Warnings;
};

// Settles the run on `described`, whose frame is known, and `request`:
// frame, sample format, no-data sample, unit, decimals and placement go
// into `parameters`, whose paths and output choices stay. Whole numbers of
// their own unit (integer samples whose unit the file gives and the user
// keeps) are written without decimals unless the user gives them.
SettledFacts SettleRun(const RawDescription& described, const RunRequest& request,
                       ConversionParameters& parameters);

}  // namespace tarnelo
