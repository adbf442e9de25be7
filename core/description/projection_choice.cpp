/*
 * Settles which coordinate system text goes with a grid and whether it still has to be written.
 * ProjectionToWrite turns a description into a choice; ProjectionNeedsWriting then holds that
 * choice against the run's inputs, asking ProjectionAlreadyThere only when the target is itself an
 * input, so that an input holding something else is refused, not replaced.
 */
#include "projection_choice.h"

#include "errors.h"
#include "file_identity.h"
#include "projection_file.h"
#include "small_text_file.h"

namespace tarnelo {

std::optional<ProjectionChoice> ProjectionToWrite(const RawDescription& raw) {
  if (!raw.CoordinateSystem) return std::nullopt;
  ProjectionChoice choice;
  choice.Text = raw.ProjectionText.empty() ? EsriWkt(raw.CoordinateSystem->Value)
                                           : raw.ProjectionText;
  if (raw.ProjectionBesidePath.empty()) return choice;
  if (SameCoordinateSystem(raw.ProjectionBesideText, choice.Text)) {
    if (raw.ProjectionText.empty()) choice.Text = raw.ProjectionBesideText;
    choice.SamePath = raw.ProjectionBesidePath;
    return choice;
  }
  choice.DisagreeingPath = raw.ProjectionBesidePath;
  choice.Disagreement = "header file " + DescribeFile(raw.HeaderPath) +
                        " names another coordinate system than projection file " +
                        DescribeFile(raw.ProjectionBesidePath) + " beside it";
  return choice;
}

bool ProjectionAlreadyThere(const std::string& path, const ProjectionChoice& choice) {
  const auto id = IdentityOf(path);
  if (!id) return false;
  // The neighbour counts as holding the choice even where its bytes differ from Text, so this test
  // comes before the comparison of bytes.
  if (!choice.SamePath.empty() && IdentityOf(choice.SamePath) == id) return true;
  try {
    const auto held = ReadSmallTextFile(path, "projection file");
    return held && *held == choice.Text;
  } catch (const ConversionError&) {
    return false;  // one that cannot be read holds nothing to keep
  }
}

bool ProjectionNeedsWriting(const std::string& path, const ProjectionChoice& choice,
                            const std::vector<std::string>& inputs) {
  const auto id = IdentityOf(path);
  if (!id) return true;
  for (const std::string& input : inputs) {
    // An input without an identity compares unequal to `id`, which is set by now, and is passed
    // over.
    if (IdentityOf(input) != id) continue;
    if (ProjectionAlreadyThere(path, choice)) return false;
    throw ConversionError(
        (choice.Disagreement.empty() ? std::string() : choice.Disagreement + ", and ") +
        "the grid's coordinate system file " + DescribeFile(path) + " would replace the input file " +
        DescribeFile(input) + "; choose another name for the grid");
  }
  return true;
}

}  // namespace tarnelo
