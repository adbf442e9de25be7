// What one conversion carries from the Open dialog to the written grid. The
// main window derives from this class, so the dialogs reach these fields
// through it while the user types or clicks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "grid.h"

namespace tarnelo {

class ConversionState {
 public:
  std::string CurrentFileName;
  std::string SidecarFileName;  // the raw input's frame-size file
  std::string InputPath;
  std::string OutputPath;
  std::unique_ptr<WordSampleGrid> WordGrid;  // only during a 2-byte load
  std::unique_ptr<IntGrid> Grid;             // from the load to the end of a run
  std::int32_t LineCount = 0;
  std::int32_t ColumnCount = 0;
  std::int32_t SampleBytes = 0;
  std::int32_t ScaleDivisor = 0;

  // Reads LineCount and ColumnCount from SidecarFileName. False, with nothing
  // changed, when the file cannot be opened; an error when it does not begin
  // with two integers or gives a negative size.
  bool ReadFrameSizeFile();
  // Writes LineCount and ColumnCount to SidecarFileName.
  void WriteFrameSizeFile() const;
  // Reads InputPath into Grid as `width`-byte samples (2: unsigned, else signed 4).
  void LoadRawGrid(int width);
  // Smallest and largest sample of Grid; nothing when it holds no sample.
  std::optional<ValueRange> ScanValueRange() const;
  // Writes Grid to OutputPath as an ESRI ASCII grid.
  void WriteAsciiGrid(double xll, double yll, double cellsize) const;
  // Ends a run's use of the grid.
  void FreeGrid() noexcept { FreeIntGrid(Grid); }
};

// `name` with its extension replaced by `extension` (which includes the
// period): the extension starts at the last period that follows every folder
// separator ('/', '\\') and drive colon; without one, `extension` is appended.
std::string ChangeFileExt(const std::string& name, const std::string& extension);

// Refuses negative counts before anything is allocated, read or written.
// `source` says where the counts came from, for the message.
void CheckFrameSize(std::int32_t lines, std::int32_t columns, const std::string& source);

}  // namespace tarnelo
