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
#include "run_settlement.h"

namespace tarnelo::cli {

struct Job {
  // The archive the input is a member of ("L32.zip" for
  // "L32.zip/L32/N46E006.hgt"); empty for a loose file.
  std::string archive;
  bool archiveGiven = false;  // the archive itself was the input, not the member
  RunRequest request;  // what the options say of the raw file and its grid
  RawDescription raw;  // and what the file is: first from the options and what
  bool rawResolved = false;  // lies beside it, then with its frame-size file (ResolveRaw)
  // Why the description could not be completed (a frame-size file that does
  // not read): raised when the job runs, so one input's fault stops no other.
  std::exception_ptr rawError;
  // The run's parameters; the raw file's facts join them once settled, and
  // where those came from.
  ConversionParameters parameters;
  SettledFacts settled;
  bool writeFrameSizeFile = false;
  // Whether to say so, and what else is worth a note (--quiet says nothing).
  bool quiet = false;
  // The frame given by --lines/--columns and the frame-size file's other
  // one: the options win, with a warning that names both.
  std::optional<std::string> frameWarning;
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
// together, no two inputs writing one output, no output over any input. An
// archive among the inputs gives a job for each DEM it holds, its grid
// beside the archive (or as the options say), named after the member; what
// it passes over is added to `warnings`.
std::vector<Job> SettleJobs(const Options& options, std::vector<std::string>* warnings = nullptr);

// Completes the description with what lies beside the raw file, once.
void ResolveRaw(Job& job);

// The run settled on the raw file's facts and the options, into the job's
// parameters; false when its frame is unknown (only --info goes on without
// one, with no frame-size file).
bool SettleRawFacts(Job& job, bool info);

// What the raw file holds beyond what its frame and type need ("12 bytes
// more than ..."), once its facts are settled; nothing for a stream.
std::optional<std::string> SurplusNote(const Job& job);

// Why the name tells no sample type: "the name "dem.raw" ends neither in
// "_m2.raw" nor in "_m4.raw"".
std::string NameTellsNoType(const std::string& input);
UsageError TypeRequired(const std::string& input);

}  // namespace tarnelo::cli
