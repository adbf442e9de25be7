#include "raw_description.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <tuple>
#include <type_traits>

#include "errors.h"
#include "envi_header.h"
#include "esri_header.h"
#include "input_file.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "small_text_file.h"
#include "srtm_tile.h"
#include "utf8_path.h"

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
  d.Placement = Fact<GridPlacement>{{tile.XllCorner, tile.YllCorner, tile.CellSize}, kTile};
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

// The sample type as GDAL's reader of these headers finds it: NBITS (or,
// without it, the file's size) with PIXELTYPE; 16-bit samples without
// PIXELTYPE are unsigned unless the no-data value is negative.
Fact<SampleType> HeaderSampleType(const EsriHeader& h, const std::string& headerPath,
                                  std::uint64_t fileBytes, bool gridFloat) {
  constexpr FactSource kHeader = FactSource::HeaderFile;
  if (gridFloat) return {SampleType::Float32, kHeader, !h.Bits && !h.Pixels};
  const std::uint64_t samples = static_cast<std::uint64_t>(h.Rows->Value) *
                                static_cast<std::uint64_t>(h.Columns->Value) *
                                static_cast<std::uint64_t>(h.Bands ? h.Bands->Value : 1);
  int bits = h.Bits ? h.Bits->Value : 0;
  const bool assumed = !h.Bits || !h.Pixels;
  if (!h.Bits) {
    const std::uint64_t width = samples > 0 ? fileBytes / samples : 0;
    if (width != 1 && width != 2 && width != 4) {
      throw ConversionError("header file " + DescribeFile(headerPath) +
                            " gives no NBITS, and the file's size fits no sample width (" +
                            CountText(fileBytes, "byte") + " for " + CountText(samples, "sample") +
                            ")");
    }
    if (width == 4) return {SampleType::Float32, kHeader, true};
    bits = static_cast<int>(width * 8);
  }
  const auto is = [&h](PixelType pixels) { return h.Pixels && h.Pixels->Value == pixels; };
  const bool negativeVoid = h.NoData && h.NoData->Value < 0;
  switch (bits) {
    case 8:
      return {is(PixelType::SignedInt) ? SampleType::Int8 : SampleType::UInt8, kHeader, assumed};
    case 16:
      if (is(PixelType::SignedInt) || (!h.Pixels && negativeVoid)) {
        return {SampleType::Int16, kHeader, assumed};
      }
      return {SampleType::UInt16, kHeader, assumed};
    case 32:
      if (is(PixelType::Float)) return {SampleType::Float32, kHeader, false};
      return {is(PixelType::SignedInt) ? SampleType::Int32 : SampleType::UInt32, kHeader, assumed};
    default:
      if (is(PixelType::Float)) return {SampleType::Float64, kHeader, false};
      throw ConversionError(InHeader(headerPath, h.Bits->Line, "NBITS") +
                            " 64 holds only floats; give PIXELTYPE FLOAT");
  }
}

