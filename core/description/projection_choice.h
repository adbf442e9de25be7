// The coordinate system file that goes beside a raw file's grid: the
// system the file names, weighed against a ".prj" lying beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "raw_description.h"

namespace tarnelo {

struct ProjectionChoice {
  std::string Text;  // the ESRI WKT to write
  // A ".prj" beside the raw file that names the same system in other words:
  // where the grid's ".prj" would replace it, it stays as it is.
  std::string SamePath;
  // A ".prj" beside the raw file that names another system than its header,
  // which wins; and the sentence that names both. Empty when they agree.
  std::string DisagreeingPath;
  std::string Disagreement;
};

// What `raw` says of its coordinate system, as ESRI WKT; nothing when it
// says nothing. A ".prj" beside that names the header's system too gives
// the text where the header names the system by code alone (its bytes, not
// PROJ's), and is never replaced; one that names another is overruled and
// named. Raises ConversionError when the system has no ESRI form.
std::optional<ProjectionChoice> ProjectionToWrite(const RawDescription& raw);

// Whether the ".prj" at `path` holds `choice` already: it is the ".prj"
// beside that names the same system, or holds exactly its bytes.
bool ProjectionAlreadyThere(const std::string& path, const ProjectionChoice& choice);

// Whether `choice` must be written to `path` when the run reads the files
// `inputs`: not when `path` is one of them holding those bytes already, or
// the ".prj" beside that names the same system; refused (ConversionError, naming it and any disagreement) when it is one
// of them holding others.
bool ProjectionNeedsWriting(const std::string& path, const ProjectionChoice& choice,
                            const std::vector<std::string>& inputs);

}  // namespace tarnelo
