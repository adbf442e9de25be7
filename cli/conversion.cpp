#include "conversion.h"

#include <memory>
#include <string>

#include "ascii_grid_text.h"
#include "errors.h"
#include "output_file.h"
#include "projection_file.h"

namespace tarnelo::cli {

int Convert(Job& job, const Console& console, const ConversionProgress& progress,
            const PipelineLayout& layout) {
  SettleRawFacts(job, false);
  const ConversionParameters& p = job.parameters;
  if (const auto problem = GeoreferenceProblem(p)) {
    throw UsageError(job.CornerOptions() + " for " + DescribeFile(p.InputPath) + ": " + *problem);
  }
  if (job.frameWarning) console.Err << kProgram << ": " << *job.frameWarning << "\n";
  for (const std::string& warning : job.settled.Warnings) console.Err << kProgram << ": " << warning << "\n";
  if (job.projection && !job.projection->Disagreement.empty() && !job.projectionInPlace) {
    console.Err << kProgram << ": warning: " << job.projection->Disagreement
                << "; the header's is written beside the grid\n";
  }
  if (!job.projection && !job.raw.CoordinateSystemUnknown.empty() && !p.ToStandardOutput) {
    console.Err << kProgram << ": warning: no \".prj\" is written for " << DescribeFile(p.InputPath)
                << ": " << job.raw.CoordinateSystemUnknown << "\n";
  }
  // Converted as described all the same: the surplus may be a trailer.
  if (const auto surplus = SurplusNote(job)) {
    console.Err << kProgram << ": warning: raw file " << DescribeFile(p.InputPath) << " holds "
                << *surplus << "\n";
  }
  if (job.request.Extent) {
    console.Err << kProgram << ": re-centred lower-left corner: xllcorner "
                << FormatHeaderNumber(p.XllCorner()) << ", yllcorner "
                << FormatHeaderNumber(p.YllCorner()) << "\n";
  }
  // The ".prj" is ready before the grid is written and replaces the old one
  // only after it: a failed run leaves neither. Once the grid is in place the
  // run has succeeded, and a stop asked for then no longer holds back the
  // files that complete it.
  const ReplaceOptions completing{.Sync = p.SyncToDisk, .HonourStop = false};
  std::unique_ptr<AtomicOutputFile> projection;
  if (job.projection && !job.projectionInPlace) {
    projection = std::make_unique<AtomicOutputFile>(ProjectionFileName(p.OutputPath),
                                                    "coordinate system file", completing);
    projection->Write(job.projection->Text.data(), job.projection->Text.size());
  }
  ConvertRawFile(p, progress, layout);
  if (projection) projection->Commit();
  // Only after success: a failed run leaves no trace, not even this file.
  // The grid is complete by now, so failing to keep the frame size for next
  // time is worth a warning, not a failed run.
  if (job.writeFrameSizeFile) {
    try {
      WriteFrameSize(p.FrameSizePath, p.Frame, completing);
      if (!job.quiet) {
        console.Err << kProgram << ": wrote frame-size file " << DescribeFile(p.FrameSizePath)
                    << " (" << p.Frame.Lines << " lines, " << p.Frame.Columns
                    << " columns), which later runs read when --lines and --columns are left out\n";
      }
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      const std::string named = DescribeFile(p.FrameSizePath) + ": ";
      const std::size_t reason = message.find(named);
      console.Err << kProgram << ": warning: could not write the frame-size file "
                  << DescribeFile(p.FrameSizePath) << ": "
                  << (reason == std::string::npos ? message : message.substr(reason + named.size()))
                  << "\n";
    }
  }
  return kExitSuccess;
}

}  // namespace tarnelo::cli
