#include "command_line.h"

#include <array>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "ascii_grid_text.h"
#include "ascii_grid_writer.h"
#include "conversion_parameters.h"
#include "errors.h"
#include "georeference.h"
#include "input_file.h"
#include "number_text.h"
#include "progress_bar.h"
#include "raw_samples.h"

namespace tarnelo::cli {

namespace {

constexpr char kProgram[] = "tarnelo-convert";

constexpr char kHelp[] =
    R"(Usage: tarnelo-convert [options] INPUT
Converts a headerless raw DEM (2-byte unsigned or 4-byte signed little-endian
samples) into an ESRI ASCII grid whose values are in metres.

  -o, --output NAME      output file; ".asc" is appended unless NAME already ends
                         in ".asc" (required unless --info)
  -u, --unit UNIT        unit of the stored integers: m, dm, cm or mm
                         (divisor 1, 10, 100, 1000) (required unless --info)
      --lines N          frame size; both or neither. Default: read from INPUT's
      --columns N          frame-size file (INPUT with the extension ".txt").
                           When given and that file is missing, it is written.
      --bytes 2|4        sample width. Default: 2 for a name ending "_m2.raw",
                         4 for "_m4.raw", otherwise required.
      --cellsize N       cell size in whole metres (default 0)
      --xll X, --yll Y   lower-left corner (default 0)
      --recentre XMIN,XMAX,YMIN,YMAX
                         re-centre that extent on the frame (frame size times
                         cell size around its centre) and use the new lower-left
                         corner, which is printed on standard error
      --info             print frame size, sample width, expected and actual
                         byte sizes and value range; write nothing
  -q, --quiet            no progress bar
  -h, --help             this text
      --version          the program's version

Exit status: 0 success, 1 failed conversion, 2 usage error.

Example:
  tarnelo-convert -u cm --cellsize 30 --xll 500000 --yll 2000000 -o site site_m4.raw
converts site_m4.raw (4-byte samples in centimetres, frame size from site_m4.txt)
into site.asc with 30 m cells and its lower-left corner at 500000, 2000000.
)";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

enum class Id { Output, Unit, Lines, Columns, Bytes, CellSize, Xll, Yll, Recentre, Info, Quiet,
                Help, Version };

struct OptionForm {
  Id id;
  std::string_view longName;
  std::string_view shortName;
  bool takesValue;
};

constexpr std::array kOptions{
    OptionForm{Id::Output, "--output", "-o", true},   OptionForm{Id::Unit, "--unit", "-u", true},
    OptionForm{Id::Lines, "--lines", "", true},       OptionForm{Id::Columns, "--columns", "", true},
    OptionForm{Id::Bytes, "--bytes", "", true},       OptionForm{Id::CellSize, "--cellsize", "", true},
    OptionForm{Id::Xll, "--xll", "", true},           OptionForm{Id::Yll, "--yll", "", true},
    OptionForm{Id::Recentre, "--recentre", "", true}, OptionForm{Id::Info, "--info", "", false},
    OptionForm{Id::Quiet, "--quiet", "-q", false},    OptionForm{Id::Help, "--help", "-h", false},
    OptionForm{Id::Version, "--version", "", false},
};

struct Options {
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::optional<std::string> unit;
  std::optional<std::string> lines;
  std::optional<std::string> columns;
  std::optional<std::string> bytes;
  std::optional<std::string> cellSize;
  std::optional<std::string> xll;
  std::optional<std::string> yll;
  std::optional<std::string> recentre;
  bool info = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

Options ParseArguments(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (options.input) {
        throw UsageError("more than one input file: " + Quoted(*options.input) + " and " +
                         Quoted(argument));
      }
      options.input = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value", "--name value", "-xvalue", "-x value".
    std::string_view name = argument;
    std::optional<std::string> value;
    if (argument.starts_with("--")) {
      if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
        name = std::string_view(argument).substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      name = std::string_view(argument).substr(0, 2);
      value = argument.substr(2);
    }
    const OptionForm* known = nullptr;
    for (const OptionForm& candidate : kOptions) {
      if (name == candidate.longName || (!candidate.shortName.empty() && name == candidate.shortName))
        known = &candidate;
    }
    if (!known) throw UsageError("unknown option " + Quoted(name) + "; see --help");
    if (known->takesValue && !value) {
      if (i + 1 == arguments.size()) throw UsageError(std::string(name) + " needs a value");
      value = arguments[++i];
    } else if (!known->takesValue && value) {
      throw UsageError(std::string(known->longName) + " takes no value");
    }
    switch (known->id) {
      case Id::Output: options.output = value; break;
      case Id::Unit: options.unit = value; break;
      case Id::Lines: options.lines = value; break;
      case Id::Columns: options.columns = value; break;
      case Id::Bytes: options.bytes = value; break;
      case Id::CellSize: options.cellSize = value; break;
      case Id::Xll: options.xll = value; break;
      case Id::Yll: options.yll = value; break;
      case Id::Recentre: options.recentre = value; break;
      case Id::Info: options.info = true; break;
      case Id::Quiet: options.quiet = true; break;
      case Id::Help: options.help = true; break;
      case Id::Version: options.version = true; break;
    }
  }
  return options;
}

std::int32_t Count(const char* option, const std::string& text, const char* what) {
  const auto value = ParseWholeInt(text);
  if (!value) throw UsageError(std::string(option) + ": " + Quoted(text) + " is not a whole number");
  if (*value < 0) {
    throw UsageError(std::string(option) + ": " + text + " is negative; " + what +
                     " is 0 or more");
  }
  return *value;
}

double Real(const char* option, const std::string& text) {
  const auto value = ParseWholeReal(text);
  if (!value) throw UsageError(std::string(option) + ": " + Quoted(text) + " is not a number");
  return *value;
}

// What a run is asked to do, settled from the options before any file is
// written.
struct Job {
  ConversionParameters parameters;
  bool frameGiven = false;
  bool writeFrameSizeFile = false;
  std::string frameSource;
  std::optional<GeoreferenceRecord> recentred;
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

Job Settle(const Options& options) {
  Job job;
  ConversionParameters& p = job.parameters;
  if (!options.input) throw UsageError("no input file given; see --help");
  p.InputPath = *options.input;
  p.FrameSizePath = FrameSizeFileName(p.InputPath);

  if (options.info) {
    if (options.output) throw UsageError("--info writes nothing; leave out --output");
  } else {
    if (!options.output) throw UsageError("--output is required");
    if (!options.unit) throw UsageError("--unit is required: m, dm, cm or mm");
  }
  if (options.output) {
    if (options.output->empty()) throw UsageError("--output: the name is empty");
    p.OutputPath = OutputNameFromOption(*options.output);
    if (SameFile(p.OutputPath, p.InputPath)) {
      throw UsageError("--output: " + Quoted(p.OutputPath) +
                       " would replace the input file; choose another name");
    }
  }
  if (options.unit) {
    const auto unit = UnitFromName(*options.unit);
    if (!unit) throw UsageError("--unit: " + Quoted(*options.unit) + " is not a unit; use m, dm, cm or mm");
    p.Unit = *unit;
  }

  if (options.bytes) {
    const auto width = ParseWholeInt(*options.bytes);
    if (width == 2) {
      p.Type = SampleType::UInt16;
    } else if (width == 4) {
      p.Type = SampleType::Int32;
    } else {
      throw UsageError("--bytes: " + Quoted(*options.bytes) + " is neither 2 nor 4");
    }
  } else if (const auto type = SampleTypeForName(p.InputPath)) {
    p.Type = *type;
  } else {
    throw UsageError("--bytes is required: the name " + Quoted(p.InputPath) +
                     " ends neither in \"_m2.raw\" nor in \"_m4.raw\"");
  }

  if (options.lines.has_value() != options.columns.has_value()) {
    throw UsageError(std::string(options.lines ? "--lines" : "--columns") +
                     " needs its partner: give both --lines and --columns, or neither");
  }
  if (options.lines) {
    p.Frame = FrameSize{Count("--lines", *options.lines, "a frame size"),
                        Count("--columns", *options.columns, "a frame size")};
    job.frameGiven = true;
    job.frameSource = "--lines and --columns";
    std::error_code error;
    job.writeFrameSizeFile = !std::filesystem::exists(p.FrameSizePath, error) && !error;
  }

  std::int32_t cellSize = 0;
  if (options.cellSize) {
    const auto value = ParseWholeInt(*options.cellSize);
    if (!value) {
      throw UsageError("--cellsize: " + Quoted(*options.cellSize) +
                       " is not a whole number of metres");
    }
    if (*value < 0) throw UsageError("--cellsize: " + *options.cellSize + " is negative");
    cellSize = *value;
  }
  p.CellSize = static_cast<double>(cellSize);
  if (options.xll) p.XllCorner = Real("--xll", *options.xll);
  if (options.yll) p.YllCorner = Real("--yll", *options.yll);
  if (options.recentre) {
    if (options.xll || options.yll) {
      throw UsageError("--recentre sets the lower-left corner; leave out --xll and --yll");
    }
    std::array<double, 4> extent{};
    std::string_view rest = *options.recentre;
    for (std::size_t k = 0; k < extent.size(); ++k) {
      const std::size_t comma = k + 1 < extent.size() ? rest.find(',') : std::string_view::npos;
      const auto value = ParseWholeReal(rest.substr(0, comma));
      if (!value || (k + 1 < extent.size()) == (comma == std::string_view::npos)) {
        throw UsageError("--recentre: " + Quoted(*options.recentre) +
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
  return job;
}

// The frame size from the frame-size file when the options give none.
void SettleFrameSize(Job& job) {
  ConversionParameters& p = job.parameters;
  if (!job.frameGiven) {
    const auto frame = ReadFrameSize(p.FrameSizePath);
    if (!frame) {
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
}

int Inform(const Job& job, const Console& console, const ConversionProgress& progress) {
  const ConversionParameters& p = job.parameters;
  std::ostream& out = console.Out;
  out << "raw file: " << DescribeFile(p.InputPath) << "\n"
      << "frame size: " << CountText(static_cast<std::uint64_t>(p.Frame.Lines), "line") << " x "
      << CountText(static_cast<std::uint64_t>(p.Frame.Columns), "column") << " (from "
      << job.frameSource << ")\n"
      << "sample width: " << BytesPerSample(p.Type) << " bytes, "
      << (IsSigned(p.Type) ? "signed" : "unsigned") << "\n"
      << "expected size: " << CountText(RawBytes(p.Frame, p.Type), "byte") << "\n";
  const std::int64_t size = InputFile(p.InputPath, "raw file").Size();
  out << "actual size: "
      << (size < 0 ? std::string("unknown (not a regular file)")
                   : CountText(static_cast<std::uint64_t>(size), "byte"))
      << "\n" << std::flush;
  const auto range = ScanRawFile(p.InputPath, p.Frame, p.Type, progress);
  out << "value range: "
      << (range ? IntToStr(range->Minimum) + " to " + IntToStr(range->Maximum)
                : std::string("none (no samples)"))
      << "\n";
  return kExitSuccess;
}

int Convert(const Job& job, const Console& console, const ConversionProgress& progress,
            const PipelineLayout& layout) {
  const ConversionParameters& p = job.parameters;
  if (job.recentred) {
    console.Err << kProgram << ": re-centred lower-left corner: xllcorner "
                << FormatFixedSix(p.XllCorner) << ", yllcorner " << FormatFixedSix(p.YllCorner)
                << "\n";
  }
  ConvertRawFile(p, progress, layout);
  // Only after success: a failed run leaves no trace, not even this file.
  if (job.writeFrameSizeFile) WriteFrameSize(p.FrameSizePath, p.Frame);
  return kExitSuccess;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout) {
  Options options;
  std::optional<Job> job;
  try {
    options = ParseArguments(arguments);
    if (options.help) {
      console.Out << kHelp;
      return kExitSuccess;
    }
    if (options.version) {
      console.Out << kProgram << " " << TARNELO_VERSION << "\n";
      return kExitSuccess;
    }
    job = Settle(options);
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
    SettleFrameSize(*job);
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
