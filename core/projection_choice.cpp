/*
 * Settles which projection text goes with a grid. Text already held in the description is
 * preferred, and EsriWkt, which may throw, runs only when there is none.
 */
#include "projection_choice.h"

#include "errors.h"
#include "projection_file.h"

namespace tarnelo {

std::optional<ProjectionChoice> ProjectionToWrite(const RawDescription& raw) {
  if (!raw.CoordinateSystem) return std::nullopt;
  ProjectionChoice choice;
  choice.Text = raw.ProjectionText.empty() ? EsriWkt(raw.CoordinateSystem->Value)
                                           : raw.ProjectionText;
  if (raw.ProjectionBesidePath.empty()) return choice;
  if (SameCoordinateSystem(raw.ProjectionBesideText, choice.Text)) {
    // Equivalent systems can be worded differently; the wording of the file beside the raw data is
    // kept.
    choice.Text = raw.ProjectionBesideText;
    return choice;
  }
  choice.DisagreeingPath = raw.ProjectionBesidePath;
  choice.Disagreement = "header file " + DescribeFile(raw.HeaderPath) +
                        " names another coordinate system than projection file " +
                        DescribeFile(raw.ProjectionBesidePath) + " beside it";
  return choice;
}

}  // namespace tarnelo
