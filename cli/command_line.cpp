#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <mutex>
#include <cstdio>

#include "ascii_grid_text.h"
#include "ascii_grid_writer.h"
#include "conversion_parameters.h"
#include "errors.h"
#include "file_identity.h"
#include "frame_suggestion.h"
#include "georeference.h"
#include "input_file.h"
#include "json_text.h"
#include "number_text.h"
#include "output_file.h"
#include "progress_bar.h"
#include "projection_file.h"
#include "raw_samples.h"
#include "utf8_path.h"

namespace tarnelo::cli {

namespace {

constexpr char kProgram[] = "tarnelo-convert";

constexpr char kDescription[] =
    "Converts a headerless raw DEM into an ESRI ASCII grid whose values are in metres.";

constexpr char kFooter[] = R"(Exit status: 0 success, 1 failed conversion, 2 usage error.

Example:
  tarnelo-convert -u cm --cellsize 30 --xll 500000 --yll 2000000 -o site site_m4.raw
converts site_m4.raw (4-byte samples in centimetres, frame size from site_m4.txt)
into site.asc with 30 m cells and its lower-left corner at 500000, 2000000.)";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The options as given, before they are checked against one another.
struct Options {
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  std::optional<std::string> outputDir;
  std::optional<std::string> jobs;
  bool json = false;
  std::optional<std::string> unit;
  std::optional<std::string> lines;
  std::optional<std::string> columns;
  std::optional<std::string> type;
  std::optional<std::string> bytes;
  std::optional<std::string> byteOrder;
  std::optional<std::string> skip;
  std::optional<std::string> noData;
  std::optional<std::string> noDataValue;
  std::optional<std::string> cellSize;
  std::optional<std::string> decimals;
  std::optional<std::string> xll;
  std::optional<std::string> yll;
  std::optional<std::string> recentre;
  std::optional<std::string> srs;
  bool info = false;
  bool quiet = false;
  bool noSync = false;
};

// A check of one option's text; its message follows the option's name.
CLI::Validator Check(const char* typeName, std::function<std::string(const std::string&)> check) {
  return CLI::Validator(
      [check = std::move(check)](std::string& text) { return check(text); }, "", typeName);
}

// A sign and digits only.
bool IsWholeNumberText(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

std::string WholeCount(const std::string& text) {
  const auto value = ParseWholeInt(text);
  if (!value && IsWholeNumberText(text) && text[0] != '-') {
    return text + " is too large; a frame size is at most 2147483647";
  }
  if (!value && !IsWholeNumberText(text)) return Quoted(text) + " is not a whole number";
  if (!value || *value < 0) return text + " is negative; a frame size is 0 or more";
  return {};
}

std::string Number(const std::string& text) {
  const auto value = ParseWholeReal(text);
  if (!value) return Quoted(text) + " is not a number";
  // "1e-400" reads as 0, which is not what was typed (a no-data value of 0
  // would make every real zero a void).
  if (*value == 0 && HasNonZeroDigit(text)) {
    return text + " lies below the smallest number (about 4.9e-324) and would read as 0";
  }
  return {};
}

// The exact decimal text of any double fits: "-0." and the 1074 decimals of
// the smallest one. A longer no-data text is no number a reader can take.
constexpr std::size_t kLongestNumberText = 1077;

// Every option is declared once: its names, its check and its help.
void Declare(CLI::App& app, Options& o) {
  app.add_option("INPUT", o.inputs, "the raw DEMs; - reads one from standard input")->required();
  auto* output = app.add_option("-o,--output", o.output,
                                "output file with one INPUT; \".asc\" is appended unless NAME "
                                "already ends in \".asc\"; - writes to standard output")
                     ->type_name("NAME")
                     ->check(Check("NAME", [](const std::string& t) {
                       return t.empty() ? std::string("the name is empty") : std::string();
                     }));
  app.add_option("-O,--output-dir", o.outputDir,
                 "folder of the outputs, each named like its INPUT with \".asc\" in place of "
                 "its extension (required with several INPUTs)")
      ->type_name("DIR")
      ->check(Check("DIR", [](const std::string& t) {
        std::error_code error;
        return std::filesystem::is_directory(PathFromUtf8(t), error) ? std::string()
                                                       : Quoted(t) + " is not a folder";
      }))
      ->excludes(output);
  app.add_option("-j,--jobs", o.jobs, "files converted at once (default: one per core)")
      ->type_name("N")
      ->check(Check("N", [](const std::string& t) {
        const auto value = ParseWholeInt(t);
        return value && *value >= 1 ? std::string() : Quoted(t) + " is not a count of 1 or more";
      }));
  app.add_option("-u,--unit", o.unit,
                 "unit of the stored values: m, dm, cm or mm (divisor 1, 10, 100, 1000) "
                 "(required unless --info)")
      ->type_name("UNIT")
      ->check(Check("UNIT", [](const std::string& t) {
        return UnitFromName(t) ? std::string()
                               : Quoted(t) + " is not a unit; use m, dm, cm or mm";
      }));
  auto* lines = app.add_option("--lines", o.lines,
                               "frame size; both or neither. Default: read from INPUT's "
                               "frame-size file (INPUT with the extension \".txt\"); when given "
                               "and that file is missing, it is written")
                    ->type_name("N")
                    ->check(Check("N", WholeCount));
  auto* columns = app.add_option("--columns", o.columns, "see --lines")
                      ->type_name("N")
                      ->check(Check("N", WholeCount));
  lines->needs(columns);
  columns->needs(lines);
  auto* type = app.add_option("-t,--type", o.type,
                              "sample type: u8, i8, u16, i16, u32, i32, f32 or f64. Default: "
                              "u16 for a name ending \"_m2.raw\", i32 for \"_m4.raw\" (in any "
                              "case), otherwise required")
                   ->type_name("TYPE")
                   ->check(Check("TYPE", [](const std::string& t) {
                     return SampleTypeFromName(t) ? std::string()
                                                  : Quoted(t) +
                                                        " is not a sample type; use u8, i8, "
                                                        "u16, i16, u32, i32, f32 or f64";
                   }));
  app.add_option("--bytes", o.bytes, "sample width 2 or 4: the same as --type u16 or i32")
      ->type_name("2|4")
      ->check(Check("2|4", [](const std::string& t) {
        const auto width = ParseWholeInt(t);
        return width == 2 || width == 4 ? std::string() : Quoted(t) + " is neither 2 nor 4";
      }))
      ->excludes(type);
  app.add_option("--byte-order", o.byteOrder, "byte order of the samples: little (default) or big")
      ->type_name("ORDER")
      ->check(Check("ORDER", [](const std::string& t) {
        return ByteOrderFromName(t) ? std::string() : Quoted(t) + " is neither little nor big";
      }));
  app.add_option("--skip", o.skip, "bytes before the first sample (a header to pass over)")
      ->type_name("N")
      ->check(Check("N", [](const std::string& t) {
        std::uint64_t value = 0;
        const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
        return !t.empty() && result.ec == std::errc() && result.ptr == t.data() + t.size()
                   ? std::string()
                   : Quoted(t) + " is not a count of bytes";
      }));
  app.add_option("--nodata", o.noData,
                 "samples equal to V (in the sample type) become no-data cells; NaN samples "
                 "always are")
      ->type_name("V")
      ->check(Check("V", Number));
  app.add_option("--nodata-value", o.noDataValue,
                 "the no-data value the header declares and no-data cells carry "
                 "(default -9999.9999)")
      ->type_name("V")
      ->check(Check("V", [](const std::string& t) {
        if (t.size() > kLongestNumberText) {
          return "the text is " + std::to_string(t.size()) +
                 " characters long; a number needs at most " +
                 std::to_string(kLongestNumberText);
        }
        return Number(t);
      }));
  app.add_option("--cellsize", o.cellSize, "cell size in metres, above 0 (required unless --info)")
      ->type_name("X")
      ->check(Check("X", [](const std::string& t) {
        if (std::string problem = Number(t); !problem.empty()) return problem;
        return *ParseWholeReal(t) > 0 ? std::string() : t + " is not above 0";
      }));
  app.add_option("--decimals", o.decimals, "decimals of the cell values, 0 to 12 (default 6)")
      ->type_name("N")
      ->check(Check("N", [](const std::string& t) {
        const auto value = ParseWholeInt(t);
        return value && *value >= 0 && *value <= 12 ? std::string()
                                                    : Quoted(t) + " is not a count from 0 to 12";
      }));
  auto* xll = app.add_option("--xll", o.xll, "lower-left corner x (default 0)")
                  ->type_name("X")
                  ->check(Check("X", Number));
  auto* yll = app.add_option("--yll", o.yll, "lower-left corner y (default 0)")
                  ->type_name("Y")
                  ->check(Check("Y", Number));
  app.add_option("--recentre", o.recentre,
                 "re-centre that extent on the frame (frame size times cell size around its "
                 "centre) and use the new lower-left corner, which is printed on standard error")
      ->type_name("XMIN,XMAX,YMIN,YMAX")
      ->excludes(xll)
      ->excludes(yll);
  app.add_option("--srs", o.srs,
                 "coordinate system of the grid (EPSG:25830, a PROJ string, WKT): written as "
                 "ESRI WKT to the output's name with \".prj\" in place of \".asc\"")
      ->type_name("CRS");
  app.add_flag("--info", o.info,
               "describe INPUT (frame size, type, sizes, no-data count, value range; likely "
               "frame sizes when none is known) and write nothing")
      ->disable_flag_override();
  app.add_flag("--json", o.json, "with --info: one JSON object per INPUT, one a line")
      ->disable_flag_override();
  app.add_flag("-q,--quiet", o.quiet, "no progress bar")->disable_flag_override();
  app.add_flag("--no-sync", o.noSync,
               "do not wait for the outputs to reach the disk before they replace anything: "
               "faster, but a power cut soon after may lose them")
      ->disable_flag_override();
}

// What a run is asked to do, settled from the options before any file is
// written.
struct Job {
  ConversionParameters parameters;
  bool frameGiven = false;
  bool writeFrameSizeFile = false;
  std::string frameSource;
  std::optional<GeoreferenceRecord> recentred;
  std::optional<std::string> projection;  // ESRI WKT for the ".prj"
  bool typeKnown = true;  // given, or told by the name
};

UsageError TypeRequired(const std::string& input) {
  if (input == "-") return UsageError("--type is required for - (standard input)");
  return UsageError("--type is required: the name " + Quoted(input) +
                    " ends neither in \"_m2.raw\" nor in \"_m4.raw\"");
}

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
  if (!several && !o.output && !o.outputDir) throw UsageError("--output is required");
  if (!o.unit) throw UsageError("--unit is required: m, dm, cm or mm");
  if (!o.cellSize) throw UsageError("--cellsize is required: the cell size in metres, above 0");
  if (o.outputDir && o.inputs.size() == 1 && o.inputs[0] == "-") {
    throw UsageError("- (standard input) has no name for an output in a folder; give --output");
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

Job Settle(const Options& o, const std::string& input) {
  Job job;
  ConversionParameters& p = job.parameters;
  const bool fromStandardInput = input == "-";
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
  }
  if (o.unit) p.Unit = *UnitFromName(*o.unit);
  p.SyncToDisk = !o.noSync;

  if (o.type) {
    p.Type = *SampleTypeFromName(*o.type);
  } else if (o.bytes) {
    p.Type = *ParseWholeInt(*o.bytes) == 2 ? SampleType::UInt16 : SampleType::Int32;
  } else if (const auto type = SampleTypeForName(p.InputPath)) {
    p.Type = *type;
  } else if (o.info && !fromStandardInput) {
    job.typeKnown = false;  // the frame suggestion tries every type
  } else {
    throw TypeRequired(fromStandardInput ? std::string("-") : p.InputPath);
  }
  if (o.byteOrder) p.Order = *ByteOrderFromName(*o.byteOrder);
  if (o.skip) std::from_chars(o.skip->data(), o.skip->data() + o.skip->size(), p.Skip);
  if (o.noData) {
    const double value = *ParseWholeReal(*o.noData);
    if (const auto problem = NoDataProblem(p.Type, value)) {
      throw UsageError("--nodata: " + *o.noData + " cannot be a sample of type " +
                       SampleTypeName(p.Type) + ": " + *problem);
    }
    p.NoData = value;
  }
  if (o.noDataValue) p.NoDataValue = *o.noDataValue;
  if (o.decimals) p.Decimals = *ParseWholeInt(*o.decimals);

  if (o.lines) {
    p.Frame = FrameSize{*ParseWholeInt(*o.lines), *ParseWholeInt(*o.columns)};
    job.frameGiven = true;
    job.frameSource = "--lines and --columns";
    std::error_code error;
    // A stream (standard input, "/dev/fd/N") has no folder to keep one in.
    job.writeFrameSizeFile = !o.info && !NamesOpenStream(p.InputPath) &&
                             !std::filesystem::exists(PathFromUtf8(p.FrameSizePath), error) &&
                             !error;
  } else if (fromStandardInput) {
    throw UsageError("- (standard input) has no frame-size file; give --lines and --columns");
  }

  if (o.cellSize) p.CellSize = *ParseWholeReal(*o.cellSize);
  if (o.xll) p.XllCorner = *ParseWholeReal(*o.xll);
  if (o.yll) p.YllCorner = *ParseWholeReal(*o.yll);
  if (o.recentre) {
    std::array<double, 4> extent{};
    std::string_view rest = *o.recentre;
    for (std::size_t k = 0; k < extent.size(); ++k) {
      const std::size_t comma = k + 1 < extent.size() ? rest.find(',') : std::string_view::npos;
      const auto value = ParseWholeReal(rest.substr(0, comma));
      if (!value || (k + 1 < extent.size()) == (comma == std::string_view::npos)) {
        throw UsageError("--recentre: " + Quoted(*o.recentre) +
                         " is not four numbers XMIN,XMAX,YMIN,YMAX");
      }
      extent[k] = *value;
      if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
    }
    GeoreferenceRecord record;
    record.PixelSize = p.CellSize;
    record.XMin = extent[0];
    record.XMax = extent[1];
    record.YMin = extent[2];
    record.YMax = extent[3];
    job.recentred = record;  // completed once the frame size is known
  }
  if (o.srs) {
    try {
      job.projection = EsriWkt(*o.srs);
    } catch (const ConversionError& error) {
      throw UsageError(std::string("--srs: ") + error.what());
    }
  }
  return job;
}

// Nothing a run writes may be a file it reads, whatever name leads there: a
// ".prj" or a grid named like another input, a hard link, a link.
void RefuseOutputsOverInputs(const std::vector<Job>& jobs, const Options& o) {
  std::map<FileIdentity, std::string> inputs;
  for (const Job& job : jobs) {
    const ConversionParameters& p = job.parameters;
    if (const auto id = IdentityOf(p.InputPath)) inputs.emplace(*id, p.InputPath);
    if (job.frameGiven) continue;
    if (const auto id = IdentityOf(p.FrameSizePath)) inputs.emplace(*id, p.FrameSizePath);
  }
  const std::string gridOption = o.outputDir ? "--output-dir" : "--output";
  for (const Job& job : jobs) {
    const ConversionParameters& p = job.parameters;
    if (p.OutputPath.empty()) continue;
    std::vector<std::pair<std::string, std::string>> written = {{p.OutputPath, gridOption}};
    if (job.projection) written.emplace_back(ProjectionFileName(p.OutputPath), "--srs");
    if (job.writeFrameSizeFile) written.emplace_back(p.FrameSizePath, "--lines");
    for (const auto& [path, option] : written) {
      const auto id = IdentityOf(path);
      const auto input = id ? inputs.find(*id) : inputs.end();
      if (input == inputs.end()) continue;
      throw UsageError(option + ": " + Quoted(path) + " would replace the input file" +
                       (input->second == path ? std::string() : " " + Quoted(input->second)) +
                       "; choose another name");
    }
  }
}

// The frame size from the frame-size file when the options give none; false
// when there is none (only --info goes on without one).
bool SettleFrameSize(Job& job, bool info) {
  ConversionParameters& p = job.parameters;
  if (!job.frameGiven) {
    const auto frame = ReadFrameSize(p.FrameSizePath, FrameSizeFileAbsence::OnlyWhenMissing);
    if (!frame) {
      // A raw file that is missing or no file at all (a folder) is the
      // fault to name, not its frame-size file.
      InputFile(p.InputPath, "raw file");
      if (info) return false;
      throw UsageError("no frame size for " + Quoted(p.InputPath) + ": its frame-size file " +
                       Quoted(p.FrameSizePath) + " cannot be opened; give --lines and --columns");
    }
    p.Frame = *frame;
    job.frameSource = "frame-size file " + DescribeFile(p.FrameSizePath);
  }
  if (job.recentred) {
    RecentreExtent(*job.recentred, p.Frame.Lines, p.Frame.Columns);
    p.SetGeoreference(*job.recentred);
  }
  return true;
}

// A sample value as --info shows it: integers without decimals, reals in
// their shortest exact form.
std::string SampleText(double value, SampleType type) {
  if (!IsFloat(type)) return IntToStr(static_cast<std::int64_t>(value));
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void SuggestFrames(const Job& job, std::ostream& out) {
  const ConversionParameters& p = job.parameters;
  const bool typeGiven = job.typeKnown;
  const auto suggestions = SuggestFrameSizes(
      p.InputPath, typeGiven ? std::optional<SampleType>(p.Type) : std::nullopt, p.Order, p.Skip);
  out << "frame size: unknown (no frame-size file " << DescribeFile(p.FrameSizePath)
      << ", no --lines and --columns)\n";
  if (suggestions.empty()) {
    out << "likely frame sizes: none found (no frame of 2 lines and 2 columns or more fits the "
           "file's size, or its samples do not vary)\n";
    return;
  }
  out << "likely frame sizes, likeliest first (lower scores are likelier):\n";
  for (const FrameSuggestion& s : suggestions) {
    char score[32];
    const auto result = std::to_chars(score, score + sizeof score, s.Score,
                                      std::chars_format::fixed, 3);
    out << "  " << CountText(static_cast<std::uint64_t>(s.Frame.Lines), "line") << " x "
        << CountText(static_cast<std::uint64_t>(s.Frame.Columns), "column") << " of "
        << SampleTypeName(s.Type) << ", score " << std::string_view(score, result.ptr - score)
        << ": --lines " << s.Frame.Lines << " --columns " << s.Frame.Columns
        << (typeGiven ? std::string() : std::string(" --type ") + SampleTypeName(s.Type)) << "\n";
  }
}

int Inform(Job& job, const Console& console, const ConversionProgress& progress) {
  const ConversionParameters& p = job.parameters;
  if (!SettleFrameSize(job, true)) {
    console.Out << "raw file: " << DescribeFile(p.InputPath) << "\n";
    SuggestFrames(job, console.Out);
    return kExitSuccess;
  }
  if (!job.typeKnown) throw TypeRequired(p.InputPath);
  std::ostream& out = console.Out;
  out << "raw file: " << DescribeFile(p.InputPath) << "\n";
  out << "frame size: " << CountText(static_cast<std::uint64_t>(p.Frame.Lines), "line") << " x "
      << CountText(static_cast<std::uint64_t>(p.Frame.Columns), "column") << " (from "
      << job.frameSource << ")\n"
      << "sample width: " << BytesPerSample(p.Type) << " bytes, "
      << (IsSigned(p.Type) ? "signed" : "unsigned") << "\n"
      << "sample type: " << SampleTypeName(p.Type) << ", " << ByteOrderName(p.Order)
      << "-endian, " << CountText(p.Skip, "header byte") << " skipped\n"
      << "expected size: " << RawBytesText(p.Frame, p.Raw())
      << (RawBytes(p.Frame, p.Raw()) == 1 ? " byte" : " bytes") << "\n";
  const std::int64_t size = InputFile(p.InputPath, "raw file").Size();
  out << "actual size: "
      << (size < 0 ? std::string("unknown (not a regular file)")
                   : CountText(static_cast<std::uint64_t>(size), "byte"))
      << "\n" << std::flush;
  const SampleStatistics statistics = ScanRawFile(p.InputPath, p.Frame, p.Raw(), p.NoData, progress);
  out << "no-data samples: " << statistics.NoData << "\n"
      << "value range: "
      << (statistics.Minimum ? SampleText(*statistics.Minimum, p.Type) + " to " +
                                   SampleText(*statistics.Maximum, p.Type)
                             : std::string("none (no samples)"))
      << "\n";
  return kExitSuccess;
}

// A sample value in JSON: a number, or null where JSON has none (infinity).
std::string JsonSample(const std::optional<double>& value, SampleType type) {
  if (!value || !std::isfinite(*value)) return "null";
  return SampleText(*value, type);
}

// --info --json: the same facts as the text, one object on one line.
int InformJson(Job& job, const Console& console, const ConversionProgress& progress) {
  const ConversionParameters& p = job.parameters;
  std::string json = JsonInput(p.InputPath);
  if (!SettleFrameSize(job, true)) {
    const auto suggestions =
        SuggestFrameSizes(p.InputPath, job.typeKnown ? std::optional<SampleType>(p.Type) : std::nullopt,
                          p.Order, p.Skip);
    json += ",\"frame\":null,\"type\":" +
            (job.typeKnown ? JsonText(SampleTypeName(p.Type)) : std::string("null")) +
            ",\"byte_order\":" + JsonText(ByteOrderName(p.Order)) +
            ",\"skip\":" + std::to_string(p.Skip) + ",\"suggestions\":[";
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
      const FrameSuggestion& s = suggestions[i];
      char score[32];
      const auto result = std::to_chars(score, score + sizeof score, s.Score);
      json += std::string(i > 0 ? "," : "") + "{\"lines\":" + std::to_string(s.Frame.Lines) +
              ",\"columns\":" + std::to_string(s.Frame.Columns) +
              ",\"type\":" + JsonText(SampleTypeName(s.Type)) +
              ",\"score\":" + std::string(score, result.ptr) + "}";
    }
    console.Out << json << "]}\n";
    return kExitSuccess;
  }
  if (!job.typeKnown) throw TypeRequired(p.InputPath);
  const std::int64_t size = InputFile(p.InputPath, "raw file").Size();
  const SampleStatistics statistics = ScanRawFile(p.InputPath, p.Frame, p.Raw(), p.NoData, progress);
  json += ",\"frame\":{\"lines\":" + std::to_string(p.Frame.Lines) +
          ",\"columns\":" + std::to_string(p.Frame.Columns) +
          ",\"source\":" + JsonText(job.frameSource) + "}" +
          ",\"type\":" + JsonText(SampleTypeName(p.Type)) +
          ",\"byte_order\":" + JsonText(ByteOrderName(p.Order)) +
          ",\"skip\":" + std::to_string(p.Skip) +
          ",\"expected_bytes\":" + RawBytesText(p.Frame, p.Raw()) +
          ",\"actual_bytes\":" + (size < 0 ? std::string("null") : std::to_string(size)) +
          ",\"no_data\":" + std::to_string(statistics.NoData) +
          ",\"minimum\":" + JsonSample(statistics.Minimum, p.Type) +
          ",\"maximum\":" + JsonSample(statistics.Maximum, p.Type) + "}";
  console.Out << json << "\n";
  return kExitSuccess;
}

int Convert(Job& job, const Console& console, const ConversionProgress& progress,
            const PipelineLayout& layout) {
  SettleFrameSize(job, false);
  const ConversionParameters& p = job.parameters;
  if (const auto problem = GeoreferenceProblem(p)) {
    throw UsageError(std::string(job.recentred ? "--recentre and --cellsize" : "--cellsize, --xll and --yll") +
                     " for " + DescribeFile(p.InputPath) + ": " + *problem);
  }
  if (job.recentred) {
    console.Err << kProgram << ": re-centred lower-left corner: xllcorner "
                << FormatFixedSix(p.XllCorner) << ", yllcorner " << FormatFixedSix(p.YllCorner)
                << "\n";
  }
  // The ".prj" is ready before the grid is written and replaces the old one
  // only after it: a failed run leaves neither. Once the grid is in place the
  // run has succeeded, and a stop asked for then no longer holds back the
  // files that complete it.
  const ReplaceOptions completing{.Sync = p.SyncToDisk, .HonourStop = false};
  std::unique_ptr<AtomicOutputFile> projection;
  if (job.projection) {
    projection = std::make_unique<AtomicOutputFile>(ProjectionFileName(p.OutputPath),
                                                    "coordinate system file", completing);
    projection->Write(job.projection->data(), job.projection->size());
  }
  ConvertRawFile(p, progress, layout);
  if (projection) projection->Commit();
  // Only after success: a failed run leaves no trace, not even this file.
  // The grid is complete by now, so failing to keep the frame size for next
  // time is worth a warning, not a failed run.
  if (job.writeFrameSizeFile) {
    try {
      WriteFrameSize(p.FrameSizePath, p.Frame, completing);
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

}  // namespace

namespace {

// The program's options, help and version included.
void DeclareAll(CLI::App& app, Options& options) {
  app.footer(kFooter);
  app.set_version_flag("--version", std::string(kProgram) + " " + TARNELO_VERSION,
                       "the program's version");
  app.set_help_flag("-h,--help", "this text");
  app.get_formatter()->column_width(30);
  Declare(app, options);
}

}  // namespace

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Long options may be shortened as long as one option still fits ("--out"
// for "--output"); an unknown one is refused with the nearest name.
std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& names) {
  std::vector<std::string> expanded;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (argument == "--") optionsEnded = true;
    if (optionsEnded || !argument.starts_with("--") || argument.size() == 2) {
      expanded.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string rest = equals == std::string::npos ? std::string() : argument.substr(equals);
    std::vector<std::string> fits;
    for (const std::string& known : names) {
      if (known == name) fits = {known};
      if (known == name) break;
      if (known.starts_with("--") && known.starts_with(name)) fits.push_back(known);
    }
    // "--out" is "--output" even though "--output-dir" begins alike: the
    // shortest fit wins when every other fit begins with it.
    if (fits.size() > 1) {
      const std::string shortest =
          *std::min_element(fits.begin(), fits.end(),
                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
      if (std::all_of(fits.begin(), fits.end(),
                      [&](const std::string& fit) { return fit.starts_with(shortest); })) {
        fits = {shortest};
      }
    }
    if (fits.size() == 1) {
      expanded.push_back(fits.front() + rest);
    } else if (fits.size() > 1) {
      std::string list;
      for (const std::string& fit : fits) list += (list.empty() ? "" : ", ") + fit;
      throw UsageError(name + " is ambiguous: it may be " + list);
    } else {
      std::string nearest;
      std::size_t distance = name.size() / 2 + 1;  // farther is no likely slip
      for (const std::string& known : names) {
        if (!known.starts_with("--")) continue;
        const std::size_t d = EditDistance(name, known);
        if (d < distance) {
          distance = d;
          nearest = known;
        }
      }
      throw UsageError("unknown option " + name +
                       (nearest.empty() ? std::string("; see --help")
                                        : "; did you mean " + nearest + "?"));
    }
  }
  return expanded;
}

}  // namespace

std::vector<std::string> OptionNames() {
  CLI::App app(kDescription, kProgram);
  Options options;
  DeclareAll(app, options);
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

namespace {

// Samples a file in flight writes at a time, at least, however many files
// share the cores.
constexpr std::size_t kSmallestBlock = 4096;

// Several inputs at once: jobs on a few threads, one progress bar for all
// samples, one line for each failure and a summary at the end.
class Batch {
 public:
  Batch(std::vector<Job>& jobs, const Options& options, const Console& console,
        const PipelineLayout& layout)
      : jobs_(jobs),
        options_(options),
        console_(console),
        bar_(console.Err, console.ErrIsTerminal && !options.quiet, console.ProgressDelay) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    workers_ = options.jobs ? *ParseWholeInt(*options.jobs) : static_cast<int>(cores);
    workers_ = std::min<int>(workers_, static_cast<int>(jobs.size()));
    layout_ = layout;
    // The cores are shared between the files in flight.
    if (layout_.Threads == 0) layout_.Threads = std::max(1, static_cast<int>(cores) / workers_);
    // More files than cores wait on the disks more than they format: their
    // blocks shrink so that the buffers of all of them stay about those of
    // one file per core, however large -j is.
    if (static_cast<unsigned>(workers_) > cores) {
      const std::size_t share = layout_.BlockSamples * cores / static_cast<unsigned>(workers_);
      layout_.BlockSamples = std::max(std::bit_floor(std::max<std::size_t>(share, 1)),
                                      std::min<std::size_t>(layout_.BlockSamples, kSmallestBlock));
      layout_.PartSamples = std::min(layout_.PartSamples, layout_.BlockSamples);
    }
    // The bar counts samples: the frame sizes are looked up now (a file that
    // fails here fails again, with its message, when its turn comes).
    for (const Job& job : jobs) {
      std::uint64_t samples = SamplesOf(job);
      if (!job.frameGiven) {
        try {
          if (const auto frame = ReadFrameSize(job.parameters.FrameSizePath)) {
            samples = static_cast<std::uint64_t>(frame->Lines) * frame->Columns;
          }
        } catch (const ConversionError&) {
        }
      }
      samples_.push_back(std::max<std::uint64_t>(1, samples));
      total_ += samples_.back();
    }
  }

  int Run() {
    std::vector<std::thread> workers;
    for (int i = 0; i < workers_; ++i) workers.emplace_back([this] { Work(); });
    for (auto& worker : workers) worker.join();
    std::lock_guard lock(consoleMutex_);
    bar_.Clear();
    console_.Err << kProgram << ": " << converted_ << " converted, " << failed_ << " failed"
                 << (stopped_ > 0 ? ", " + std::to_string(stopped_) + " not done" : std::string())
                 << "\n";
    return failed_ + stopped_ > 0 ? kExitFailure : kExitSuccess;
  }

 private:
  static std::uint64_t SamplesOf(const Job& job) {
    const FrameSize frame = job.parameters.Frame;
    return job.frameGiven ? static_cast<std::uint64_t>(frame.Lines) * frame.Columns : 0;
  }

  std::vector<std::uint64_t> samples_;  // each job's share of the bar

  void Work() {
    for (;;) {
      const std::size_t index = next_.fetch_add(1);
      if (index >= jobs_.size()) return;
      Job& job = jobs_[index];
      if (console_.Interrupted && console_.Interrupted()) {
        ++stopped_;
        continue;
      }
      std::uint64_t reported = 0;
      const std::uint64_t share = samples_[index];
      const ConversionProgress progress = [&](std::uint64_t done, std::uint64_t total) {
        if (console_.Interrupted && console_.Interrupted()) return false;
        const std::uint64_t now = total > 0 ? done * share / total : share;
        Advance(now - reported);
        reported = now;
        return true;
      };
      // What Convert says besides its result (the re-centred corner, a
      // warning) is passed on whole, under the batch's lock.
      std::ostringstream said;
      try {
        Convert(job, Console{said, said}, progress, layout_);
        ++converted_;
        Pass(said.str());
      } catch (const ConversionCancelled& error) {
        ++stopped_;
        Pass(said.str() + kProgram + ": " + error.what() + "\n");
      } catch (const std::exception& error) {
        ++failed_;
        Pass(said.str() + kProgram + ": " + error.what() + "\n");
      }
      Advance(share - std::min(reported, share));
    }
  }

  void Advance(std::uint64_t samples) {
    std::lock_guard lock(consoleMutex_);
    done_ += samples;
    bar_.Update(std::min(done_, total_), total_);
  }

  void Pass(const std::string& lines) {
    if (lines.empty()) return;
    std::lock_guard lock(consoleMutex_);
    bar_.Clear();
    console_.Err << lines;
  }

  std::vector<Job>& jobs_;
  const Options& options_;
  const Console& console_;
  PipelineLayout layout_;
  int workers_ = 1;
  std::mutex consoleMutex_;
  ProgressBar bar_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> converted_{0};
  std::atomic<int> failed_{0};
  std::atomic<int> stopped_{0};
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout) {
  CLI::App app(kDescription, kProgram);
  Options options;
  DeclareAll(app, options);

  std::vector<Job> jobs;
  try {
    const std::vector<std::string> expanded = ExpandLongOptions(arguments, OptionNames());
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(expanded.rbegin(), expanded.rend());
    app.parse(reversed);
    CheckCommon(options);
    for (const std::string& input : options.inputs) jobs.push_back(Settle(options, input));
    // Two inputs must not write one output, whatever runs first.
    std::vector<std::string> outputs;
    for (const Job& job : jobs) {
      if (!job.parameters.OutputPath.empty()) outputs.push_back(job.parameters.OutputPath);
    }
    std::sort(outputs.begin(), outputs.end());
    const auto twice = std::adjacent_find(outputs.begin(), outputs.end());
    if (twice != outputs.end()) {
      throw UsageError("two INPUTs would both write " + Quoted(*twice) + "; rename one");
    }
    RefuseOutputsOverInputs(jobs, options);
  } catch (const CLI::CallForHelp&) {
    console.Out << app.help();
    return kExitSuccess;
  } catch (const CLI::CallForVersion& version) {
    console.Out << version.what() << "\n";
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    console.Err << kProgram << ": " << error.what() << "\n";
    return kExitUsage;
  } catch (const UsageError& error) {
    console.Err << kProgram << ": " << error.what() << "\n";
    return kExitUsage;
  }

  if (!options.info && jobs.size() > 1) return Batch(jobs, options, console, layout).Run();

  // One input, or --info on each in turn. No progress bar over a grid that
  // goes to standard output.
  const bool toPipe = options.output && *options.output == "-";
  ProgressBar bar(console.Err, console.ErrIsTerminal && !options.quiet && !toPipe,
                  console.ProgressDelay);
  const ConversionProgress progress = [&](std::uint64_t done, std::uint64_t total) {
    if (console.Interrupted && console.Interrupted()) return false;
    bar.Update(done, total);
    return true;
  };
  int code = kExitSuccess;
  for (Job& job : jobs) {
    // A consumer of --json sees every input: a failed one gets a line with
    // its error too.
    const auto fail = [&](const std::string& message, int status) {
      bar.Clear();
      console.Err << kProgram << ": " << message << "\n";
      if (options.json) {
        console.Out << JsonInput(job.parameters.InputPath) << ",\"error\":" << JsonText(message)
                    << "}\n";
      }
      code = std::max(code, status);
    };
    try {
      if (options.info) {
        if (options.json) {
          InformJson(job, console, progress);
        } else {
          Inform(job, console, progress);
        }
      } else {
        Convert(job, console, progress, layout);
      }
      bar.Clear();
    } catch (const UsageError& error) {
      fail(error.what(), kExitUsage);
    } catch (const std::bad_alloc&) {
      fail("not enough memory", kExitFailure);
    } catch (const std::exception& error) {
      fail(error.what(), kExitFailure);
    }
    if (console.Interrupted && console.Interrupted()) break;
  }
  return code;
}

}  // namespace tarnelo::cli
