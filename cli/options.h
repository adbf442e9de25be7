// tarnelo-convert's options, each declared once with its names, its help and
// its parsing, straight into the typed value the run uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_parameters.h"

namespace CLI {
class App;
}

namespace tarnelo::cli {

inline constexpr char kProgram[] = "tarnelo-convert";
inline constexpr char kDescription[] =
    "Converts a headerless raw DEM into an ESRI ASCII grid whose values are in metres.";

// Options that are wrong or do not go together: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text);

// The options as given, each parsed; they are checked against one another
// when the run is settled.
struct Options {
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  std::optional<std::string> outputDir;
  std::optional<int> jobs;
  bool json = false;
  std::optional<LengthUnit> unit;
  std::optional<std::int32_t> lines;
  std::optional<std::int32_t> columns;
  std::optional<SampleType> type;  // --type, or --bytes
  std::optional<ByteOrder> byteOrder;
  std::optional<std::uint64_t> skip;
  std::optional<std::int32_t> band;  // from 1
  std::optional<double> noData;
  std::string noDataText;  // --nodata as typed, for messages
  std::optional<std::string> noDataValue;
  std::optional<double> cellSize;
  std::optional<int> decimals;
  std::optional<double> xll;
  std::optional<double> yll;
  std::optional<double> xllCenter;  // the lower-left cell's centre instead of its corner
  std::optional<double> yllCenter;
  std::optional<std::array<double, 4>> recentre;  // XMIN, XMAX, YMIN, YMAX
  std::optional<std::string> srs;
  bool info = false;
  bool quiet = false;
  bool noSync = false;
};

// Declares every option on `app`, help and version included, parsing into
// `options`.
void DeclareOptions(CLI::App& app, Options& options);
// The names of the options declared on `app` ("-o", "--output", ...).
std::vector<std::string> OptionNames(const CLI::App& app);

}  // namespace tarnelo::cli