// What an ESRI header file beside the raw file says of it: NAME.hdr for
// NAME.EXT. An ENVI header there is not one.
void DescribeEsriHeader(RawDescription& d) {
  const std::string headerPath = ChangeFileExt(d.Path, ".hdr");
  if (headerPath == d.Path) return;
  const auto text = ReadSmallTextFile(headerPath, "header file");
  if (!text || IsEnviHeader(*text)) return;
  const EsriHeader h = ParseEsriHeader(*text, headerPath);
  std::error_code error;
  const std::uintmax_t fileBytes = std::filesystem::file_size(PathFromUtf8(d.Path), error);
  constexpr FactSource kHeader = FactSource::HeaderFile;
  d.Kind = "ESRI raster with header file";
  d.FrameDescribed = true;
  d.HeaderPath = headerPath;
  // GridFloat: its own keys, or a ".flt" whose header gives no sample width.
  const bool gridFloat = h.CellSize || h.XllCorner || h.XllCenter || h.YllCorner || h.YllCenter ||
                         (EndsWithAnyCase(d.Path, ".flt") && !h.Bits && !h.Pixels);
  d.Frame = Fact<FrameSize>{FrameSize{h.Rows->Value, h.Columns->Value}, kHeader};
  d.Type = HeaderSampleType(h, headerPath, error ? 0 : fileBytes, gridFloat);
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

  std::optional<GridPlacement> placement;
  if (gridFloat && h.CellSize && (h.XllCorner || h.XllCenter) && (h.YllCorner || h.YllCenter)) {
    const double cell = h.CellSize->Value;
    placement = GridPlacement{h.XllCorner ? h.XllCorner->Value : h.XllCenter->Value - cell / 2,
                              h.YllCorner ? h.YllCorner->Value : h.YllCenter->Value - cell / 2,
                              cell};
  } else if (h.UlxMap && h.UlyMap) {
    // ULXMAP and ULYMAP name the centre of the upper-left cell.
    const double x = h.XDim ? h.XDim->Value : 1;
    const double y = h.YDim ? h.YDim->Value : 1;
    if (x != y) {
      throw ConversionError("header file " + DescribeFile(headerPath) + " gives cells of " +
                            FloatToStr(x) + " by " + FloatToStr(y) +
                            " (XDIM, YDIM); an ESRI ASCII grid needs square cells");
    }
    placement = GridPlacement{h.UlxMap->Value - x / 2,
                              h.UlyMap->Value + y / 2 - h.Rows->Value * y, x};
  }
  if (placement) {
    if (!(placement->CellSize > 0)) {
      throw ConversionError("header file " + DescribeFile(headerPath) + " gives a cell size of " +
                            FloatToStr(placement->CellSize) + ", not above 0");
    }
    d.Placement = Fact<GridPlacement>{*placement, kHeader, !h.XDim && !h.CellSize};
  }
  const std::string projectionPath = ChangeFileExt(d.Path, ".prj");
  if (const auto projection = ReadSmallTextFile(projectionPath, "projection file")) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  }
}

// The coordinate system a map info names by its projection, zone and datum,
// as an EPSG code; nothing for one it does not name plainly.
std::optional<std::string> MapInfoCoordinateSystem(const EnviMapInfo& info) {
  std::string projection = info.Projection;
  std::string datum = info.Datum;
  for (char& c : projection) c = AsciiLower(c);
  for (char& c : datum) c = AsciiLower(c);
  const bool wgs84 = datum == "wgs-84" || datum == "wgs84" || datum.empty();
  const bool nad83 = datum == "north america 1983" || datum == "nad83";
  const bool nad27 = datum == "north america 1927" || datum == "nad27";
  if (projection == "utm" && info.UtmZone && info.North) {
    const int zone = *info.UtmZone;
    if (wgs84) return "EPSG:" + IntToStr((*info.North ? 32600 : 32700) + zone);
    // The North American datums have northern zones only, 1 to 23.
    if (*info.North && zone <= 23 && nad83) return "EPSG:" + IntToStr(26900 + zone);
    if (*info.North && zone <= 22 && nad27) return "EPSG:" + IntToStr(26700 + zone);
    return std::nullopt;
  }
  if (projection == "geographic lat/lon") {
    if (wgs84) return std::string("EPSG:4326");
    if (nad83) return std::string("EPSG:4269");
    if (nad27) return std::string("EPSG:4267");
  }
  return std::nullopt;
}

