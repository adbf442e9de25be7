#include "envi_header.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>
#include <vector>

#include "described_facts.h"
#include "errors.h"
#include "header_text.h"
#include "number_text.h"
#include "neighbour_files.h"
#include "small_text_file.h"

namespace tarnelo {

namespace {

constexpr std::uint64_t kMostLines = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kMostBytes = std::numeric_limits<std::int64_t>::max();

constexpr std::pair<const char*, ByteOrder> kOrders[] = {{"0", ByteOrder::Little},
                                                         {"1", ByteOrder::Big}};
constexpr std::pair<const char*, BandLayout> kLayouts[] = {
    {"bsq", BandLayout::Bsq}, {"bil", BandLayout::Bil}, {"bip", BandLayout::Bip}};
constexpr std::pair<int, SampleType> kTypes[] = {
    {1, SampleType::UInt8},   {2, SampleType::Int16},   {3, SampleType::Int32},
    {4, SampleType::Float32}, {5, SampleType::Float64}, {12, SampleType::UInt16},
    {13, SampleType::UInt32}};
// ENVI's types that no sample of an ASCII grid can stand for, named so that
// the user learns what the file holds.
constexpr std::pair<int, const char*> kForeignTypes[] = {
    {6, "complex (two 32-bit floats)"},
    {9, "double complex (two 64-bit floats)"},
    {14, "64-bit signed integers"},
    {15, "64-bit unsigned integers"}};

HeaderEntry<SampleType> DataType(const HeaderValue& entry) {
  if (const auto code = ParseWholeInt(entry.Value)) {
    for (const auto& [known, type] : kTypes) {
      if (*code == known) return {type, entry.Line};
    }
    for (const auto& [known, name] : kForeignTypes) {
      if (*code == known) {
        entry.Refuse(IntToStr(*code) + " is " + name + ", which an ESRI ASCII grid cannot hold");
      }
    }
  }
  entry.Refuse(QuotedExcerpt(entry.Value) + " is not an ENVI data type (1, 2, 3, 4, 5, 12 or 13)");
}

// "name=value" as a map info element: its lower-case name and its value,
// both trimmed; no name when the element has no "=".
std::pair<std::string, std::string_view> NamedElement(std::string_view element) {
  const std::size_t equals = element.find('=');
  if (equals == std::string_view::npos) return {};
  return {LowerCase(Trimmed(element.substr(0, equals))), Trimmed(element.substr(equals + 1))};
}

// {projection, reference x, reference y, easting, northing, x size, y size
//  [, zone, North|South][, datum][, units=...][, rotation=...]}, the zone and
// hemisphere for UTM only.
HeaderEntry<EnviMapInfo> MapInfo(const HeaderValue& entry) {
  std::vector<std::string_view> elements;
  for (std::string_view rest = entry.Value;;) {
    const std::size_t comma = rest.find(',');
    elements.push_back(Trimmed(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // A grid turned by no angle at all is still a plain one.
  for (const std::string_view element : elements) {
    const auto [name, value] = NamedElement(element);
    if (name != "rotation") continue;
    const auto angle = ParseWholeReal(value);
    if (!angle || *angle != 0) {
      entry.Refuse("gives a rotation; a rotated grid cannot be written as an ESRI ASCII grid");
    }
  }
  if (elements.size() < 7) {
    entry.Refuse("has " + CountText(elements.size(), "element") +
                 ", fewer than the 7 it needs (projection, reference pixel x and y, easting, "
                 "northing, pixel size x and y)");
  }

  EnviMapInfo info;
  info.Projection = std::string(elements[0]);
  const std::pair<double*, const char*> numbers[] = {
      {&info.ReferenceX, "reference pixel x"}, {&info.ReferenceY, "reference pixel y"},
      {&info.Easting, "easting"},              {&info.Northing, "northing"},
      {&info.XSize, "pixel size x"},           {&info.YSize, "pixel size y"}};
  std::size_t next = 1;
  for (const auto& [field, name] : numbers) {
    const std::string_view element = elements[next++];
    const auto real = ParseWholeReal(element);
    if (!real) entry.Refuse(std::string(name) + " " + QuotedExcerpt(element) + " is not a number");
    if (field == &info.XSize || field == &info.YSize) {
      if (*real <= 0) entry.Refuse(std::string(name) + " " + QuotedExcerpt(element) + " is not above 0");
    }
    *field = *real;
  }

  if (LowerCase(info.Projection) == "utm") {
    if (elements.size() < 9) entry.Refuse("gives UTM without its zone and hemisphere");
    const auto zone = ParseWholeInt(elements[7]);
    if (!zone || *zone < 1 || *zone > 60) {
      entry.Refuse("UTM zone " + QuotedExcerpt(elements[7]) + " is not from 1 to 60");
    }
    const std::string hemisphere = LowerCase(elements[8]);
    if (hemisphere != "north" && hemisphere != "south") {
      entry.Refuse("UTM hemisphere " + QuotedExcerpt(elements[8]) + " is not North or South");
    }
    info.UtmZone = *zone;
    info.North = hemisphere == "north";
    next = 9;
  }
  for (; next < elements.size(); ++next) {
    const auto [name, value] = NamedElement(elements[next]);
    if (name == "units") {
      info.Units = std::string(value);
    } else if (elements[next].find('=') == std::string_view::npos && info.Datum.empty()) {
      info.Datum = std::string(elements[next]);
    }
  }
  return {std::move(info), entry.Line};
}

}  // namespace

EnviHeader ParseEnviHeader(std::string_view original, const std::string& path) {
  const std::string lines = WithNewlineEnds(original);
  std::string_view text = lines;
  if (!IsEnviHeader(text)) {
    throw ConversionError("header file " + DescribeFile(path) + " does not begin with ENVI");
  }
  text = WithoutByteOrderMark(text);
  EnviHeader h;
  std::vector<UnknownKey> unknown;
  int number = 0;
  // Moves `text` past the line that ends at `end` (a '\n' or npos).
  const auto nextLine = [&text](std::size_t end) {
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  };
  nextLine(text.find('\n'));
  ++number;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      nextLine(end);
      continue;
    }
    const std::string_view written = Trimmed(line.substr(0, equals));
    HeaderValue entry{path, number,
                      written.empty() ? std::string("a value without a key")
                                      : Excerpt(Collapsed(written)),
                      Trimmed(line.substr(equals + 1))};
    if (!entry.Value.empty() && entry.Value.front() == '{') {
      // The value runs to the first closing brace, on whichever line; what
      // follows it on that line is not part of any entry.
      const std::size_t open = static_cast<std::size_t>(entry.Value.data() - text.data());
      const std::size_t close = text.find('}', open + 1);
      if (close == std::string_view::npos) entry.Refuse("has no closing brace");
      entry.Value = Trimmed(text.substr(open + 1, close - open - 1));
      number += static_cast<int>(std::count(text.begin() + open, text.begin() + close, '\n'));
      nextLine(text.find('\n', close));
    } else {
      nextLine(end);
    }

    const std::string key = LowerCase(Collapsed(written));
    if (key == "samples") h.Samples = entry.CountEntry<std::int32_t>(1, kMostLines);
    else if (key == "lines") h.Lines = entry.CountEntry<std::int32_t>(1, kMostLines);
    else if (key == "bands") h.Bands = entry.CountEntry<std::int32_t>(1, 65535);
    else if (key == "header offset") h.HeaderOffset = entry.CountEntry<std::uint64_t>(0, kMostBytes);
    else if (key == "data type") h.Type = DataType(entry);
    else if (key == "interleave") h.Interleave = entry.Word(kLayouts, "bsq, bil or bip");
    else if (key == "byte order") {
      h.Order = entry.Word(kOrders, "0 (little-endian) or 1 (big-endian)");
    } else if (key == "data ignore value") {
      // NaN samples are voids anyway: "nan" says nothing more.
      if (LowerCase(entry.Value) != "nan") h.DataIgnoreValue = entry.Number();
    }
    else if (key == "map info") h.MapInfo = MapInfo(entry);
    else if (key == "coordinate system string") {
      if (entry.Value.empty()) h.CoordinateSystemString.reset();
      else h.CoordinateSystemString = HeaderEntry<std::string>{std::string(entry.Value), entry.Line};
    } else {
      unknown.push_back(UnknownKey{entry.Line, entry.Name});
    }
  }
  for (const auto& [present, key] : {std::pair{h.Samples.has_value(), "samples"},
                                     std::pair{h.Lines.has_value(), "lines"},
                                     std::pair{h.Type.has_value(), "data type"}}) {
    if (!present) throw ConversionError(MissingKey(path, key, unknown));
  }
  return h;
}

namespace {

// The geographic systems of the datums ENVI names, by EPSG code, as GDAL
// reads them.
struct EnviDatum {
  const char* Name;  // lower case
  int Code;
  bool Prefix = false;  // any name that begins so ("European 1950 Mean")
};
constexpr EnviDatum kEnviDatums[] = {
    {"wgs-84", 4326},
    {"wgs84", 4326},
    {"wgs-72", 4322},
    {"wgs72", 4322},
    {"north america 1983", 4269},
    {"nad83", 4269},
    {"nad-83", 4269},
    {"north america 1927", 4267},
    {"nad27", 4267},
    {"nad-27", 4267},
    {"european 1950", 4230, true},
    {"ordnance survey of great britain '36", 4277},
    {"sad-69/brazil", 4618},
    {"geocentric datum of australia 1994", 4283},
    {"australian geodetic 1984", 4203},
    {"nouvelle triangulation francaise ign", 4275},
};

std::optional<int> EnviDatumCode(const std::string& lower) {
  for (const EnviDatum& datum : kEnviDatums) {
    const std::string_view name = datum.Name;
    if (lower == name || (datum.Prefix && lower.substr(0, name.size()) == name)) return datum.Code;
  }
  return std::nullopt;
}

// What a map info names: its coordinate system (an EPSG code, or one PROJ
// composes from a datum, a UTM zone and a unit), whether the datum was
// assumed, and the factor that turns its numbers into the system's unit
// (minutes and seconds of arc into degrees, as GDAL reads them); or why it
// names none that a ".prj" can state.
struct MapInfoSystem {
  std::optional<std::string> Name;
  bool DatumAssumed = false;
  double Divisor = 1;
  std::string Unknown;
};

MapInfoSystem MapInfoCoordinateSystem(const EnviMapInfo& info) {
  MapInfoSystem system;
  const std::string projection = LowerCase(info.Projection);
  const std::string datum = LowerCase(info.Datum);
  const std::string units = LowerCase(info.Units);
  const bool utm = projection == "utm" && info.UtmZone && info.North;
  const bool geographic = projection.substr(0, 14) == "geographic lat";
  if (!utm && !geographic) {
    system.Unknown = "map info projection \"" + info.Projection + "\" is not one a \".prj\" is made for";
    return system;
  }
  // Without a datum the system is read as WGS 84 (GDAL takes NAD27 for UTM).
  int geodetic = 4326;
  if (datum.empty()) {
    system.DatumAssumed = true;
  } else if (const auto code = EnviDatumCode(datum)) {
    geodetic = *code;
  } else {
    system.Unknown = "map info datum \"" + info.Datum + "\" is not one PROJ is known to name";
    return system;
  }
  if (geographic) {
    if (units.empty() || units == "degrees") {
    } else if (units == "minutes") {
      system.Divisor = 60;
    } else if (units == "seconds") {
      system.Divisor = 3600;
    } else {
      system.Unknown = "map info units \"" + info.Units + "\" are no unit of degrees";
      return system;
    }
    system.Name = "EPSG:" + IntToStr(geodetic);
    return system;
  }
  // EPSG's Cartesian systems (easting, northing) in each unit ENVI names
  // that one exists for.
  int cartesian = 0;
  if (units.empty() || units == "meters") cartesian = 4400;
  else if (units == "feet") cartesian = 4495;
  else if (units == "km") cartesian = 4406;
  if (cartesian == 0) {
    system.Unknown = "map info units \"" + info.Units + "\" have no EPSG coordinate system";
    return system;
  }
  const int zone = *info.UtmZone;
  const bool north = *info.North;
  if (cartesian == 4400) {
    if (geodetic == 4326) {
      system.Name = "EPSG:" + IntToStr((north ? 32600 : 32700) + zone);
      return system;
    }
    // The North American datums have northern zones only, 1 to 23.
    if (north && zone <= 23 && geodetic == 4269) {
      system.Name = "EPSG:" + IntToStr(26900 + zone);
      return system;
    }
    if (north && zone <= 22 && geodetic == 4267) {
      system.Name = "EPSG:" + IntToStr(26700 + zone);
      return system;
    }
  }
  // The datum's geographic system, projected by EPSG's UTM zone (16001-16060
  // north, 16101-16160 south) onto the unit's Cartesian system.
  system.Name = "urn:ogc:def:crs,crs:EPSG::" + IntToStr(geodetic) + ",cs:EPSG::" +
                IntToStr(cartesian) + ",coordinateOperation:EPSG::" +
                IntToStr((north ? 16000 : 16100) + zone);
  return system;
}

}  // namespace

// What an ENVI header beside the raw file says of it: NAME.EXT.hdr, else
// NAME.hdr, when its first line is "ENVI".
// `other` keeps a header read that is no ENVI one, for the ESRI reader.
void DescribeEnviHeader(RawDescription& d, const RawFileRequest& given,
                        std::optional<ReadHeader>& other) {
  std::string headerPath;
  std::optional<std::string> text;
  for (const std::string& name : EnviHeaderNames(d.Path)) {
    const std::string candidate = FindSideFile(name);
    if (candidate == d.Path) continue;
    text = ReadSmallTextFile(candidate, "header file");
    if (text && IsEnviHeader(*text)) {
      headerPath = candidate;
      break;
    }
    if (text) other = ReadHeader{candidate, std::move(*text)};
    text.reset();
  }
  if (!text) return;
  const EnviHeader h = ParseEnviHeader(*text, headerPath);
  constexpr FactSource kHeader = FactSource::HeaderFile;
  TakeHeader(d, "ENVI raster with header file", headerPath, FrameSize{h.Lines->Value, h.Samples->Value},
             "samples, lines, bands, data type and header offset");
  d.Type = Fact<SampleType>{h.Type->Value, kHeader};
  // Without a byte order GDAL reads the samples as little-endian.
  d.Order = h.Order ? Fact<ByteOrder>{h.Order->Value, kHeader}
                    : Fact<ByteOrder>{ByteOrder::Little, kHeader, true};
  if (h.HeaderOffset) d.Skip = Fact<std::uint64_t>{h.HeaderOffset->Value, kHeader};
  BandChoice bands;
  bands.Count = h.Bands ? h.Bands->Value : 1;
  bands.Layout = h.Interleave ? h.Interleave->Value : BandLayout::Bsq;
  d.Bands = Fact<BandChoice>{bands, kHeader, !h.Interleave && bands.Count > 1};
  if (h.DataIgnoreValue) {
    d.NoData = Fact<double>{HeaderNoData(d.Type->Value, h.DataIgnoreValue->Value,
                                         InHeader(headerPath, h.DataIgnoreValue->Line,
                                                  "data ignore value")),
                            kHeader};
  }
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kHeader, true};
  MapInfoSystem named;
  if (h.MapInfo) {
    const EnviMapInfo& info = h.MapInfo->Value;
    named = MapInfoCoordinateSystem(info);
    // The reference pixel counts from 1 at the upper-left corner of the
    // first cell. Arc minutes and seconds become degrees before the lower
    // side is found, as GDAL's reading makes them.
    const double divisor = named.Divisor;
    const double west = (info.Easting - (info.ReferenceX - 1) * info.XSize) / divisor;
    const double north = (info.Northing + (info.ReferenceY - 1) * info.YSize) / divisor;
    const double width = info.XSize / divisor;
    const double height = info.YSize / divisor;
    TakePlacement(d, given,
                  Fact<GridPlacement>{GridPlacement::UpperLeft(west, north, width, height), kHeader},
                  headerPath, InHeader(headerPath, h.MapInfo->Line, "map info"),
                  "pixel size x and y");
  }
  // The header's own system wins; a ".prj" beside is weighed against it.
  if (h.CoordinateSystemString) {
    d.CoordinateSystem = Fact<std::string>{h.CoordinateSystemString->Value, kHeader};
    d.ProjectionText = h.CoordinateSystemString->Value;
  } else if (named.Name) {
    // Its ".prj" text is made where coordinate systems are known.
    d.CoordinateSystem = Fact<std::string>{*named.Name, kHeader, named.DatumAssumed};
  }
  std::string projectionPath;
  const auto projection = ReadProjectionBeside(d, projectionPath);
  if (projection && d.CoordinateSystem) {
    d.ProjectionBesidePath = projectionPath;
    d.ProjectionBesideText = *projection;
  } else if (projection) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  } else if (!named.Unknown.empty()) {
    d.CoordinateSystemUnknown = named.Unknown;
  }
}

}  // namespace tarnelo
