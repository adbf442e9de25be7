#include "run_settlement.h"

#include <stdexcept>

#include "ascii_grid_text.h"
#include "number_text.h"

namespace tarnelo {

namespace {

// The grid's place: the file's as it names it, unless the user moves a
// corner, sizes the cells or centres the grid in an extent.
GridPlacement SettlePlacement(const RawDescription& d, const RunRequest& r, SettledFacts& settled) {
  const FrameSize frame = d.Frame->Value;
  const FactSource speaker = r.Raw.Speaker;
  const std::optional<GridPlacement> file =
      d.Placement ? std::optional<GridPlacement>(d.Placement->Value) : std::nullopt;
  const FactSource fileSource = d.Placement ? d.Placement->Source : FactSource::Default;
  settled.CellSize = r.Raw.CellSize ? speaker : fileSource;
  const double cell = r.Raw.CellSize ? *r.Raw.CellSize : file ? file->CellWidth : 0.0;
  if (file && r.Raw.CellSize && !file->SquareCells()) {
    settled.Warnings.push_back(
        "warning: " + d.PlacementCells + "; with the cell size " + FloatToStr(cell) +
        " given, the grid's east edge moves by " +
        FloatToStr(static_cast<double>(frame.Columns) * (cell - file->CellWidth)) +
        " and its north edge by " +
        FloatToStr(static_cast<double>(frame.Lines) * (cell - file->CellHeight)));
  }
  if (r.Extent) {
    settled.Corner = speaker;
    GeoreferenceRecord record = *r.Extent;
    record.PixelSize = cell;
    RecentreExtent(record, frame.Lines, frame.Columns);
    return PlacementOf(record);
  }
  const bool xSaid = r.XllCorner || r.XllCenter;
  const bool ySaid = r.YllCorner || r.YllCenter;
  settled.Corner = xSaid || ySaid ? speaker : fileSource;
  // Kept as the file names it, its south edge exact where it gives one.
  if (file && !xSaid && !ySaid && !r.Raw.CellSize) return *file;
  const double west = r.XllCorner   ? *r.XllCorner
                      : r.XllCenter ? EdgeBelow(*r.XllCenter, cell)
                      : file        ? file->West
                                    : 0.0;
  const double south = r.YllCorner   ? *r.YllCorner
                       : r.YllCenter ? EdgeBelow(*r.YllCenter, cell)
                       : file        ? file->South(frame.Lines)
                                     : 0.0;
  return GridPlacement::LowerLeft(west, south, cell);
}

}  // namespace

SettledFacts SettleRun(const RawDescription& d, const RunRequest& r, ConversionParameters& p) {
  if (!d.Frame) throw std::logic_error("SettleRun called before the frame is known");
  SettledFacts settled;
  p.Frame = d.Frame->Value;
  // Without a type (--info tries every one) the format keeps its default.
  p.Format = d.Raw();
  if (d.NoData) p.NoData = d.NoData->Value;
  if (r.NoDataText) p.NoDataValue = *r.NoDataText;

  if (r.Unit) {
    p.Unit = *r.Unit;
    settled.Unit = r.Raw.Speaker;
  } else if (d.Unit) {
    p.Unit = d.Unit->Value;
    settled.Unit = d.Unit->Source;
  }
  if (r.Decimals) {
    p.Decimals = *r.Decimals;
    settled.Decimals = r.Raw.Speaker;
  } else if (d.Unit && p.Unit == d.Unit->Value && !IsFloat(p.Format.Type)) {
    // Integer samples in their own unit are whole numbers of it.
    p.Decimals = 0;
    settled.Decimals = d.Unit->Source;
  }
  p.Placement = SettlePlacement(d, r, settled);
  // Voids a file declares are the grid's, declared as its cells print them
  // (whole metres as whole numbers), so readers take the grid's type. Only
  // integers whose cells print exactly (decimals enough for the unit) are
  // sure to print no other sample as the void: a real sample near a float
  // void would print as it, and be read as one.
  const bool fileVoids = d.NoData && d.NoData->Source != FactSource::Option &&
                         d.NoData->Source != FactSource::Dialog;
  int unitDigits = 0;
  for (std::int32_t divisor = UnitDivisor(p.Unit); divisor > 1; divisor /= 10) ++unitDigits;
  const bool exactCells = !IsFloat(p.Format.Type) && p.Decimals >= unitDigits;
  if (!r.NoDataText && fileVoids && exactCells) {
    p.NoDataValue = FormatFixed(
        AsSampleOf(p.Format.Type, d.NoData->Value) / UnitDivisor(p.Unit), p.Decimals);
  }
  return settled;
}

}  // namespace tarnelo