// What an ENVI header beside the raw file says of it: NAME.EXT.hdr, else
// NAME.hdr, when its first line is "ENVI".
void DescribeEnviHeader(RawDescription& d) {
  std::string headerPath;
  std::optional<std::string> text;
  for (const std::string& candidate : {d.Path + ".hdr", ChangeFileExt(d.Path, ".hdr")}) {
    if (candidate == d.Path) continue;
    text = ReadSmallTextFile(candidate, "header file");
    if (text && IsEnviHeader(*text)) {
      headerPath = candidate;
      break;
    }
    text.reset();
  }
  if (!text) return;
  const EnviHeader h = ParseEnviHeader(*text, headerPath);
  constexpr FactSource kHeader = FactSource::HeaderFile;
  d.Kind = "ENVI raster with header file";
  d.FrameDescribed = true;
  d.HeaderPath = headerPath;
  d.Frame = Fact<FrameSize>{FrameSize{h.Lines->Value, h.Samples->Value}, kHeader};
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
  if (h.MapInfo) {
    const EnviMapInfo& info = h.MapInfo->Value;
    if (info.XSize != info.YSize) {
      throw ConversionError(InHeader(headerPath, h.MapInfo->Line, "map info") + " gives cells of " +
                            FloatToStr(info.XSize) + " by " + FloatToStr(info.YSize) +
                            "; an ESRI ASCII grid needs square cells");
    }
    // The reference pixel counts from 1 at the upper-left corner of the first cell.
    const double west = info.Easting - (info.ReferenceX - 1) * info.XSize;
    const double north = info.Northing + (info.ReferenceY - 1) * info.YSize;
    d.Placement = Fact<GridPlacement>{
        GridPlacement{west, north - h.Lines->Value * info.YSize, info.XSize}, kHeader};
  }
  const std::string projectionPath = ChangeFileExt(d.Path, ".prj");
  if (h.CoordinateSystemString) {
    d.CoordinateSystem = Fact<std::string>{h.CoordinateSystemString->Value, kHeader};
    d.ProjectionText = h.CoordinateSystemString->Value;
  } else if (const auto projection = ReadSmallTextFile(projectionPath, "projection file")) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  } else if (const auto named = h.MapInfo ? MapInfoCoordinateSystem(h.MapInfo->Value) : std::nullopt) {
    // Its ".prj" text is made where coordinate systems are known.
    d.CoordinateSystem = Fact<std::string>{*named, kHeader};
  }
}

// A world file beside the raw file, and the ".prj" that goes with it, where
// nothing the file tells of itself places the grid.
void DescribeWorldFile(RawDescription& d) {
  if (d.Placement) return;
  for (const std::string& name : WorldFileNames(d.Path)) {
    const auto text = ReadSmallTextFile(name, "world file");
    if (!text) continue;
    d.World = ParseWorldFile(*text, name);
    if (d.Kind.empty()) d.Kind = "raw file with world file";
    break;
  }
  if (!d.World || d.CoordinateSystem) return;
  if (const auto projection = ReadSmallTextFile(ChangeFileExt(d.Path, ".prj"), "projection file")) {
    d.CoordinateSystem = Fact<std::string>{*projection, FactSource::ProjectionFile};
    d.ProjectionText = *projection;
  }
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
    if (d.Kind.empty()) DescribeEnviHeader(d);
    if (d.Kind.empty()) DescribeEsriHeader(d);
    DescribeWorldFile(d);
  }
  // The user's word wins over what the file tells of itself.
  const auto said = [&given](const auto& value) {
    using T = typename std::decay_t<decltype(value)>::value_type;
    return Fact<T>{*value, given.Speaker};
  };
  if (given.Frame) {
    d.Frame = said(given.Frame);
  } else if (d.Frame && d.Frame->Source == FactSource::HeaderFile && given.FrameFromFile) {
    // Two descriptions of one file must agree.
    const auto kept = ReadFrameSize(d.FrameSizePath, FrameSizeFileAbsence::OnAnyOpenFailure);
    const FrameSize header = d.Frame->Value;
    if (kept && (kept->Lines != header.Lines || kept->Columns != header.Columns)) {
      throw ConversionError("header file " + DescribeFile(d.HeaderPath) + " gives " +
                            IntToStr(header.Lines) + " lines of " + IntToStr(header.Columns) +
                            " columns, but frame-size file " + DescribeFile(d.FrameSizePath) +
                            " gives " + IntToStr(kept->Lines) + " lines of " +
                            IntToStr(kept->Columns) + "; remove the wrong one");
    }
  } else if (!d.Frame && given.FrameFromFile && !stream) {
    if (const auto frame = ReadFrameSize(d.FrameSizePath, absence)) {
      d.Frame = Fact<FrameSize>{*frame, FactSource::FrameSizeFile};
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
  // The world file names the upper-left cell's centre: the lower-left
  // corner lies the frame's lines below, half a cell out.
  if (d.World && d.Frame) {
    const WorldFile& w = *d.World;
    d.Placement = Fact<GridPlacement>{
        GridPlacement{w.UpperLeftX - w.CellSize / 2,
                      w.UpperLeftY + w.CellSize / 2 - d.Frame->Value.Lines * w.CellSize, w.CellSize},
        FactSource::WorldFile};
  }
  return d;
}

}  // namespace tarnelo
