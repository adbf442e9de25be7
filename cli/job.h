// One input's work, settled from the options before any file is written:
// what the raw file is (the core's description), where its grid goes, and
// the georeference and coordinate system it carries.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "conversion_parameters.h"
#include "georeference.h"
#include "options.h"
#include "projection_choice.h"
#include "raw_description.h"

namespace tarnelo::cli {

struct Job {
  RawFileRequest given;  // what the options say of the raw file
  RawDescription raw;    // and what it is: first from the options and its name,
  bool rawResolved = false;  // then with what lies beside it (ResolveRaw)
  // Why the description could not be completed (a frame-size file that does
  // not read): raised when the job runs, so one input's fault stops no other.
  std::exception_ptr rawError;
  // The run's parameters; the raw file's facts join them once settled.
  ConversionParameters parameters;
  bool writeFrameSizeFile = false;
  // Whether to say so, and what else is worth a note (--quiet says nothing).
  bool quiet = false;
  // The frame given by --lines/--columns and the frame-size file's other
  // one: the options win, with a warning that names both.
  std::optional<std::string> frameWarning;
  std::optional<GeoreferenceRecord> recentred;
  // What the options gave, which wins over what the file tells of itself.
  bool unitGiven = false;
  bool decimalsGiven = false;
  bool cellSizeGiven = false;
  bool xllGiven = false;
  bool yllGiven = false;
  std::optional<double> xllCenter;  // of the lower-left cell, once the cell size is known
  std::optional<double> yllCenter;
  // The ".prj": its ESRI WKT (--srs, or the file's own system weighed
  // against a ".prj" beside it).
  std::optional<ProjectionChoice> projection;
  // One that is there already, over an input file: left as it is.
  bool projectionInPlace = false;

  bool FrameGiven() const { return raw.Frame && raw.Frame->Source == FactSource::Option; }
  // The options that placed the grid: "--cellsize, --xll and --yll", ...
  std::string CornerOptions() const;
  // "--lines and --columns", or "frame-size file "<path>"".
  std::string FrameSource() const;
};

// Every input's job, with the checks that span them: the options that go
// together, no two inputs writing one output, no output over any input.
std::vector<Job> SettleJobs(const Options& options);

// Completes the description with what lies beside the raw file, once.
void ResolveRaw(Job& job);

// The raw file's facts put into the job's parameters; false when its frame
// is unknown (only --info goes on without one, with no frame-size file).
bool SettleRawFacts(Job& job, bool info);

// What the raw file holds beyond what its frame and type need ("12 bytes
// more than ..."), once its facts are settled; nothing for a stream.
std::optional<std::string> SurplusNote(const Job& job);

UsageError TypeRequired(const std::string& input);

}  // namespace tarnelo::cli
