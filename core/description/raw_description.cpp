#include "raw_description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "errors.h"
#include "envi_header.h"
#include "esri_header.h"
#include "input_file.h"
#include "neighbour_files.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "small_text_file.h"
#include "srtm_tile.h"
#include "utf8_path.h"
#include "world_file.h"

namespace tarnelo {

const char* FactSourceName(FactSource source) {
  switch (source) {
    case FactSource::Default: return "default";
    case FactSource::Option: return "option";
    case FactSource::Dialog: return "dialog";
    case FactSource::FrameSizeFile: return "frame-size file";
    case FactSource::FileName: return "file name";
    case FactSource::SrtmTile: return "SRTM tile name and size";
    case FactSource::HeaderFile: return "header file";
    case FactSource::ProjectionFile: return "projection file";
    case FactSource::WorldFile: return "world file";
  }
  return "default";
}

namespace {

// What an SRTM tile's name and size say of it; nothing when the name is no
// tile's or the file cannot be looked at (its reader names why).
void DescribeSrtmTile(RawDescription& d) {
  const auto name = ParseSrtmTileName(d.Path);
  if (!name) return;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(PathFromUtf8(d.Path), error);
  if (error) return;
  const SrtmTile tile = SrtmTileOfSize(d.Path, *name, bytes);
  constexpr FactSource kTile = FactSource::SrtmTile;
  d.Kind = "SRTM tile";
  d.FrameDescribed = true;
  d.Frame = Fact<FrameSize>{FrameSize{tile.Side, tile.Side}, kTile};
  d.Type = Fact<SampleType>{SampleType::Int16, kTile};
  d.Order = Fact<ByteOrder>{ByteOrder::Big, kTile};
  d.NoData = Fact<double>{-32768, kTile};
  d.Placement =
      Fact<GridPlacement>{GridPlacement::LowerLeft(tile.XllCorner, tile.YllCorner, tile.CellSize), kTile};
  d.CoordinateSystem = Fact<std::string>{kSrtmCoordinateSystem, kTile};
  d.ProjectionText = kSrtmProjectionText;
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kTile};
}

std::string InHeader(const std::string& path, int line, const char* key) {
  return "header file " + DescribeFile(path) + ", line " + IntToStr(line) + ": " + key;
}

// The no-data value a header gives, as a sample of `type` holds it: ENVI
// writes a 32-bit float's extreme as -3.4028234664e+038, a hair beyond it,
// which the float rounds back to. Refused when no sample can equal it.
double HeaderNoData(SampleType type, double value, const std::string& where) {
  constexpr double kFloatReach = std::numeric_limits<float>::max() + 0x1p103;  // half a step on
  if (type == SampleType::Float32 && std::isfinite(value) && std::fabs(value) < kFloatReach) {
    value = static_cast<double>(static_cast<float>(value));
  }
  if (const auto problem = NoDataProblem(type, value)) {
    throw ConversionError(where + " " + FloatToStr(value) + " cannot be a sample of type " +
                          SampleTypeName(type) + ": " + *problem);
  }
  return value;
}

// The sample type as GDAL's reader of these headers finds it, silences
// included: without NBITS and PIXELTYPE the file's size per sample (its
// header bytes counted in) gives the width, and 4 bytes are floats; then a
// ".flt" holds floats and a negative no-data value makes integers signed;
// PIXELTYPE without NBITS means bytes, or 32-bit floats. NBITS and PIXELTYPE
// that cannot go together (16-bit floats) are refused, never overruled.
Fact<SampleType> HeaderSampleType(const EsriHeader& h, const std::string& path,
                                  const std::string& headerPath, std::uint64_t fileBytes) {
  constexpr FactSource kHeader = FactSource::HeaderFile;
  int bits = h.Bits ? h.Bits->Value : 0;
  std::optional<PixelType> pixels;
  if (h.Pixels) pixels = h.Pixels->Value;
  if (!h.Bits && !h.Pixels) {
    const std::uint64_t width = fileBytes / static_cast<std::uint64_t>(h.Columns->Value) /
                                static_cast<std::uint64_t>(h.Rows->Value) /
                                static_cast<std::uint64_t>(h.Bands ? h.Bands->Value : 1);
    if (width > 0 && width != 3) bits = static_cast<int>(std::min<std::uint64_t>(width, 1024) * 8);
    if (width == 4) pixels = PixelType::Float;
  }
  if (!pixels && EndsWithAnyCase(path, ".flt")) pixels = PixelType::Float;
  if (!pixels && h.NoData && h.NoData->Value < 0) pixels = PixelType::SignedInt;
  if (bits == 0) bits = pixels == PixelType::Float ? 32 : 8;
  const bool assumed = !h.Bits || !h.Pixels;
  const bool isFloat = pixels == PixelType::Float;
  const bool isSigned = pixels == PixelType::SignedInt;
  const auto refuse = [&](const std::string& problem) {
    throw ConversionError("header file " + DescribeFile(headerPath) + " " + problem);
  };
  switch (bits) {
    case 8:
      if (isFloat) refuse("gives NBITS 8 with PIXELTYPE FLOAT; floats take 32 or 64 bits");
      return {isSigned ? SampleType::Int8 : SampleType::UInt8, kHeader, assumed};
    case 16:
      if (isFloat) refuse("gives NBITS 16 with PIXELTYPE FLOAT; floats take 32 or 64 bits");
      return {isSigned ? SampleType::Int16 : SampleType::UInt16, kHeader, assumed};
    case 32:
      if (isFloat) return {SampleType::Float32, kHeader, assumed};
      return {isSigned ? SampleType::Int32 : SampleType::UInt32, kHeader, assumed};
    case 64:
      if (isFloat) return {SampleType::Float64, kHeader, assumed};
      if (h.Bits) {
        throw ConversionError(InHeader(headerPath, h.Bits->Line, "NBITS") +
                              " 64 holds only floats; give PIXELTYPE FLOAT");
      }
      [[fallthrough]];
    default:
      refuse("gives no NBITS, and the file's size fits no sample width (" +
             CountText(fileBytes, "byte") + " for " +
             CountText(static_cast<std::uint64_t>(h.Rows->Value) *
                           static_cast<std::uint64_t>(h.Columns->Value) *
                           static_cast<std::uint64_t>(h.Bands ? h.Bands->Value : 1),
                       "sample") +
             ")");
  }
  return {};  // not reached
}

// Takes the placement `what` gives (by `keys`): square cells as they are;
// others only under the user's cell size, which a warning tells of once the
// frame is known, else refused.
void TakePlacement(RawDescription& d, const RawFileRequest& given,
                   const Fact<GridPlacement>& placement, const std::string& path,
                   const std::string& what, const std::string& keys) {
  const GridPlacement& cells = placement.Value;
  if (!cells.SquareCells()) {
    d.PlacementCells = what + " gives cells of " + FloatToStr(cells.CellWidth) + " by " +
                       FloatToStr(cells.CellHeight) + " (" + keys + ")";
    if (!given.CellSize) {
      throw ConversionError(d.PlacementCells +
                            "; an ESRI ASCII grid needs square cells: give the cell size to use");
    }
  }
  d.Placement = placement;
  d.PlacementPath = path;
}

// The ".prj" beside the raw file, when there is one that is not the raw
// file itself, read and counted among the inputs.
std::optional<std::string> ReadProjectionBeside(RawDescription& d, std::string& path) {
  path = FindSideFile(ProjectionBesideName(d.Path));
  if (path == d.Path) return std::nullopt;
  auto text = ReadSmallTextFile(path, "projection file");
  if (text) d.ReadPaths.push_back(path);
  return text;
}

void TakeProjectionBeside(RawDescription& d) {
  std::string path;
  if (const auto projection = ReadProjectionBeside(d, path)) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  }
}

