#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "ascii_grid_text.h"
#include "ascii_grid_writer.h"
#include "conversion_parameters.h"
#include "errors.h"
#include "frame_suggestion.h"
#include "georeference.h"
#include "input_file.h"
#include "number_text.h"
#include "output_file.h"
#include "progress_bar.h"
#include "projection_file.h"
#include "raw_samples.h"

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
  std::string input;
  std::optional<std::string> output;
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
};

// A check of one option's text; its message follows the option's name.
CLI::Validator Check(const char* typeName, std::function<std::string(const std::string&)> check) {
  return CLI::Validator(
      [check = std::move(check)](std::string& text) { return check(text); }, "", typeName);
}

std::string WholeCount(const std::string& text) {
  const auto value = ParseWholeInt(text);
  if (!value) return Quoted(text) + " is not a whole number";
  if (*value < 0) return text + " is negative; a frame size is 0 or more";
  return {};
}

std::string Number(const std::string& text) {
  return ParseWholeReal(text) ? std::string() : Quoted(text) + " is not a number";
}

// Every option is declared once: its names, its check and its help.
void Declare(CLI::App& app, Options& o) {
  app.add_option("INPUT", o.input, "the raw DEM")->required();
  app.add_option("-o,--output", o.output,
                 "output file; \".asc\" is appended unless NAME already ends in \".asc\" "
                 "(required unless --info)")
      ->type_name("NAME")
      ->check(Check("NAME", [](const std::string& t) {
        return t.empty() ? std::string("the name is empty") : std::string();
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
      ->check(Check("V", Number));
  app.add_option("--cellsize", o.cellSize, "cell size in metres, above 0 (required unless --info)")
      ->type_name("X")
      ->check(Check("X", [](const std::string& t) {
        const auto value = ParseWholeReal(t);
        if (!value) return Quoted(t) + " is not a number";
        return *value > 0 ? std::string() : t + " is not above 0";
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
  app.add_flag("-q,--quiet", o.quiet, "no progress bar")->disable_flag_override();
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

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// The type a name tells by the desktop program's filter endings, in any case.
std::optional<SampleType> SampleTypeForAnyCase(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return SampleTypeForName(name);
}

UsageError TypeRequired(const std::string& input) {
  return UsageError("--type is required: the name " + Quoted(input) +
                    " ends neither in \"_m2.raw\" nor in \"_m4.raw\"");
}

Job Settle(const Options& o) {
  Job job;
  ConversionParameters& p = job.parameters;
  p.InputPath = o.input;
  p.FrameSizePath = FrameSizeFileName(p.InputPath);

  if (o.info) {
    if (o.output) throw UsageError("--info writes nothing; leave out --output");
  } else {
    if (!o.output) throw UsageError("--output is required");
    if (!o.unit) throw UsageError("--unit is required: m, dm, cm or mm");
    if (!o.cellSize) throw UsageError("--cellsize is required: the cell size in metres, above 0");
  }
  if (o.output) {
    std::error_code error;
    if (o.output->back() == '/' || std::filesystem::is_directory(*o.output, error)) {
      throw UsageError("--output: " + Quoted(*o.output) + " is a folder; give a file name");
    }
    p.OutputPath = OutputNameFromOption(*o.output);
    if (SameFile(p.OutputPath, p.InputPath)) {
      throw UsageError("--output: " + Quoted(p.OutputPath) +
                       " would replace the input file; choose another name");
    }
  }
  if (o.unit) p.Unit = *UnitFromName(*o.unit);

  if (o.type) {
    p.Type = *SampleTypeFromName(*o.type);
  } else if (o.bytes) {
    p.Type = *ParseWholeInt(*o.bytes) == 2 ? SampleType::UInt16 : SampleType::Int32;
  } else if (const auto type = SampleTypeForAnyCase(p.InputPath)) {
    p.Type = *type;
  } else if (o.info) {
    job.typeKnown = false;  // the frame suggestion tries every type
  } else {
    throw TypeRequired(p.InputPath);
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
    job.writeFrameSizeFile = !o.info && !std::filesystem::exists(p.FrameSizePath, error) && !error;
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

// The frame size from the frame-size file when the options give none; false
// when there is none (only --info goes on without one).
bool SettleFrameSize(Job& job, bool info) {
  ConversionParameters& p = job.parameters;
  if (!job.frameGiven) {
    const auto frame = ReadFrameSize(p.FrameSizePath);
    if (!frame) {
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
      << "expected size: " << CountText(RawBytes(p.Frame, p.Raw()), "byte") << "\n";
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

int Convert(Job& job, const Console& console, const ConversionProgress& progress,
            const PipelineLayout& layout) {
  SettleFrameSize(job, false);
  const ConversionParameters& p = job.parameters;
  if (job.recentred) {
    console.Err << kProgram << ": re-centred lower-left corner: xllcorner "
                << FormatFixedSix(p.XllCorner) << ", yllcorner " << FormatFixedSix(p.YllCorner)
                << "\n";
  }
  // The ".prj" is ready before the grid is written and replaces the old one
  // only after it: a failed run leaves neither.
  std::unique_ptr<AtomicOutputFile> projection;
  if (job.projection) {
    projection = std::make_unique<AtomicOutputFile>(ProjectionFileName(p.OutputPath),
                                                    "coordinate system file");
    projection->Write(job.projection->data(), job.projection->size());
  }
  ConvertRawFile(p, progress, layout);
  if (projection) projection->Commit();
  // Only after success: a failed run leaves no trace, not even this file.
  // The grid is complete by now, so failing to keep the frame size for next
  // time is worth a warning, not a failed run.
  if (job.writeFrameSizeFile) {
    try {
      WriteFrameSize(p.FrameSizePath, p.Frame);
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

int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout) {
  CLI::App app(kDescription, kProgram);
  Options options;
  DeclareAll(app, options);

  std::optional<Job> job;
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
    job = Settle(options);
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

  ProgressBar bar(console.Err, console.ErrIsTerminal && !options.quiet, console.ProgressDelay);
  const ConversionProgress progress = [&](std::uint64_t done, std::uint64_t total) {
    if (console.Interrupted && console.Interrupted()) return false;
    bar.Update(done, total);
    return true;
  };
  const auto fail = [&](const std::string& message, int code) {
    bar.Clear();
    console.Err << kProgram << ": " << message << "\n";
    return code;
  };
  try {
    const int code = options.info ? Inform(*job, console, progress)
                                  : Convert(*job, console, progress, layout);
    bar.Clear();
    return code;
  } catch (const UsageError& error) {
    return fail(error.what(), kExitUsage);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory", kExitFailure);
  } catch (const std::exception& error) {
    return fail(error.what(), kExitFailure);
  }
}

}  // namespace tarnelo::cli
