/*
 * Works out what is known of a raw file and tells it as text or as a JSON object, with a command
 * to convert it. GatherReport settles the job's facts, then collects suggestions when frame or
 * type is unknown, or else may look for a void marker. ScanSamples adds the statistics, and the
 * Tell functions only read. The report points at its Job, which has to outlive it. Text can be
 * told in two parts, facts before the scan and statistics after it, while TellJson writes both at
 * once and needs the scan done first. Archives are told from their own list of members.
 */
#include "raw_file_report.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string>

#include "ascii_grid_text.h"
#include "errors.h"
#include "input_file.h"
#include "member_path.h"
#include "json_text.h"
#include "number_text.h"

namespace tarnelo::cli {

namespace {

// A sample value as --info shows it: integers without decimals, reals in
// their shortest exact form.
std::string SampleText(double value, SampleType type) {
  // The samples of these types are whole numbers, so the cast drops nothing.
  if (!IsFloat(type)) return IntToStr(static_cast<std::int64_t>(value));
  char buffer[32];
  // Without a precision std::to_chars writes the fewest digits that read back as the same double,
  // at most 24 characters, so the buffer is large enough. It adds no terminating zero; the text
  // ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A sample value in JSON: a number, or null where JSON has none (infinity).
std::string JsonSample(const std::optional<double>& value, SampleType type) {
  // JSON has no way to write NaN or infinity either, so they share null with a value that is
  // absent.
  if (!value || !std::isfinite(*value)) return "null";
  return SampleText(*value, type);
}

// Follows report.job, so it may be called only once that pointer is set.
bool TypeKnown(const RawFileReport& report) { return report.job->raw.Type.has_value(); }

// The facts the file's description left to its readers: "byte order, type".
std::string AssumedFacts(const RawDescription& raw) {
  // Empty when nothing was assumed; both callers test for that and leave their line or member out.
  std::string names;
  const auto add = [&names](bool assumed, const char* name) {
    if (assumed) names += (names.empty() ? "" : ", ") + std::string(name);
  };
  add(raw.Type && raw.Type->Assumed, "sample type");
  add(raw.Order.Assumed, "byte order");
  add(raw.Placement && raw.Placement->Assumed, "cell size");
  return names;
}

// " (from <source>)"; what the file tells of itself, in an archive, says
// which: " (from SRTM tile name and size, member of "L32.zip")".
std::string From(const Job& job, FactSource source) {
  // True when the fact was read from the file or something beside it, not taken from a default or
  // from the user. Only then does naming the archive say anything about where it came from.
  const bool told = source != FactSource::Default && source != FactSource::Option &&
                    source != FactSource::Dialog;
  return std::string(" (from ") + FactSourceName(source) +
         (told && !job.archive.empty() ? ", member of " + DescribeFile(job.archive) : std::string()) +
         ")";
}

// The unit a described file is converted in, and where it came from: the
// option's over the file's, whose values a header that names no unit
// leaves as stored.
struct UnitReport {
  LengthUnit Unit;
  std::string Source;  // "option", "header file", or why none was given
  bool Given;          // by the option or the file
};
// Without raw.Unit there is nothing to report, even if the option names a unit. After that the
// option wins over the file, and an assumed unit is marked as not given, so that the text does not
// claim a source for it.
std::optional<UnitReport> ReportedUnit(const Job& job) {
  const RawDescription& raw = job.raw;
  if (!raw.Unit) return std::nullopt;
  if (job.request.Unit) return UnitReport{*job.request.Unit, FactSourceName(FactSource::Option), true};
  if (raw.Unit->Assumed) return UnitReport{raw.Unit->Value, "none given: the values as stored", false};
  return UnitReport{raw.Unit->Value, FactSourceName(raw.Unit->Source), true};
}

// Where each fact came from, as JSON members.
std::string JsonSources(const Job& job) {
  const RawDescription& raw = job.raw;
  // Byte order and skip are always written, so the optional members before them can each end with
  // a comma, and the one after them starts with its own. A new optional member has to follow the
  // pattern of the side it is put on.
  std::string json = "\"sources\":{";
  if (raw.Placement) json += "\"georeference\":" + JsonText(FactSourceName(raw.Placement->Source)) + ",";
  if (raw.CoordinateSystem) {
    json += "\"coordinate_system\":" + JsonText(FactSourceName(raw.CoordinateSystem->Source)) + ",";
  }
  if (const auto unit = ReportedUnit(job)) json += "\"unit\":" + JsonText(unit->Source) + ",";
  if (raw.Frame) json += "\"frame\":" + JsonText(FactSourceName(raw.Frame->Source)) + ",";
  if (raw.Type) json += "\"type\":" + JsonText(FactSourceName(raw.Type->Source)) + ",";
  json += "\"byte_order\":" + JsonText(FactSourceName(raw.Order.Source)) +
          ",\"skip\":" + JsonText(FactSourceName(raw.Skip.Source));
  if (raw.NoData) json += ",\"no_data_sample\":" + JsonText(FactSourceName(raw.NoData->Source));
  return json + "}";
}

// A word as the system's shell reads it back: quoted unless plainly safe.
std::string ShellWord(const std::string& word) {
#ifdef _WIN32
  constexpr char kSafe[] = "0123456789_-+.,/:=@%\\";
#else
  // The backslash is missing here, unlike in the Windows list, where it separates folders: in a
  // POSIX shell it would escape the character after it.
  constexpr char kSafe[] = "0123456789_-+.,/:=@%";
#endif
  // An empty word has to be quoted too, or it would vanish from the command. Letters are compared
  // by range, so the locale has no say, and a name with bytes outside ASCII is quoted.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || std::strchr(kSafe, c) != nullptr;
  });
  if (plain) return word;
#ifdef _WIN32
  return "\"" + word + "\"";  // Windows names hold no double quote
#endif
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped by itself
  // and opens them again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The usual void marker found among the samples, where neither the user nor
// the file declares a no-data sample.
std::optional<double> UndeclaredVoids(const Job& job, std::optional<double> found) {
  // A declared no-data sample silences the marker found, so that the two never compete in a report
  // or a command.
  return job.raw.NoData ? std::nullopt : found;
}

// The no-data sample a command declares: the one given, else the usual void
// marker found where none is declared.
std::optional<double> DeclaredNoData(const Job& job, std::optional<double> found) {
  // A value that only the file declares gives nullopt: no --nodata is written for it, as the
  // command will read the same description again.
  return job.request.Raw.NoData ? job.request.Raw.NoData : UndeclaredVoids(job, found);
}

// " --xll X --yll Y": the corner options given, and placeholders for those a
// grid that nothing places needs (the conversion would put it at 0, 0).
std::string CornerArguments(const Job& job) {
  const RunRequest& r = job.request;
  // An extent settles both axes at once, so the corner options are not looked at; on the command
  // line they exclude one another.
  if (r.Extent) {
    return " --recentre " + FormatHeaderNumber(r.Extent->XMin) + "," +
           FormatHeaderNumber(r.Extent->XMax) + "," + FormatHeaderNumber(r.Extent->YMin) + "," +
           FormatHeaderNumber(r.Extent->YMax);
  }
  const bool placed = job.raw.Placement.has_value();
  // Each axis is decided on its own: corner, else centre, else a placeholder unless the file
  // places the grid. With nothing but --xll given for an unplaced file, x carries its number and y
  // comes out as " --yll Y".
  const auto axis = [placed](const std::optional<double>& corner,
                             const std::optional<double>& centre, const char* name,
                             const char* placeholder) {
    if (corner) return std::string(" --") + name + " " + FormatHeaderNumber(*corner);
    // Builds the centre option's name from the corner's: "xll" becomes "--xllcenter".
    if (centre) return std::string(" --") + name + "center " + FormatHeaderNumber(*centre);
    return placed ? std::string() : std::string(" --") + name + " " + placeholder;
  };
  return axis(r.XllCorner, r.XllCenter, "xll", "X") + axis(r.YllCorner, r.YllCenter, "yll", "Y");
}

// The command that converts the file: the options that described it, those
// a suggestion adds (its frame where none is known, type, byte order and the
// void marker found), and those still needed, in capitals where only the
// user knows the value.
std::string ConvertingCommand(const Job& job, const FrameSuggestion* suggestion,
                              std::optional<double> voidMarker) {
  const RawFileRequest& given = job.request.Raw;
  const ConversionParameters& p = job.parameters;
  const RawDescription& raw = job.raw;
  // With a suggestion its type counts, as the settled format may hold no type the file or the user
  // named. The same type decides below how the no-data sample is written.
  const SampleType type = suggestion ? suggestion->Type : p.Format.Type;
  std::string command = "tarnelo-convert";
  // The option given is repeated. UNIT appears only when the file has no unit either; when it has
  // one, nothing is written and the command takes it from the file again. The cell size follows
  // the same rule.
  if (job.request.Unit) command += std::string(" -u ") + UnitName(*job.request.Unit);
  else if (!raw.Unit) command += " -u UNIT";
  if (given.CellSize) command += " --cellsize " + FormatHeaderNumber(*given.CellSize);
  else if (!raw.Placement) command += " --cellsize SIZE";
  command += CornerArguments(job);
  // Three cases: the frame given is repeated, a suggested one is added when the file's frame is
  // unknown, and otherwise none is written, because the command will find the frame where this run
  // found it.
  const std::optional<FrameSize> frame =
      given.Frame ? given.Frame
      : suggestion && !raw.Frame ? std::optional<FrameSize>(suggestion->Frame)
                                 : std::nullopt;
  if (frame) {
    command += " --lines " + std::to_string(frame->Lines) + " --columns " +
               std::to_string(frame->Columns);
  }
  // A type known from the file alone is left out; it is written when the user gave it or a
  // suggestion chose it.
  if (given.Type || suggestion) command += std::string(" --type ") + SampleTypeName(type);
  if (given.Order) {
    command += std::string(" --byte-order ") + ByteOrderName(*given.Order);
  } else if (suggestion && BytesPerSample(type) > 1) {
    command += std::string(" --byte-order ") + ByteOrderName(suggestion->Order);
  }
  if (given.Skip) command += " --skip " + std::to_string(*given.Skip);
  if (const auto noData = DeclaredNoData(job, voidMarker)) {
    command += " --nodata " + SampleText(*noData, type);
  }
  // The index counts from 0 and the option from 1: index 2 is written as --band 3.
  if (raw.Bands.Value.Count > 1) command += " --band " + std::to_string(raw.Bands.Value.Index + 1);
  // Standard input is held as the path /dev/stdin; the command gives it back in the form the
  // option expects, a dash.
  return command + " " + ShellWord(p.InputPath == "/dev/stdin" ? "-" : p.InputPath);
}

// Every option a suggestion needs: "--type i16 --byte-order big --lines 1201
// --columns 1201 --nodata -32768", with the header bytes given; without the
// frame when it is known.
std::string SuggestedOptions(const Job& job, const FrameSuggestion& s) {
  // Takes the skip settled for the job, whereas ConvertingCommand repeats only one the user gave;
  // 0 is left out, being no skip at all.
  const std::uint64_t skip = job.parameters.Format.Skip;
  std::string options = std::string("--type ") + SampleTypeName(s.Type);
  if (BytesPerSample(s.Type) > 1) options += std::string(" --byte-order ") + ByteOrderName(s.Order);
  if (skip > 0) options += " --skip " + std::to_string(skip);
  if (!job.raw.Frame) {
    options += " --lines " + std::to_string(s.Frame.Lines) + " --columns " +
               std::to_string(s.Frame.Columns);
  }
  if (const auto noData = DeclaredNoData(job, s.NoData)) {
    options += " --nodata " + SampleText(*noData, s.Type);
  }
  return options;
}

// "0.012": a score as the text shows it.
std::string ScoreText(double score) {
  char text[32];
  // Three decimals are enough to compare by eye: 0.01249 is shown as 0.012. The JSON carries the
  // score in full.
  const auto result = std::to_chars(text, text + sizeof text, score, std::chars_format::fixed, 3);
  return std::string(text, result.ptr);
}

// The suggestions as text, each with the command that converts the file so.
void TellSuggestions(const RawFileReport& report, std::ostream& out) {
  // Keeps the order of the report's list, which the headings printed by TellFacts call likeliest
  // first. The frame is named only when it is unknown, since otherwise it is the same for each
  // suggestion.
  const Job& job = *report.job;
  for (const FrameSuggestion& s : report.suggestions) {
    out << "  ";
    if (!report.frameKnown) {
      out << CountText(static_cast<std::uint64_t>(s.Frame.Lines), "line") << " x "
          << CountText(static_cast<std::uint64_t>(s.Frame.Columns), "column") << " of ";
    }
    out << SampleTypeName(s.Type)
        << (BytesPerSample(s.Type) > 1 ? std::string(" ") + ByteOrderName(s.Order) + "-endian"
                                       : std::string())
        << ", score " << ScoreText(s.Score) << ": " << ConvertingCommand(job, &s, s.NoData)
        << "\n";
  }
}

// What a file that describes itself tells besides its samples' layout.
void TellDescription(const Job& job, std::ostream& out);

}  // namespace

// Changes the job, settling its facts, and returns a report that keeps the job's address; the job
// must be neither moved nor destroyed while the report is in use.
RawFileReport GatherReport(Job& job) {
  RawFileReport report;
  report.job = &job;
  const ConversionParameters& p = job.parameters;
  // Has to come first: the lines below read job.raw and job.parameters, and `p` is a reference, so
  // it shows the values as they stand after this call.
  report.frameKnown = SettleRawFacts(job, true);
  report.typeKnown = TypeKnown(report);
  // The byte order as given, else both are tried.
  const std::optional<ByteOrder> order =
      job.raw.Order.Source == FactSource::Default ? std::nullopt
                                                  : std::optional<ByteOrder>(p.Format.Order);
  // One unknown is enough to end here with suggestions alone: neither the file's size nor a void
  // marker is looked up on this path. With a known frame only types are tried; without it frames
  // are, limited to the type if that is known.
  if (!report.frameKnown || !report.typeKnown) {
    report.suggestions =
        report.frameKnown
            ? SuggestSampleTypes(p.InputPath, p.Frame, order, p.Format.Skip)
            : SuggestFrameSizes(p.InputPath,
                                report.typeKnown ? std::optional<SampleType>(p.Format.Type)
                                                 : std::nullopt,
                                order, p.Format.Skip);
    // A type that cannot hold the no-data sample given is not the one meant,
    // and its command would be refused.
    if (const auto noData = job.request.Raw.NoData) {
      std::erase_if(report.suggestions, [&](const FrameSuggestion& s) {
        return NoDataProblem(s.Type, *noData).has_value();
      });
    }
    return report;
  }
  // Negative when the input is no regular file, such as a pipe; the Tell functions turn that into
  // "unknown" or null.
  report.size = InputFile(p.InputPath, "raw file").Size();
  // A file too short for its frame is refused by the scan, after its sizes
  // are told; a stream is read once, by the scan.
  if (!job.raw.NoData && report.size >= 0 &&
      static_cast<std::uint64_t>(report.size) >= RawBytes(p.Frame, p.Format)) {
    report.voidMarker = FindVoidMarker(p.InputPath, p.Frame, p.Format);
  }
  return report;
}

// Reads the samples, so it is the slow step. With frame or type unknown it leaves the statistics
// empty: TellStatistics then prints nothing, and TellJson takes its branch for suggestions.
void ScanSamples(RawFileReport& report, const ConversionProgress& progress) {
  if (!report.frameKnown || !report.typeKnown) return;
  const ConversionParameters& p = report.job->parameters;
  report.statistics = ScanRawFile(p.InputPath, p.Frame, p.Format, p.NoData, progress);
}

// Ends in one of three ways: no frame, a frame without a type, or both known. Only the last prints
// sizes and the full command; the other two end with suggestions or a word on why there are none.
// Nothing here needs the scan.
void TellFacts(const RawFileReport& report, std::ostream& out) {
  const Job& job = *report.job;
  const ConversionParameters& p = job.parameters;
  out << "raw file: " << DescribeFile(p.InputPath) << "\n";
  if (const auto member = SplitMemberPath(p.InputPath)) {
    out << "member " << DescribeFile(member->Member) << " of archive " << DescribeFile(member->Archive)
        << ", read from it as a stream\n";
  }
  // A missing type is not mentioned on this path, since each suggestion below names the type it
  // goes with.
  if (!report.frameKnown) {
    out << "frame size: unknown (no frame-size file " << DescribeFile(p.FrameSizePath)
        << ", no --lines and --columns)\n";
    if (report.suggestions.empty()) {
      out << "likely frame sizes: none found (no frame of 2 lines and 2 columns or more fits the "
             "file's size, or its samples do not vary)\n";
      return;
    }
    out << "likely frame sizes, likeliest first (lower scores are likelier):\n";
    TellSuggestions(report, out);
    return;
  }
  if (!report.typeKnown) {
    out << "frame size: " << CountText(static_cast<std::uint64_t>(p.Frame.Lines), "line") << " x "
        << CountText(static_cast<std::uint64_t>(p.Frame.Columns), "column") << " (from "
        << job.FrameSource() << ")\n"
        << "sample type: unknown (no --type, and " << NameTellsNoType(p.InputPath) << ")\n";
    // Told before the suggestions, so that what the file does say of itself is not lost when its
    // type is unknown.
    TellDescription(job, out);
    if (report.suggestions.empty()) {
      out << "likely sample types: none found (no sample type fills the frame exactly, or the "
             "samples do not vary)\n";
      return;
    }
    out << "likely sample types, likeliest first (lower scores are likelier):\n";
    TellSuggestions(report, out);
    return;
  }
  out << "frame size: " << CountText(static_cast<std::uint64_t>(p.Frame.Lines), "line") << " x "
      << CountText(static_cast<std::uint64_t>(p.Frame.Columns), "column") << " (from "
      << job.FrameSource() << ")\n"
      << "sample width: " << CountText(BytesPerSample(p.Format.Type), "byte") << ", "
      << (IsFloat(p.Format.Type) ? "float" : IsSigned(p.Format.Type) ? "signed" : "unsigned") << "\n"
      << "sample type: " << SampleTypeName(p.Format.Type) << ", " << ByteOrderName(p.Format.Order)
      << "-endian, " << CountText(p.Format.Skip, "header byte") << " skipped\n"
      << "expected size: " << RawBytesText(p.Frame, p.Format)
      << (RawBytes(p.Frame, p.Format) == 1 ? " byte" : " bytes") << "\n";
  // A surplus or a shortfall shows against the expected size printed just above, which counts the
  // frame in the settled format.
  out << "actual size: "
      << (report.size < 0 ? std::string("unknown (not a regular file)")
                          : CountText(static_cast<std::uint64_t>(report.size), "byte"))
      << "\n";
  if (const auto surplus = SurplusNote(job)) out << "surplus: " << *surplus << "\n";
  // Bands are mentioned only when there is a choice of them, and the number printed counts from 1,
  // as --band does.
  if (p.Format.Bands.Count > 1) {
    out << "bands: " << p.Format.Bands.Count << ", laid out " << BandLayoutName(p.Format.Bands.Layout)
        << From(job, job.raw.Bands.Source) << "; band " << p.Format.Bands.Index + 1 << " read"
        << (job.raw.BandPicked ? std::string() : std::string(" (--band N picks another)")) << "\n";
  }
  // What a file that describes itself tells besides.
  TellDescription(job, out);
  if (report.voidMarker) {
    out << "likely no-data sample: " << SampleText(*report.voidMarker, p.Format.Type)
        << " (a usual void marker, found among the samples)\n";
  }
  // No suggestion is passed, so the settled facts stand, and a void marker found is added as
  // --nodata.
  out << "convert with: " << ConvertingCommand(job, nullptr, report.voidMarker) << "\n";
}

namespace {

// Says nothing, warnings included, when the file does not describe itself. It needs a known frame,
// as the lower edge is worked out from the number of lines; TellFacts calls it only after the exit
// for an unknown frame.
void TellDescription(const Job& job, std::ostream& out) {
  const RawDescription& raw = job.raw;
  const SampleType type = job.parameters.Format.Type;
  if (raw.Kind.empty()) return;
  out << "described as: " << raw.Kind << "\n";
  if (raw.NoData) {
    out << "no-data sample: " << SampleText(raw.NoData->Value, type) << From(job, raw.NoData->Source)
        << "\n";
  }
  if (const auto unit = ReportedUnit(job)) {
    // A given unit reads "from" and its source; otherwise the source is a whole remark of its own,
    // "none given: the values as stored", and takes no "from".
    out << "unit: " << UnitName(unit->Unit) << " (" << (unit->Given ? "from " : "") << unit->Source
        << ")\n";
  }
  if (raw.Placement) {
    const GridPlacement& placement = raw.Placement->Value;
    out << "georeference: lower-left corner " << FormatHeaderNumber(placement.West) << ", "
        << FormatHeaderNumber(placement.South(job.parameters.Frame.Lines)) << ", cell size "
        << FormatHeaderNumber(placement.CellWidth) << From(job, raw.Placement->Source) << "\n";
  }
  if (raw.CoordinateSystem) {
    // A .prj's WKT is long and may run over lines: its first words, on one
    // line, say enough.
    const std::string system = Collapsed(raw.CoordinateSystem->Value);
    // Up to 60 characters are shown whole. A longer text keeps 57 and gets three dots, so it is
    // again 60 long.
    out << "coordinate system: " << (system.size() > 60 ? system.substr(0, 57) + "..." : system)
        << From(job, raw.CoordinateSystem->Source)
        << (raw.CoordinateSystem->Assumed ? " on WGS 84, assumed: the header names no datum"
                                          : "")
        << "\n";
  } else if (!raw.CoordinateSystemUnknown.empty()) {
    out << "coordinate system: unknown: " << raw.CoordinateSystemUnknown << "; no \".prj\" is written\n";
  }
  if (!raw.ProjectionBesidePath.empty()) {
    out << "projection file beside: " << DescribeFile(raw.ProjectionBesidePath)
        << ", weighed against the header's system\n";
  }
  for (const std::string& warning : job.settled.Warnings) out << warning << "\n";
  const std::string assumed = AssumedFacts(raw);
  if (!assumed.empty()) out << "assumed as GDAL reads them: " << assumed << "\n";
}

}  // namespace

// Prints nothing without a scan, so it may be called after ScanSamples whatever the report holds.
void TellStatistics(const RawFileReport& report, std::ostream& out) {
  if (!report.statistics) return;
  const SampleStatistics& statistics = *report.statistics;
  const SampleType type = report.job->parameters.Format.Type;
  out << "no-data samples: " << statistics.NoData << "\n"
      << "value range: "
      << (statistics.Minimum ? SampleText(*statistics.Minimum, type) + " to " +
                                   SampleText(*statistics.Maximum, type)
                             : std::string("none (no samples)"))
      << "\n";
}

// Writes one object on one line. JsonInput opens it and each of the two branches closes it, so a
// member added to one branch does not appear in the other. Both branches carry the sources as
// their last member.
void TellJson(const RawFileReport& report, std::ostream& out) {
  const Job& job = *report.job;
  const ConversionParameters& p = job.parameters;
  std::string json = JsonInput(p.InputPath);
  if (const auto member = SplitMemberPath(p.InputPath)) {
    json += ",\"archive\":" + JsonText(member->Archive) + ",\"member\":" + JsonText(member->Member);
  }
  // With frame or type unknown, the unknown one is null and a list of suggestions takes the place
  // of sizes and statistics. The list may be empty.
  if (!report.frameKnown || !report.typeKnown) {
    json += ",\"frame\":" +
            (report.frameKnown ? "{\"lines\":" + std::to_string(p.Frame.Lines) +
                                     ",\"columns\":" + std::to_string(p.Frame.Columns) +
                                     ",\"source\":" + JsonText(job.FrameSource()) + "}"
                               : std::string("null")) +
            ",\"type\":" +
            (report.typeKnown ? JsonText(SampleTypeName(p.Format.Type)) : std::string("null")) +
            ",\"byte_order\":" + JsonText(ByteOrderName(p.Format.Order)) +
            ",\"skip\":" + std::to_string(p.Format.Skip) + ",\"suggestions\":[";
    for (std::size_t i = 0; i < report.suggestions.size(); ++i) {
      const FrameSuggestion& s = report.suggestions[i];
      char score[32];
      // Shortest exact form, so that a program can compare scores that look alike when rounded.
      const auto result = std::to_chars(score, score + sizeof score, s.Score);
      json += std::string(i > 0 ? "," : "") + "{\"lines\":" + std::to_string(s.Frame.Lines) +
              ",\"columns\":" + std::to_string(s.Frame.Columns) +
              ",\"type\":" + JsonText(SampleTypeName(s.Type)) +
              ",\"byte_order\":" + JsonText(ByteOrderName(s.Order)) +
              ",\"options\":" + JsonText(SuggestedOptions(job, s)) +
              ",\"score\":" + std::string(score, result.ptr);
      // Present only when a marker was found and no no-data sample is declared, so its absence
      // does not mean that the samples hold no voids.
      if (const auto voids = UndeclaredVoids(job, s.NoData)) {
        json += ",\"no_data_sample\":" + JsonSample(voids, s.Type);
      }
      json += ",\"command\":" + JsonText(ConvertingCommand(job, &s, s.NoData)) + "}";
    }
    // Closes the list first, then adds the sources and the closing brace.
    out << json << "]," << JsonSources(job) << "}\n";
    return;
  }
  // Without a scan the members below come from default statistics, so a caller that wants real
  // counts has to run ScanSamples before this.
  const SampleStatistics statistics = report.statistics.value_or(SampleStatistics{});
  json += ",\"frame\":{\"lines\":" + std::to_string(p.Frame.Lines) +
          ",\"columns\":" + std::to_string(p.Frame.Columns) +
          ",\"source\":" + JsonText(job.FrameSource()) + "}" +
          ",\"type\":" + JsonText(SampleTypeName(p.Format.Type)) +
          ",\"byte_order\":" + JsonText(ByteOrderName(p.Format.Order)) +
          ",\"skip\":" + std::to_string(p.Format.Skip) +
          ",\"expected_bytes\":" + RawBytesText(p.Frame, p.Format) +
          ",\"actual_bytes\":" + (report.size < 0 ? std::string("null") : std::to_string(report.size)) +
          ",\"no_data\":" + std::to_string(statistics.NoData) +
          ",\"minimum\":" + JsonSample(statistics.Minimum, p.Format.Type) +
          ",\"maximum\":" + JsonSample(statistics.Maximum, p.Format.Type);
  const RawDescription& raw = job.raw;
  if (p.Format.Bands.Count > 1) {
    json += ",\"bands\":{\"count\":" + std::to_string(p.Format.Bands.Count) +
            ",\"layout\":" + JsonText(BandLayoutName(p.Format.Bands.Layout)) +
            ",\"band\":" + std::to_string(p.Format.Bands.Index + 1) + "}";
  }
  if (const auto surplus = SurplusNote(job)) json += ",\"surplus\":" + JsonText(*surplus);
  // Kept apart from "no_data", which counts samples: this is a guess at the value that marks them.
  if (report.voidMarker) {
    json += ",\"likely_no_data_sample\":" + JsonSample(report.voidMarker, p.Format.Type);
  }
  json += ",\"command\":" + JsonText(ConvertingCommand(job, nullptr, report.voidMarker));
  if (!raw.Kind.empty()) json += ",\"described_as\":" + JsonText(raw.Kind);
  if (raw.Placement) {
    const GridPlacement& placement = raw.Placement->Value;
    json += ",\"georeference\":{\"xllcorner\":" + FormatHeaderNumber(placement.West) +
            ",\"yllcorner\":" + FormatHeaderNumber(placement.South(p.Frame.Lines)) +
            ",\"cellsize\":" + FormatHeaderNumber(placement.CellWidth) + "}";
  }
  if (raw.CoordinateSystem) {
    // The whole text goes out, line breaks escaped, unlike the text report, which shortens it.
    json += ",\"coordinate_system\":" + JsonText(raw.CoordinateSystem->Value);
    if (raw.CoordinateSystem->Assumed) json += ",\"datum_assumed\":\"WGS 84\"";
  } else if (!raw.CoordinateSystemUnknown.empty()) {
    json += ",\"coordinate_system_unknown\":" + JsonText(raw.CoordinateSystemUnknown);
  }
  if (const auto unit = ReportedUnit(job)) json += ",\"unit\":" + JsonText(UnitName(unit->Unit));
  if (const std::string assumed = AssumedFacts(raw); !assumed.empty()) {
    json += ",\"assumed\":" + JsonText(assumed);
  }
  out << json << ',' << JsonSources(job) << "}\n";
}

namespace {

// These words go out as "role" in the JSON, where a program may match on them. The switch has no
// default, so a role without a case of its own ends at the last return as "other".
const char* RoleName(MemberRole role) {
  switch (role) {
    case MemberRole::Dem: return "DEM";
    case MemberRole::Layer: return "layer";
    case MemberRole::SideFile: return "side file";
    case MemberRole::NestedArchive: return "archive";
    case MemberRole::Folder: return "folder";
    case MemberRole::Other: return "other";
  }
  return "other";
}

// The command that converts a member on its own.
std::string MemberCommand(const ArchiveEntry& entry) {
  // Empty for members that are not converted by themselves. Both callers take the empty text as a
  // sign to leave the command out.
  return entry.Role == MemberRole::Dem || entry.Role == MemberRole::Layer
             ? std::string(kProgram) + " " + ShellWord(entry.Path)
             : std::string();
}

}  // namespace

// Lists the members in the order they are held, then gives the command for the archive as a whole,
// which stands for all its DEMs.
void TellArchive(const ArchiveContents& contents, std::ostream& out) {
  out << "archive: " << DescribeFile(contents.Path) << " (" << contents.Format << ", "
      << CountText(contents.Members.size(), "member") << ", read as a stream)\n";
  for (const ArchiveEntry& entry : contents.Members) {
    out << "  " << DescribeFile(entry.Name);
    // A negative size means that it is not known; it is left out here and written as null in the
    // JSON.
    if (entry.Size >= 0) out << ", " << CountText(static_cast<std::uint64_t>(entry.Size), "byte");
    out << ": " << entry.What;
    if (const std::string command = MemberCommand(entry); !command.empty()) {
      out << "; converts alone with: " << command;
    }
    out << "\n";
  }
  const std::size_t dems = contents.DemPaths().size();
  out << "converts " << (dems == 1 ? std::string("its DEM") : "its " + std::to_string(dems) + " DEMs")
      << " with: " << kProgram << " " << ShellWord(contents.Path) << "\n";
}

// The JSON counterpart of TellArchive, again one object on one line; the archive's own command
// comes after the list of members.
void TellArchiveJson(const ArchiveContents& contents, std::ostream& out) {
  std::string json = "{\"archive\":" + JsonText(contents.Path) + ",\"format\":" +
                     JsonText(contents.Format) + ",\"members\":[";
  for (std::size_t i = 0; i < contents.Members.size(); ++i) {
    const ArchiveEntry& entry = contents.Members[i];
    json += std::string(i > 0 ? "," : "") + "{\"name\":" + JsonText(entry.Name) +
            ",\"size\":" + (entry.Size >= 0 ? std::to_string(entry.Size) : std::string("null")) +
            ",\"role\":" + JsonText(RoleName(entry.Role)) + ",\"what\":" + JsonText(entry.What);
    // "path" and "command" come as a pair, so a reader can take either one as the mark of a member
    // that converts on its own.
    if (const std::string command = MemberCommand(entry); !command.empty()) {
      json += ",\"path\":" + JsonText(entry.Path) + ",\"command\":" + JsonText(command);
    }
    json += "}";
  }
  out << json << "],\"command\":" << JsonText(std::string(kProgram) + " " + ShellWord(contents.Path))
      << "}\n";
}

}  // namespace tarnelo::cli