// A header file that describes the raw file: what it is, its frame, and
// that it was read.
void TakeHeader(RawDescription& d, const char* kind, const std::string& headerPath, FrameSize frame) {
  d.Kind = kind;
  d.FrameDescribed = true;
  d.HeaderPath = headerPath;
  d.ReadPaths.push_back(headerPath);
  d.Frame = Fact<FrameSize>{frame, FactSource::HeaderFile};
}

// A header read once: its path and text.
struct ReadHeader {
  std::string Path;
  std::string Text;
};

// What an ESRI header file beside the raw file says of it: NAME.hdr for
// NAME.EXT. An ENVI header there is not one.
void DescribeEsriHeader(RawDescription& d, const RawFileRequest& given,
                        const std::optional<ReadHeader>& read) {
  const std::string headerPath = FindSideFile(EsriHeaderName(d.Path));
  if (headerPath == d.Path) return;
  const auto text = read && read->Path == headerPath
                        ? std::optional<std::string>(read->Text)
                        : ReadSmallTextFile(headerPath, "header file");
  if (!text || IsEnviHeader(*text)) return;
  const EsriHeader h = ParseEsriHeader(*text, headerPath);
  std::error_code error;
  const std::uintmax_t fileBytes = std::filesystem::file_size(PathFromUtf8(d.Path), error);
  constexpr FactSource kHeader = FactSource::HeaderFile;
  TakeHeader(d, "ESRI raster with header file", headerPath, FrameSize{h.Rows->Value, h.Columns->Value});
  d.Type = HeaderSampleType(h, d.Path, headerPath, error ? 0 : fileBytes);
  const auto width = static_cast<std::uint64_t>(BytesPerSample(d.Type->Value));
  // GDAL reads a header without byte order as big-endian.
  d.Order = h.Order ? Fact<ByteOrder>{h.Order->Value, kHeader}
                    : Fact<ByteOrder>{ByteOrder::Big, kHeader, true};
  if (h.SkipBytes) d.Skip = Fact<std::uint64_t>{h.SkipBytes->Value, kHeader};
  BandChoice bands;
  bands.Count = h.Bands ? h.Bands->Value : 1;
  bands.Layout = h.Layout ? h.Layout->Value : BandLayout::Bil;
  if (bands.Layout == BandLayout::Bsq && h.BandGapBytes) bands.Gap = h.BandGapBytes->Value;
  d.Bands = Fact<BandChoice>{bands, kHeader};
  // Lines follow each other without gaps: a band's line, and every band's
  // line side by side unless the bands lie one after the other.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(h.Columns->Value) * width;
  const std::uint64_t totalRowBytes =
      bands.Layout == BandLayout::Bsq ? rowBytes : rowBytes * static_cast<std::uint64_t>(bands.Count);
  using Expected = std::tuple<const std::optional<HeaderEntry<std::uint64_t>>*, const char*,
                              std::uint64_t>;
  for (const auto& [entry, key, expected] :
       {Expected{&h.BandRowBytes, "BANDROWBYTES", bands.Layout == BandLayout::Bip ? 0 : rowBytes},
        Expected{&h.TotalRowBytes, "TOTALROWBYTES", totalRowBytes}}) {
    if (*entry && expected != 0 && (*entry)->Value != expected) {
      throw ConversionError(InHeader(headerPath, (*entry)->Line, key) + " is " +
                            IntToStr(static_cast<std::int64_t>((*entry)->Value)) +
                            ", but lines of " + IntToStr(h.Columns->Value) + " samples of " +
                            SampleTypeName(d.Type->Value) +
                            (bands.Count > 1 ? " in " + CountText(static_cast<std::uint64_t>(bands.Count), "band") + " (" + BandLayoutName(bands.Layout) + ")"
                                             : std::string()) +
                            " take " + IntToStr(static_cast<std::int64_t>(expected)) +
                            " bytes; lines with gaps between them cannot be read");
    }
  }
  if (h.NoData) {
    d.NoData = Fact<double>{
        HeaderNoData(d.Type->Value, h.NoData->Value, InHeader(headerPath, h.NoData->Line, "NODATA")),
        kHeader};
  }
  // The values as stored: whole numbers of their own unit.
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kHeader, true};

  // Both sides must be given; the cells are 1 unit wide where no key says.
  if (h.West && (h.North || h.South)) {
    const double x = h.XDim ? h.XDim->Value : 1;
    const double y = h.YDim ? h.YDim->Value : 1;
    const std::string what = "header file " + DescribeFile(headerPath);
    if (!(x > 0) || !(y > 0)) {
      throw ConversionError(what + " gives a cell size of " + FloatToStr(x > 0 ? y : x) +
                            ", not above 0");
    }
    // Keys of cell centres lie half a cell inside the grid's corners.
    const double west = h.Corners ? h.West->Value : EdgeBelow(h.West->Value, x);
    const GridPlacement placement =
        h.South ? GridPlacement::LowerLeft(
                      west, h.Corners ? h.South->Value : EdgeBelow(h.South->Value, y), x, y)
                : GridPlacement::UpperLeft(
                      west, h.Corners ? h.North->Value : EdgeAbove(h.North->Value, y), x, y);
    TakePlacement(d, given, Fact<GridPlacement>{placement, kHeader, !h.XDim && !h.YDim},
                  headerPath, what, "XDIM, YDIM or CELLSIZE");
  }
  TakeProjectionBeside(d);
}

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
  TakeHeader(d, "ENVI raster with header file", headerPath, FrameSize{h.Lines->Value, h.Samples->Value});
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

