#include "job.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "archive_contents.h"
#include "errors.h"
#include "file_identity.h"
#include "file_lookup.h"
#include "member_path.h"
#include "frame_size_file.h"
#include "input_file.h"
#include "number_text.h"
#include "projection_file.h"
#include "small_text_file.h"
#include "utf8_path.h"

namespace tarnelo::cli {

namespace {

// The one input that standard input gives.
constexpr char kStandardInput[] = "/dev/stdin";

// The options every input shares, checked once.
void CheckCommon(const Options& o) {
  const bool several = o.inputs.size() > 1;
  if (std::count(o.inputs.begin(), o.inputs.end(), "-") > 0 && several) {
    throw UsageError("- (standard input) must be the only INPUT");
  }
  if (o.json && !o.info) throw UsageError("--json goes with --info");
  if (o.info) {
    if (o.output || o.outputDir) throw UsageError("--info writes nothing; leave out --output");
    return;
  }
  if (several && o.output) {
    throw UsageError("--output names one file; with several INPUTs give --output-dir");
  }
  if (several && !o.outputDir) {
    throw UsageError("--output-dir is required with several INPUTs (" +
                     std::to_string(o.inputs.size()) + " given)");
  }
  if (o.outputDir && o.inputs.size() == 1 && o.inputs[0] == "-") {
    throw UsageError("- (standard input) has no name for an output in a folder; give --output");
  }
  if (!o.output && !o.outputDir && o.inputs.size() == 1 && o.inputs[0] == "-") {
    throw UsageError("- (standard input) has no name to write a grid beside; give --output");
  }
  if (o.output && *o.output == "-" && o.srs) {
    throw UsageError("--srs writes a \".prj\" beside the output file, and -o - has none");
  }
  if (o.output && *o.output != "-") {
    std::error_code error;
    if (o.output->back() == '/' || std::filesystem::is_directory(PathFromUtf8(*o.output), error)) {
      throw UsageError("--output: " + Quoted(*o.output) + " is a folder; give a file name");
    }
  }
}

// A warning when the frame-size file beside a raw file holds another frame
// than --lines/--columns; a file that does not read is no matter here, as
// the options stand in for it.
std::optional<std::string> FrameDisagreement(const std::string& path, FrameSize given) {
  std::optional<FrameSize> stored;
  try {
    stored = ReadFrameSize(path, FrameSizeFileAbsence::OnAnyOpenFailure);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  if (!stored || (stored->Lines == given.Lines && stored->Columns == given.Columns)) {
    return std::nullopt;
  }
  const auto frame = [](FrameSize f) {
    return CountText(static_cast<std::uint64_t>(f.Lines), "line") + " x " +
           CountText(static_cast<std::uint64_t>(f.Columns), "column");
  };
  return "warning: --lines and --columns give " + frame(given) + ", frame-size file " +
         Quoted(path) + " " + frame(*stored) + "; the options win, and the file is left as it is";
}

Job Settle(const Options& o, const std::string& input,
           const std::optional<ProjectionChoice>& projection) {
  Job job;
  ConversionParameters& p = job.parameters;
  const bool fromStandardInput = input == "-";
  const auto member = fromStandardInput ? std::nullopt : SplitMemberPath(input);
  if (member) job.archive = member->Archive;
  p.InputPath = fromStandardInput ? kStandardInput : input;
  p.FrameSizePath = FrameSizeFileName(p.InputPath);

  if (o.output && *o.output == "-") {
    p.ToStandardOutput = true;
  } else if (o.output) {
    p.OutputPath = OutputNameFromOption(*o.output);
  } else if (o.outputDir) {
    const std::string name = Utf8FromPath(PathFromUtf8(input).filename());
    p.OutputPath =
        Utf8FromPath(PathFromUtf8(*o.outputDir) / PathFromUtf8(ChangeFileExt(name, ".asc")));
  } else if (member) {
    // Beside the archive, named like the member; its folders inside the
    // archive are not made.
    const std::string name = Utf8FromPath(PathFromUtf8(member->Member).filename());
    p.OutputPath = Utf8FromPath(PathFromUtf8(member->Archive).parent_path() /
                                PathFromUtf8(ChangeFileExt(name, ".asc")));
  } else {
    p.OutputPath = ChangeFileExt(input, ".asc");  // beside the input, named like it
  }
  p.SyncToDisk = !o.noSync;

  RunRequest& request = job.request;
  RawFileRequest& given = request.Raw;
  if (o.lines) given.Frame = FrameSize{*o.lines, *o.columns};
  given.Type = o.type;
  given.Order = o.byteOrder;
  given.Skip = o.skip;
  given.NoData = o.noData;
  given.CellSize = o.cellSize;
  if (o.band) given.Band = *o.band - 1;
  request.Unit = o.unit;
  request.Decimals = o.decimals;
  request.XllCorner = o.xll;
  request.YllCorner = o.yll;
  request.XllCenter = o.xllCenter;
  request.YllCenter = o.yllCenter;
  if (o.recentre) {
    GeoreferenceRecord extent;  // its cell size once settled
    extent.XMin = (*o.recentre)[0];
    extent.XMax = (*o.recentre)[1];
    extent.YMin = (*o.recentre)[2];
    extent.YMax = (*o.recentre)[3];
    request.Extent = extent;
  }
  request.NoDataText = o.noDataValue;
  // A first look, reading nothing: a frame-size file's fault belongs to its
  // input's turn, not to the whole run.
  RawFileRequest firstLook = given;
  firstLook.FrameFromFile = false;
  try {
    job.raw = DescribeRawFile(p.InputPath, firstLook, FrameSizeFileAbsence::OnlyWhenMissing);
  } catch (const ConversionError&) {
    // A tile of a size no tile has: its fault, at its turn.
    job.rawError = std::current_exception();
    job.rawResolved = true;
    return job;
  }
  // Of several inputs, one that the options leave unsettled fails alone,
  // named, at its turn; the others go on.
  const auto unsettled = [&](const UsageError& error) {
    if (o.inputs.size() == 1) throw error;
    job.rawError = std::make_exception_ptr(
        ConversionError("raw file " + Quoted(input) + ": " + error.what()));
    job.rawResolved = true;
  };
  if (!o.info) {
    if (!o.unit && !job.raw.Unit) {
      unsettled(UsageError("--unit is required: " + WordList(kLengthUnitWords)));
      return job;
    }
    if (!o.cellSize && !job.raw.Placement) {
      unsettled(UsageError(
          "--cellsize is required: the cell size in the coordinate system's units, above 0"));
      return job;
    }
  }
  if (!job.raw.Type && !(o.info && !fromStandardInput)) {
    unsettled(TypeRequired(fromStandardInput ? std::string("-") : p.InputPath));
    return job;
  }
  // Without a type, --info tries every one; the no-data check takes i32.
  const SampleType type = job.raw.Type ? job.raw.Type->Value : RawFormat().Type;
  if (o.noData) {
    if (const auto problem = NoDataProblem(type, *o.noData)) {
      throw UsageError("--nodata: " + o.noDataText + " cannot be a sample of type " +
                       SampleTypeName(type) + ": " + *problem);
    }
  }

  job.quiet = o.quiet;
  if (given.Frame) {
    std::error_code error;
    // A stream (standard input, "/dev/fd/N") has no folder to keep one in,
    // and a file that describes itself needs none.
    // Nor is one written into an archive.
    const bool kept = !job.raw.FrameDescribed && !NamesOpenStream(p.InputPath) && !member;
    const bool sidecar =
        kept && std::filesystem::exists(PathFromUtf8(p.FrameSizePath), error) && !error;
    job.writeFrameSizeFile = !o.info && kept && !sidecar && !error;
    if (sidecar) job.frameWarning = FrameDisagreement(p.FrameSizePath, *given.Frame);
  } else if (fromStandardInput) {
    throw UsageError("- (standard input) has no frame-size file; give --lines and --columns");
  }

  job.projection = projection;
  // A coordinate system the file carries goes beside its grid too.
  if (!projection && !p.ToStandardOutput) {
    try {
      job.projection = ProjectionToWrite(job.raw);
    } catch (const ConversionError&) {
      job.rawError = std::current_exception();
      job.rawResolved = true;
    }
  }
  return job;
}

// Nothing a run writes may be a file it reads, whatever name leads there: a
// ".prj" or a grid named like another input, a header, world or projection
// file beside one, a hard link, a link. A ".prj" that would get the bytes it
// holds is left as it is.
void RefuseOutputsOverInputs(std::vector<Job>& jobs, const Options& o) {
  std::map<FileIdentity, std::string> inputs;
  // A member of an archive is read from the archive.
  const auto input = [&inputs](const std::string& path) {
    const std::string file = FileHolding(path);
    if (const auto id = IdentityOf(file)) inputs.emplace(*id, file);
  };
  for (const Job& job : jobs) {
    const ConversionParameters& p = job.parameters;
    input(p.InputPath);
    for (const std::string& read : job.raw.ReadPaths) input(read);
    if (job.FrameGiven()) continue;
    input(p.FrameSizePath);
  }
  // Without either option the grid goes beside its input.
  const std::string gridOption = o.outputDir ? "--output-dir" : o.output ? "--output" : "";
  for (Job& job : jobs) {
    const ConversionParameters& p = job.parameters;
    // An input that fails at its turn writes nothing: its own fault is the
    // one to name.
    if (p.OutputPath.empty() || job.rawError) continue;
    const std::string projectionPath = ProjectionFileName(p.OutputPath);
    std::vector<std::pair<std::string, std::string>> written = {{p.OutputPath, gridOption}};
    if (job.projection) written.emplace_back(projectionPath, o.srs ? "--srs" : gridOption);
    if (job.writeFrameSizeFile) written.emplace_back(p.FrameSizePath, "--lines");
    for (const auto& [path, option] : written) {
      const auto id = IdentityOf(path);
      const auto input = id ? inputs.find(*id) : inputs.end();
      if (input == inputs.end()) continue;
      if (path == projectionPath && ProjectionAlreadyThere(path, *job.projection)) {
        job.projectionInPlace = true;
        continue;
      }
      if (path == projectionPath && !job.projection->Disagreement.empty() &&
          IdentityOf(job.projection->DisagreeingPath) == id) {
        throw UsageError(job.projection->Disagreement + ", which the grid's \".prj\" would "
                         "replace; remove the wrong one, or give --srs or --output");
      }
      throw UsageError((option.empty() ? std::string() : option + ": ") + Quoted(path) +
                       " would replace the input file" +
                       (input->second == path ? std::string() : " " + Quoted(input->second)) +
                       (option.empty() ? "; give --output" : "; choose another name"));
    }
  }
}

}  // namespace

std::string Job::CornerOptions() const {
  if (request.Extent) return "--recentre and --cellsize";
  return std::string("--cellsize, ") + (request.XllCenter ? "--xllcenter" : "--xll") + " and " +
         (request.YllCenter ? "--yllcenter" : "--yll");
}

std::string Job::FrameSource() const {
  if (FrameGiven()) return "--lines and --columns";
  if (raw.Frame && raw.Frame->Source == FactSource::SrtmTile) return "the file size (SRTM tile)";
  if (raw.Frame && raw.Frame->Source == FactSource::HeaderFile) {
    return "header file " + DescribeFile(raw.HeaderPath);
  }
  return "frame-size file " + DescribeFile(raw.FrameSizePath);
}

std::string NameTellsNoType(const std::string& input) {
  std::string endings;
  for (std::size_t i = kRawNameRules.size(); i-- > 0;) {
    endings += std::string(i + 1 == kRawNameRules.size() ? "" : " nor in ") + "\"" +
               std::string(kRawNameRules[i].Ending) + "\"";
  }
  return "the name " + Quoted(input) + " ends neither in " + endings;
}

UsageError TypeRequired(const std::string& input) {
  if (input == "-") return UsageError("--type is required for - (standard input)");
  return UsageError("--type is required: " + NameTellsNoType(input));
}

std::vector<Job> SettleJobs(const Options& o, std::vector<std::string>* warnings) {
  CheckCommon(o);
  // One coordinate system for every input: made once.
  std::optional<ProjectionChoice> projection;
  if (o.srs) {
    try {
      // A file holding the system, as GIS users keep it (a ".prj"), or the
      // system itself.
      const auto text = ReadSmallTextFile(*o.srs, "coordinate system file");
      try {
        projection.emplace();
        projection->Text = EsriWkt(text ? *text : *o.srs);
      } catch (const ConversionError& error) {
        if (!text) throw;
        throw ConversionError("file " + Quoted(*o.srs) + ": " + error.what());
      }
    } catch (const ConversionError& error) {
      throw UsageError(std::string("--srs: ") + error.what());
    }
  }
  std::vector<Job> jobs;
  std::vector<std::string> passedOver;
  for (const std::string& given : o.inputs) {
    std::vector<std::string> members;
    try {
      members = given == "-" ? std::vector<std::string>{given}
                             : ExpandArchiveInput(given, passedOver);
    } catch (const ConversionError&) {
      // An archive that does not read, or holds no DEM: its fault, at its turn.
      Job failed;
      failed.parameters.InputPath = WithoutGdalPrefix(given);
      failed.rawError = std::current_exception();
      failed.rawResolved = true;
      jobs.push_back(std::move(failed));
      continue;
    }
    if (o.output && members.size() > 1) {
      throw UsageError("--output names one file, and archive " + Quoted(WithoutGdalPrefix(given)) +
                       " holds " + std::to_string(members.size()) +
                       " DEMs; give --output-dir, or name one member, e.g. " + Quoted(members.front()));
    }
    const bool expanded = members.size() != 1 || members.front() != WithoutGdalPrefix(given);
    for (const std::string& input : members) {
      jobs.push_back(Settle(o, input, projection));
      jobs.back().archiveGiven = expanded;
    }
  }
  if (warnings) warnings->insert(warnings->end(), passedOver.begin(), passedOver.end());
  // Two inputs must not write one output, whatever runs first.
  std::vector<std::pair<std::string, std::string>> outputs;  // output, input
  for (const Job& job : jobs) {
    if (!job.parameters.OutputPath.empty()) {
      outputs.emplace_back(job.parameters.OutputPath, job.parameters.InputPath);
    }
  }
  std::sort(outputs.begin(), outputs.end());
  const auto twice = std::adjacent_find(outputs.begin(), outputs.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; });
  if (twice != outputs.end()) {
    const bool members = SplitMemberPath(twice->second) || SplitMemberPath(std::next(twice)->second);
    if (!members) throw UsageError("two INPUTs would both write " + Quoted(twice->first) + "; rename one");
    throw UsageError(Quoted(twice->second) + " and " + Quoted(std::next(twice)->second) +
                     " would both write " + Quoted(twice->first) +
                     "; convert one of them on its own with --output");
  }
  if (!o.info) RefuseOutputsOverInputs(jobs, o);
  return jobs;
}

void ResolveRaw(Job& job) {
  if (job.rawResolved) return;
  job.rawResolved = true;
  try {
    // What lies beside the raw file was read by the first look; only the
    // frame-size file is left.
    CompleteDescription(job.raw, job.request.Raw, FrameSizeFileAbsence::OnlyWhenMissing);
  } catch (const ConversionError&) {
    job.rawError = std::current_exception();
  }
}

std::optional<std::string> SurplusNote(const Job& job) {
  const ConversionParameters& p = job.parameters;
  if (NamesOpenStream(p.InputPath)) return std::nullopt;
  const FileFacts file = LookUpFile(p.InputPath);
  if (file.Kind != FileKind::Regular || file.Size < 0) return std::nullopt;
  return SurplusBytesNote(static_cast<std::uint64_t>(file.Size), p.Frame, p.Format);
}

bool SettleRawFacts(Job& job, bool info) {
  ResolveRaw(job);
  if (job.rawError) std::rethrow_exception(job.rawError);
  const ConversionParameters& p = job.parameters;
  const RawDescription& raw = job.raw;
  if (raw.BandUnpicked() && !info) {
    throw UsageError("raw file " + Quoted(p.InputPath) + " holds " +
                     CountText(static_cast<std::uint64_t>(raw.Bands.Value.Count), "band") + " (" +
                     BandLayoutName(raw.Bands.Value.Layout) + ", header file " +
                     Quoted(raw.HeaderPath) + "), and a grid one; pick one with --band N");
  }
  if (!raw.Frame) {
    // A raw file that is missing or no file at all (a folder) is the fault
    // to name, not its frame-size file.
    InputFile(p.InputPath, "raw file");
    // What is known of the samples goes to the frame suggestions.
    job.parameters.Format = raw.Raw();
    if (info) return false;
    throw UsageError("no frame size for " + Quoted(p.InputPath) + ": its frame-size file " +
                     Quoted(p.FrameSizePath) + " cannot be opened; give --lines and --columns");
  }
  job.settled = SettleRun(raw, job.request, job.parameters);
  return true;
}

}  // namespace tarnelo::cli
