/*
 * Declares the command line on a CLI11 app and turns each option's text into a typed value in
 * Options. Most options go through AddParsed, which hangs a parser on CLI11's check step: the
 * parser either fills the value or returns what is wrong, and the message follows the option's
 * name. The app therefore holds references into the Options it was given, which must stay alive
 * until parsing is done. Options that exclude or need one another are tied together here; other
 * combinations are not checked. The declared names can be read back from the app.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <system_error>

#include "command_line.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "utf8_path.h"

namespace tarnelo::cli {

// Adds the quotes without escaping anything inside, which suits messages; text for JSON or for a
// shell needs an escaping of its own.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

namespace {

constexpr char kFooter[] = R"(Exit status: 0 success, 1 failed conversion, 2 usage error.

Example:
  tarnelo-convert -u cm --cellsize 30 --xll 500000 --yll 2000000 -o site site_m4.raw
converts site_m4.raw (4-byte samples in centimetres, frame size from site_m4.txt)
into site.asc with 30 m cells and its lower-left corner at 500000, 2000000.)";

// A check of one option's text; its message follows the option's name.
CLI::Validator Check(const char* typeName, std::function<std::string(const std::string&)> check) {
  // A validator reports success by returning an empty string. Its description stays empty because
  // CLI11 would otherwise append it to the option's type in the help.
  return CLI::Validator(
      [check = std::move(check)](std::string& text) { return check(text); }, "", typeName);
}

// An option parsed once: `parse` turns its text into the value, or says what
// is wrong with the text (the message follows the option's name).
template <typename T>
CLI::Option* AddParsed(CLI::App& app, const std::string& names, std::optional<T>& value,
                       const std::string& help, const char* typeName,
                       std::function<std::string(const std::string&, T&)> parse) {
  // The callback is empty: the value is stored by the check, as a side effect of validating the
  // text. `value` is captured by reference and has to outlive the app's parsing.
  return app.add_option(names, CLI::callback_t{}, help)
      ->type_name(typeName)
      ->check(Check(typeName, [&value, parse = std::move(parse)](const std::string& text) {
        // Parsing goes into a local, so a parser may leave it half written when it fails; `value`
        // keeps what it had, and an option not given stays nullopt.
        T parsed{};
        std::string problem = parse(text, parsed);
        if (problem.empty()) value = parsed;
        return problem;
      }));
}

// A sign and digits only.
bool IsWholeNumberText(std::string_view text) {
  // At most one sign is dropped, and a digit must remain: "+7" passes, while "-", "+" and "--7" do
  // not.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

// Tells apart three reasons for refusing a frame size, and the order of the tests matters. When
// ParseWholeInt gives no value, digits without a minus mean a number that is too large, and text
// that is no whole number is named as such; what is left, a minus with too many digits, joins the
// parsed negatives in the last message. Zero is accepted.
std::string WholeCount(const std::string& text, std::int32_t& count) {
  const auto value = ParseWholeInt(text);
  if (!value && IsWholeNumberText(text) && text[0] != '-') {
    return text + " is too large; a frame size is at most 2147483647";
  }
  if (!value && !IsWholeNumberText(text)) return Quoted(text) + " is not a whole number";
  if (!value || *value < 0) return text + " is negative; a frame size is 0 or more";
  count = *value;
  return {};
}

// Serves directly as the parser of the corner options and as a first step in others that add
// limits of their own. `number` is written only on success.
std::string Number(const std::string& text, double& number) {
  const auto value = ParseWholeReal(text);
  if (!value) return Quoted(text) + " is not a number";
  // "1e-400" reads as 0, which is not what was typed (a no-data value of 0
  // would make every real zero a void).
  if (*value == 0 && HasNonZeroDigit(text)) {
    return text + " lies below the smallest number (about 4.9e-324) and would read as 0";
  }
  number = *value;
  return {};
}

// The exact decimal text of any double fits: "-0." and the 1074 decimals of
// the smallest one. A longer no-data text is no number a reader can take.
constexpr std::size_t kLongestNumberText = 1077;

// Fills `extent` piece by piece, so a bad third number leaves the first two written; that does no
// harm because AddParsed passes a local and copies it only when the whole text was good.
std::string Extent(const std::string& text, std::array<double, 4>& extent) {
  std::string_view rest = text;
  for (std::size_t k = 0; k < extent.size(); ++k) {
    // The last piece takes everything that is left: with "1,2,3,4,5" it is "4,5", which then has
    // to pass as one number.
    const std::size_t comma = k + 1 < extent.size() ? rest.find(',') : std::string_view::npos;
    const auto value = ParseWholeReal(rest.substr(0, comma));
    // The first three pieces must end at a comma and the fourth has none by construction. "1,2,3"
    // fails at k = 2, where a comma is expected and none is found.
    if (!value || (k + 1 < extent.size()) == (comma == std::string_view::npos)) {
      return Quoted(text) + " is not four numbers XMIN,XMAX,YMIN,YMAX";
    }
    extent[k] = *value;
    // Steps past the number and its comma, so that the next round starts at the following number.
    if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
  }
  return {};
}

// The help's word on the default type: every naming rule, from the last up
// (the 2-byte ending first, as the help has always put it).
std::string TypeHelp() {
  std::string rules;
  // Index i counts from the back of the table, so i = 0 is the last rule; only that one carries
  // the words "a name ending", which the others then lean on.
  for (std::size_t i = 0; i < kRawNameRules.size(); ++i) {
    const RawNameRule& rule = kRawNameRules[kRawNameRules.size() - 1 - i];
    rules += std::string(i == 0 ? "" : ", ") + SampleTypeName(rule.Type) + " for " +
             (i == 0 ? "a name ending " : "") + "\"" + std::string(rule.Ending) + "\"";
  }
  return "sample type: " + WordList(kSampleTypeWords) + ". Default: " + rules +
         " (in any case), otherwise required";
}

}  // namespace

// Binds every option to a member of `o`. The pointers kept in locals serve only to tie options
// together, so an option has to be declared before another can exclude or need it.
void DeclareOptions(CLI::App& app, Options& o) {
  app.footer(kFooter);
  app.set_version_flag("--version", std::string(kProgram) + " " + TARNELO_VERSION,
                       "the program's version");
  app.set_help_flag("-h,--help", "this text");
  app.get_formatter()->column_width(30);

  app.add_option("INPUT", o.inputs, "the raw DEMs; - reads one from standard input")->required();
  // The pointer is kept because --output-dir excludes this option: one names a single file, the
  // other a folder for many.
  auto* output = app.add_option("-o,--output", o.output,
                                "output file with one INPUT; \".asc\" is appended unless NAME "
                                "already ends in \".asc\"; - writes to standard output "
                                "(default: beside INPUT, named like it)")
                     ->type_name("NAME")
                     ->check(Check("NAME", [](const std::string& t) {
                       // An empty name is refused here, so a given output has at least one
                       // character when the run is settled.
                       return t.empty() ? std::string("the name is empty") : std::string();
                     }));
  app.add_option("-O,--output-dir", o.outputDir,
                 "folder of the outputs, each named like its INPUT with \".asc\" in place of "
                 "its extension (required with several INPUTs); made, with its parents, "
                 "when missing")
      ->type_name("DIR")
      ->check(Check("DIR", [](const std::string& t) {
        // A missing folder is made once the run is settled.
        std::error_code error;
        // This overload reports a failure through `error` instead of throwing, so a missing path
        // reaches the test below and passes; something that exists and is no folder is refused.
        const auto status = std::filesystem::status(PathFromUtf8(t), error);
        return !std::filesystem::exists(status) || std::filesystem::is_directory(status)
                   ? std::string()
                   : Quoted(t) + " is not a folder";
      }))
      ->excludes(output);
  AddParsed<int>(app, "-j,--jobs", o.jobs, "files converted at once (default: one per core)", "N",
                 [](const std::string& t, int& jobs) {
                   const auto value = ParseWholeInt(t);
                   // Zero is refused too; leaving the option out is the way to ask for the
                   // default.
                   if (!value || *value < 1) return Quoted(t) + " is not a count of 1 or more";
                   jobs = *value;
                   return std::string();
                 });
  AddParsed<LengthUnit>(app, "-u,--unit", o.unit,
                        "unit of the stored values: " + WordList(kLengthUnitWords) +
                            " (divisor 1, 10, 100, 1000) "
                            "(required unless --info or the file describes itself)",
                        "UNIT", [](const std::string& t, LengthUnit& unit) {
                          const auto value = UnitFromName(t);
                          if (!value) return Quoted(t) + " is not a unit; use " + WordList(kLengthUnitWords);
                          unit = *value;
                          return std::string();
                        });
  auto* lines = AddParsed<std::int32_t>(app, "--lines", o.lines,
                                        "frame size; both or neither. Default: read from INPUT's "
                                        "frame-size file (INPUT with the extension \".txt\"); when "
                                        "given and that file is missing, it is written",
                                        "N", WholeCount);
  auto* columns = AddParsed<std::int32_t>(app, "--columns", o.columns, "see --lines", "N", WholeCount);
  // The need is declared in both directions, since each call covers only one: without the second,
  // --columns alone would be accepted.
  lines->needs(columns);
  columns->needs(lines);
  // Shares o.type with --bytes below. The exclusion declared there keeps the two from overwriting
  // each other, and the run sees one type whichever option gave it.
  auto* type = AddParsed<SampleType>(app, "-t,--type", o.type, TypeHelp(), "TYPE",
                                     [](const std::string& t, SampleType& type) {
                                       const auto value = SampleTypeFromName(t);
                                       if (!value) {
                                         return Quoted(t) + " is not a sample type; use " +
                                                WordList(kSampleTypeWords);
                                       }
                                       type = *value;
                                       return std::string();
                                     });
  AddParsed<SampleType>(app, "--bytes", o.type,
                        "sample width 2 or 4: the same as --type u16 or i32", "2|4",
                        [](const std::string& t, SampleType& type) {
                          const auto width = ParseWholeInt(t);
                          // Text that is no whole number gives no width and ends in the same
                          // message as a width without a type.
                          const auto value = width ? SampleTypeForWidth(*width) : std::nullopt;
                          if (!value) return Quoted(t) + " is neither 2 nor 4";
                          type = *value;
                          return std::string();
                        })
      ->excludes(type);
  // Both words of the help are derived from kDefaultByteOrder, so the text follows when that
  // constant changes.
  AddParsed<ByteOrder>(app, "--byte-order", o.byteOrder,
                       std::string("byte order of the samples: ") +
                           WordOfValue(kByteOrderWords, kDefaultByteOrder) + " (default) or " +
                           WordOfValue(kByteOrderWords, kDefaultByteOrder == ByteOrder::Little
                                                            ? ByteOrder::Big
                                                            : ByteOrder::Little),
                       "ORDER",
                       [](const std::string& t, ByteOrder& order) {
                         const auto value = ByteOrderFromName(t);
                         if (!value) return Quoted(t) + " is neither " + WordList(kByteOrderWords, " nor ");
                         order = *value;
                         return std::string();
                       });
  AddParsed<std::uint64_t>(app, "--skip", o.skip,
                           "bytes before the first sample (a header to pass over)", "N",
                           [](const std::string& t, std::uint64_t& skip) {
                             // std::from_chars takes no leading space and no plus sign, and for an
                             // unsigned type no minus. It stops at the first foreign character, so
                             // the end has to be compared as well: "12x" converts 12 and is
                             // refused because of the "x". A count beyond 64 bits comes back as an
                             // error code.
                             const auto result = std::from_chars(t.data(), t.data() + t.size(), skip);
                             return !t.empty() && result.ec == std::errc() &&
                                            result.ptr == t.data() + t.size()
                                        ? std::string()
                                        : Quoted(t) + " is not a count of bytes";
                           });
  AddParsed<std::int32_t>(app, "--band", o.band,
                          "the band to convert (from 1) of a raw file of several, laid out "
                          "BIL, BIP or BSQ as its header file says",
                          "N", [](const std::string& t, std::int32_t& band) {
                            const auto value = ParseWholeInt(t);
                            // The number stays counted from 1 in Options; whoever uses it as an
                            // index has to subtract one.
                            if (!value || *value < 1) {
                              return Quoted(t) + " is not a band number (1 or more)";
                            }
                            band = *value;
                            return std::string();
                          });
  AddParsed<double>(app, "--nodata", o.noData,
                    "samples equal to V (in the sample type) become no-data cells; NaN samples "
                    "always are",
                    "V", [&o](const std::string& t, double& value) {
                      // AddParsed stores a single value, so the typed text goes into Options from
                      // here, through the captured `o`. It is set before the number is parsed, and
                      // so is present even when Number refuses it.
                      o.noDataText = t;
                      return Number(t, value);
                    });
  AddParsed<std::string>(app, "--nodata-value", o.noDataValue,
                         "the no-data value the header declares and no-data cells carry "
                         "(default: the file's own, as the cells print it; else -9999.9999)",
                         "V", [](const std::string& t, std::string& text) {
                           // The length is tested before anything else, so the message gives the
                           // count and does not echo a very long text.
                           if (t.size() > kLongestNumberText) {
                             return "the text is " + std::to_string(t.size()) +
                                    " characters long; a number needs at most " +
                                    std::to_string(kLongestNumberText);
                           }
                           // The number is parsed only to check the text and is then dropped. What
                           // is kept is the text as typed, so its digits are not changed by a trip
                           // through a double.
                           double value = 0;
                           std::string problem = Number(t, value);
                           if (problem.empty()) text = t;
                           return problem;
                         });
  AddParsed<double>(app, "--cellsize", o.cellSize,
                    "cell size in the coordinate system's units (metres, or degrees for "
                    "geographic data), above 0 (required unless --info or the file describes "
                    "itself)",
                    "X", [](const std::string& t, double& size) {
                      // Number has already written `size` when the limit is tested, which is
                      // harmless because it is AddParsed's local.
                      if (std::string problem = Number(t, size); !problem.empty()) return problem;
                      // Asking for "above 0", not refusing "0 or less", also turns away a NaN, for
                      // which every such comparison is false.
                      return size > 0 ? std::string() : t + " is not above 0";
                    });
  AddParsed<int>(app, "--decimals", o.decimals, "decimals of the cell values, 0 to 12 (default 6)",
                 "N", [](const std::string& t, int& decimals) {
                   const auto value = ParseWholeInt(t);
                   if (!value || *value < 0 || *value > 12) {
                     return Quoted(t) + " is not a count from 0 to 12";
                   }
                   decimals = *value;
                   return std::string();
                 });
  auto* xll = AddParsed<double>(app, "--xll", o.xll,
                                "lower-left corner x, in the cell size's units (default 0)", "X",
                                Number);
  auto* yll = AddParsed<double>(app, "--yll", o.yll,
                                "lower-left corner y, in the cell size's units (default 0)", "Y",
                                Number);
  auto* xllCenter = AddParsed<double>(
      app, "--xllcenter", o.xllCenter,
      "x of the lower-left cell's centre, in place of --xll (the corner is half a cell west)",
      "X", Number);
  auto* yllCenter = AddParsed<double>(
      app, "--yllcenter", o.yllCenter,
      "y of the lower-left cell's centre, in place of --yll (the corner is half a cell south)",
      "Y", Number);
  // The exclusion holds for each axis on its own: --xll may be combined with --yllcenter, but not
  // with --xllcenter.
  xllCenter->excludes(xll);
  yllCenter->excludes(yll);
  // Excludes all four corner and centre options, because the lower-left corner follows from the
  // extent and would contradict a given one.
  AddParsed<std::array<double, 4>>(
      app, "--recentre", o.recentre,
      "re-centre that extent on the frame (frame size times cell size around its "
      "centre) and use the new lower-left corner, which is printed on standard error",
      "XMIN,XMAX,YMIN,YMAX", Extent)
      ->excludes(xll)
      ->excludes(yll)
      ->excludes(xllCenter)
      ->excludes(yllCenter);
  // Taken as it is, without a check: a text that names no coordinate system is not noticed while
  // the options are parsed.
  app.add_option("--srs", o.srs,
                 "coordinate system of the grid (EPSG:25830, a PROJ string, WKT, PROJJSON, or a "
                 "file holding one, such as a \".prj\"): written as ESRI WKT to the output's "
                 "name with \".prj\" in place of \".asc\"")
      ->type_name("CRS");
  // Without the override a form such as --info=false is an error, so the flag can only be turned
  // on. The flags below do the same.
  app.add_flag("--info", o.info,
               "describe INPUT (frame size, type, sizes, no-data count, value range; likely "
               "frame sizes when none is known, likely types when only the frame is; each with "
               "the command that converts it) and write nothing")
      ->disable_flag_override();
  app.add_flag("--json", o.json, "with --info: one JSON object per INPUT, one a line")
      ->disable_flag_override();
  app.add_flag("-q,--quiet", o.quiet,
               "no progress bar, and no note of a folder or frame-size file made")
      ->disable_flag_override();
  app.add_flag("--no-sync", o.noSync,
               "do not wait for the outputs to reach the disk before they replace anything: "
               "faster, but a power cut soon after may lose them")
      ->disable_flag_override();
}

// Gives each option's short names, then its long ones, with the dashes CLI11 strips put back. The
// positional INPUT has neither kind and adds nothing, while the help and version flags are options
// like the others and are included.
std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// Declares the options on an app made for this call alone, so the names come from the same
// declarations as the real run and need no second list. Nothing is parsed, and `options` only
// gives the declarations something to refer to.
std::vector<std::string> OptionNames() {
  CLI::App app(kDescription, kProgram);
  Options options;
  DeclareOptions(app, options);
  return OptionNames(app);
}

}  // namespace tarnelo::cli