// A world file beside the raw file, and the ".prj" that goes with it, where
// nothing the file tells of itself places the grid.
void DescribeWorldFile(RawDescription& d, const RawFileRequest& given) {
  if (d.Placement) return;
  for (const std::string& name : WorldFileNames(d.Path)) {
    const std::string found = FindSideFile(name);
    if (found == d.Path) continue;
    const auto text = ReadSmallTextFile(found, "world file");
    if (!text) continue;
    const WorldFile w = ParseWorldFile(*text, found);
    d.ReadPaths.push_back(found);
    if (d.Kind.empty()) d.Kind = "raw file with world file";
    // It names the upper-left cell's centre: the grid's edges lie half a
    // cell out.
    TakePlacement(d, given,
                  Fact<GridPlacement>{GridPlacement::UpperLeft(EdgeBelow(w.UpperLeftX, w.CellSize),
                                                               EdgeAbove(w.UpperLeftY, w.CellHeight),
                                                               w.CellSize, w.CellHeight),
                                      FactSource::WorldFile},
                  found, "world file " + DescribeFile(found), "lines 1 and 4");
    break;
  }
  if (!d.Placement || d.CoordinateSystem) return;
  TakeProjectionBeside(d);
}

}  // namespace

RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence) {
  RawDescription d;
  d.Path = path;
  d.FrameSizePath = FrameSizeFileName(path);
  const bool stream = NamesOpenStream(path);
  if (!stream && given.SelfDescription) {
    DescribeSrtmTile(d);
    std::optional<ReadHeader> header;
    if (d.Kind.empty()) DescribeEnviHeader(d, given, header);
    if (d.Kind.empty()) DescribeEsriHeader(d, given, header);
    DescribeWorldFile(d, given);
  }
  CompleteDescription(d, given, absence);
  return d;
}

