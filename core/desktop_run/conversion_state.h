// What one conversion carries from the Open dialog to the written grid: the
// desktop program's view of a run. The main window derives from this class,
// so the dialogs reach these fields through it while the user types or
// clicks. The methods are thin calls into the rest of the core.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "conversion_parameters.h"
#include "grid.h"
#include "progress.h"
#include "raw_description.h"
#include "relief_preview.h"
#include "run_settlement.h"

namespace tarnelo {

class ConversionState {
 public:
  std::string CurrentFileName;
  std::string SidecarFileName;  // the raw input's frame-size file
  std::string InputPath;
  std::string OutputPath;
  std::unique_ptr<IntGrid> Grid;  // from the load to the end of a run
  // Instead of Grid, for samples that are no signed 32-bit integers (floats,
  // unsigned 32-bit): their values as doubles.
  std::unique_ptr<RealGrid> Reals;
  // Taken while the grid loads; kept after the grid is released.
  ReliefPreview Preview;
  std::int32_t LineCount = 0;
  std::int32_t ColumnCount = 0;
  // The sample-width dialog's answer; none until one of its buttons is clicked.
  std::optional<SampleType> SampleBytes;
  // The dynamic scale dialog's unit; none until one of its buttons is clicked.
  std::optional<LengthUnit> ScaleDivisor;

  // What InputPath is: what the file tells of itself (a tile's name and
  // size, a header file, a world file), else the sample type the Open
  // dialog's filter gives (none for the generic one: the name never tells it
  // here), and the frame from its header or SidecarFileName, which LineCount
  // and ColumnCount then take. A frame-size file that cannot be opened leaves
  // the frame to be asked for; one that does not begin with two counts is an
  // error, as is a header that cannot be read or a file of several bands.
  RawDescription DescribeInput(std::optional<SampleType> filterType);
  // Completes `described` with the frame the frame-size dialog has given: a
  // place beyond the range of numbers over it is refused. Nothing beside the
  // file is read again.
  void CompleteInput(RawDescription& described) const;
  // Writes LineCount and ColumnCount to SidecarFileName.
  void WriteFrameSizeFile() const;
  // Reads InputPath into Grid as samples of `type` (or in `format`; into
  // Reals for a type that does not FitsInt32()), and its reduced copy into
  // Preview. A failed load leaves no grid and an empty Preview.
  // `progress`, when given, is told how many samples are read (it cannot
  // stop the load).
  void LoadRawGrid(SampleType type) { LoadRawGrid(RawFormat(type)); }
  void LoadRawGrid(const RawFormat& format, const ConversionProgress& progress = {});
  // What InputPath holds beyond what the frame and `format` need ("12 bytes
  // more than the frame takes ..."), which the grid leaves unread; nothing
  // when it holds no more or its size is unknown.
  std::optional<std::string> SurplusNote(const RawFormat& format) const;
  // Smallest and largest sample of Grid; nothing when it holds no sample.
  std::optional<ValueRange> ScanValueRange() const;
  // The same without the samples equal to `noData`, and how many those are.
  GridStatistics ScanGrid(std::int32_t noData) const;
  // The same for Reals: NaN samples are voids too.
  SampleStatistics ScanRealGrid(std::optional<double> noData) const;
  // What the writer needs of this run, settled on the raw file as
  // `described` (its frame known) and the dialogs' word: the paths, the
  // unit once one is chosen, and the georeferencing dialog's place where the
  // file gives none.
  ConversionParameters Parameters(const RawDescription& described,
                                  const std::optional<GeoreferenceRecord>& georeference) const;
  // The same for a bare raw file of samples of `type` in this run's frame,
  // placed by `georeference`.
  ConversionParameters Parameters(SampleType type,
                                  const GeoreferenceRecord& georeference = {}) const;
  // A coordinate system file written with the grid: its name and ESRI WKT.
  struct ProjectionOutput {
    std::string Path;
    std::string Text;
  };
  // Writes Grid (or Reals) to `parameters.OutputPath` as an ESRI ASCII grid, and
  // `projection`, when given, beside it; neither replaces anything unless
  // both are complete.
  // `progress`, when given, is told how many samples are written.
  void WriteAsciiGrid(const ConversionParameters& parameters,
                      const std::optional<ProjectionOutput>& projection = std::nullopt,
                      const ConversionProgress& progress = {}) const;
  // Ends a run's use of the grid.
  void FreeGrid() noexcept {
    FreeIntGrid(Grid);
    Reals.reset();
  }

 private:
  FrameSize Frame() const { return FrameSize{LineCount, ColumnCount}; }
};

}  // namespace tarnelo
