/*
 * Carries one conversion from describing the raw input, through loading its samples, to writing
 * the ASCII grid. DescribeInput fills the frame counts and the side file's name, LoadRawGrid needs
 * those counts, and WriteAsciiGrid needs the grid that LoadRawGrid leaves behind.
 */
#include "conversion_state.h"

#include <stdexcept>
#include <utility>

#include "ascii_grid_writer.h"
#include "frame_size_file.h"

namespace tarnelo {

RawDescription ConversionState::DescribeInput(std::optional<SampleType> filterType) {
  RawFileRequest given;
  given.Speaker = FactSource::Dialog;
  given.Type = filterType;
  given.TypeFromName = false;
  given.SelfDescription = false;
  RawDescription description =
      DescribeRawFile(InputPath, given, FrameSizeFileAbsence::OnAnyOpenFailure);
  // Kept even when no frame was found, so that WriteFrameSizeFile has a path to write to. The
  // counts then keep their earlier values.
  SidecarFileName = description.FrameSizePath;
  if (description.Frame) {
    LineCount = description.Frame->Value.Lines;
    ColumnCount = description.Frame->Value.Columns;
  }
  return description;
}

void ConversionState::WriteFrameSizeFile() const { WriteFrameSize(SidecarFileName, Frame()); }

void ConversionState::LoadRawGrid(SampleType type) {
  // The old grid goes before the new one is read, so the two need not fit in memory together.
  FreeGrid();
  Preview = ReliefPreview();
  ReliefPreview preview(Frame());
  // The callback feeds the preview during the read, which saves a second pass over the samples. If
  // reading throws, the member preview stays empty, since the local one is moved in afterwards.
  Grid = ReadRawGrid(InputPath, Frame(), type,
                     [&preview](std::uint64_t first, std::size_t count,
                                const std::int32_t* samples) { preview.Take(first, count, samples); });
  Preview = std::move(preview);
}

std::optional<ValueRange> ConversionState::ScanValueRange() const {
  if (!Grid) return std::nullopt;
  // The namespace qualifier is needed: inside the class the bare name finds this member function
  // and hides the free one.
  return tarnelo::ScanValueRange(*Grid, LineCount, ColumnCount);
}

ConversionParameters ConversionState::Parameters(SampleType type) const {
  ConversionParameters parameters;
  parameters.InputPath = InputPath;
  parameters.FrameSizePath = SidecarFileName;
  parameters.OutputPath = OutputPath;
  parameters.Frame = Frame();
  parameters.Type = type;
  if (ScaleDivisor) parameters.Unit = *ScaleDivisor;
  return parameters;
}

void ConversionState::WriteAsciiGrid(const ConversionParameters& parameters) const {
  if (!Grid) throw std::logic_error("WriteAsciiGrid called without a loaded grid");
  tarnelo::WriteAsciiGrid(parameters, *Grid);
}

}  // namespace tarnelo