void CompleteDescription(RawDescription& d, const RawFileRequest& given,
                         FrameSizeFileAbsence absence) {
  const std::string& path = d.Path;
  const bool stream = NamesOpenStream(path);
  // The user's word wins over what the file tells of itself.
  const auto said = [&given](const auto& value) {
    using T = typename std::decay_t<decltype(value)>::value_type;
    return Fact<T>{*value, given.Speaker};
  };
  // A header or tile that gives the frame makes a frame-size file beside
  // irrelevant: a ".txt" of the same name may be anything.
  if (given.Frame) {
    d.Frame = said(given.Frame);
  } else if (!d.Frame && given.FrameFromFile && !stream) {
    if (const auto frame = ReadFrameSize(d.FrameSizePath, absence)) {
      d.Frame = Fact<FrameSize>{*frame, FactSource::FrameSizeFile};
      d.ReadPaths.push_back(d.FrameSizePath);
    }
  }
  if (given.Type) {
    d.Type = said(given.Type);
  } else if (!d.Type && given.TypeFromName && !stream) {
    if (const auto type = SampleTypeForName(path)) d.Type = Fact<SampleType>{*type, FactSource::FileName};
  }
  if (given.Order) d.Order = said(given.Order);
  if (given.Skip) d.Skip = said(given.Skip);
  if (given.NoData) d.NoData = said(given.NoData);
  if (given.Band) {
    const std::int32_t count = d.Bands.Value.Count;
    if (*given.Band >= count) {
      throw ConversionError(
          "raw file " + DescribeFile(path) + " holds " +
          CountText(static_cast<std::uint64_t>(count), "band") +
          (d.HeaderPath.empty() ? std::string() : " (header file " + DescribeFile(d.HeaderPath) + ")") +
          "; there is no band " + IntToStr(static_cast<std::int64_t>(*given.Band) + 1));
    }
    d.Bands.Value.Index = *given.Band;
    d.BandPicked = true;
  }
  // A place that numbers cannot hold is the file's fault, named as such
  // (the user's cell size may yet bring it back within range).
  if (d.Placement && d.Frame && !given.CellSize) {
    ConversionParameters probe;
    probe.Frame = d.Frame->Value;
    probe.Placement = d.Placement->Value;
    if (const auto problem = GeoreferenceProblem(probe)) {
      throw ConversionError(std::string(FactSourceName(d.Placement->Source)) + " " +
                            DescribeFile(d.PlacementPath.empty() ? d.Path : d.PlacementPath) +
                            ": " + *problem);
    }
  }
}

}  // namespace tarnelo
