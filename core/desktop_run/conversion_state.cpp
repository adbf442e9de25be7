/*
 * Carries a desktop conversion from raw file to ASCII grid over shared state: the paths, the line
 * and column counts, and samples held as integers in Grid or as reals in Reals. DescribeInput sets
 * the counts and the frame-size path, and LoadRawGrid reads the samples and builds the preview in
 * the same pass. The scans and WriteAsciiGrid work on what was loaded, so loading comes first,
 * while Parameters turns a description and the dialog's numbers into the settings for the writer.
 */
#include "conversion_state.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <memory>
#include <stdexcept>
#include <utility>

#include "ascii_grid_writer.h"
#include "errors.h"
#include "file_lookup.h"
#include "frame_size_file.h"
#include "number_text.h"
#include "output_file.h"
#include "utf8_path.h"

namespace tarnelo {

RawDescription ConversionState::DescribeInput(std::optional<SampleType> filterType) {
  RawFileRequest given;
  given.Speaker = FactSource::Dialog;
  given.TypeFromName = false;
  RawDescription description =
      DescribeRawFile(InputPath, given, FrameSizeFileAbsence::OnAnyOpenFailure);
  // A file that tells its type is read as it says, whatever the filter.
  if (!description.Type && filterType) {
    description.Type = Fact<SampleType>{*filterType, FactSource::Dialog};
  }
  // Checked before any member changes, so a refused file leaves the earlier frame-size path and
  // counts in place.
  if (description.BandUnpicked()) {
    throw ConversionError("raw file " + DescribeFile(InputPath) + " holds " +
                          CountText(static_cast<std::uint64_t>(description.Bands.Value.Count),
                                    "band") +
                          ", and the desktop program reads files of one; tarnelo-convert "
                          "--band N converts one of them");
  }
  SidecarFileName = description.FrameSizePath;
  // Without a frame the counts keep their former values: the returned description's Frame, not the
  // counts, tells whether one was found.
  if (description.Frame) {
    LineCount = description.Frame->Value.Lines;
    ColumnCount = description.Frame->Value.Columns;
  }
  return description;
}

// Handing over Frame() as the user's word keeps CompleteDescription from reading the frame-size
// file, and lets it check the placement over that frame.
void ConversionState::CompleteInput(RawDescription& described) const {
  RawFileRequest given;
  given.Speaker = FactSource::Dialog;
  given.TypeFromName = false;
  given.Frame = Frame();
  CompleteDescription(described, given, FrameSizeFileAbsence::OnAnyOpenFailure);
}

void ConversionState::WriteFrameSizeFile() const { WriteFrameSize(SidecarFileName, Frame()); }

void ConversionState::LoadRawGrid(const RawFormat& format, const ConversionProgress& progress) {
  // The old grid goes before the new one is read, so the two need not fit in memory together. If
  // the read throws, Preview stays empty, since the new preview is moved in only at the end.
  FreeGrid();
  Preview = ReliefPreview();
  ReliefPreview preview(Frame());
  // Negative counts become 0 before the cast, which would turn -1 into a huge number. The product
  // is formed in 64 bits: 70000 lines of 70000 columns make 4900000000 samples, too many for 32.
  const std::uint64_t total =
      static_cast<std::uint64_t>(std::max(LineCount, 0)) *
      static_cast<std::uint64_t>(std::max(ColumnCount, 0));
  // Generic in the sample pointer, so one callback serves both readers. A piece of 1000 samples
  // starting at 4000 reports 5000 done.
  const auto take = [&](std::uint64_t first, std::size_t count, const auto* samples) {
    preview.Take(first, count, samples);
    if (progress) progress(first + count, total);
  };
  // Said before the first piece, which a slow disk may take long to give.
  if (progress) progress(0, total);
  if (FitsInt32(format.Type)) {
    Grid = ReadRawGrid(InputPath, Frame(), format, take);
  } else {
    Reals = ReadRealRawGrid(InputPath, Frame(), format, take);
  }
  Preview = std::move(preview);
}

std::optional<std::string> ConversionState::SurplusNote(const RawFormat& format) const {
  const FileFacts file = LookUpFile(InputPath);
  if (file.Kind != FileKind::Regular || file.Size < 0) return std::nullopt;
  return SurplusBytesNote(static_cast<std::uint64_t>(file.Size), Frame(), format);
}

std::optional<ValueRange> ConversionState::ScanValueRange() const {
  // A grid of reals leaves Grid empty and so has no range here; ScanRealGrid serves it.
  if (!Grid) return std::nullopt;
  return tarnelo::ScanValueRange(*Grid, LineCount, ColumnCount);
}

GridStatistics ConversionState::ScanGrid(std::int32_t noData) const {
  if (!Grid) return {};
  return tarnelo::ScanGrid(*Grid, LineCount, ColumnCount, noData);
}

SampleStatistics ConversionState::ScanRealGrid(std::optional<double> noData) const {
  if (!Reals) return {};
  return tarnelo::ScanRealGrid(*Reals, LineCount, ColumnCount, noData);
}

ConversionParameters ConversionState::Parameters(
    const RawDescription& described, const std::optional<GeoreferenceRecord>& georeference) const {
  ConversionParameters parameters;
  parameters.InputPath = InputPath;
  parameters.FrameSizePath = SidecarFileName;
  parameters.OutputPath = OutputPath;
  RunRequest request;
  request.Raw.Speaker = FactSource::Dialog;
  request.Unit = ScaleDivisor;
  // The dialog's pixel size and lower-left corner (XMin, YMin).
  if (georeference && !described.Placement) {
    // Reached only when the file gives no placement of its own; otherwise the dialog's numbers are
    // left out of the request altogether.
    request.Raw.CellSize = georeference->PixelSize;
    request.XllCorner = georeference->XMin;
    request.YllCorner = georeference->YMin;
  }
  SettleRun(described, request, parameters);
  return parameters;
}

// The description made here has no Placement, so the overload above takes the georeference as
// given.
ConversionParameters ConversionState::Parameters(SampleType type,
                                                 const GeoreferenceRecord& georeference) const {
  RawDescription bare;
  bare.Path = InputPath;
  bare.Frame = Fact<FrameSize>{Frame(), FactSource::Dialog};
  bare.Type = Fact<SampleType>{type, FactSource::Dialog};
  return Parameters(bare, georeference);
}

void ConversionState::WriteAsciiGrid(const ConversionParameters& parameters,
                                     const std::optional<ProjectionOutput>& projection,
                                     const ConversionProgress& progress) const {
  if (!Grid && !Reals) throw std::logic_error("WriteAsciiGrid called without a loaded grid");
  // The ".prj" replaces the old one only once the grid has replaced its own.
  std::unique_ptr<AtomicOutputFile> projectionFile;
  if (projection) {
    // Written ahead of the grid, so a failure here throws before the grid is begun. If the grid's
    // own writing throws, Commit is not reached and the file is destroyed uncommitted.
    projectionFile = std::make_unique<AtomicOutputFile>(projection->Path, "coordinate system file");
    projectionFile->Write(projection->Text.data(), projection->Text.size());
  }
  if (Grid) {
    tarnelo::WriteAsciiGrid(parameters, *Grid, progress);
  } else {
    tarnelo::WriteAsciiGrid(parameters, *Reals, progress);
  }
  if (projectionFile) projectionFile->Commit();
}

}  // namespace tarnelo
