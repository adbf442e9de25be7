#include "srtm_tile.h"

#include <filesystem>
#include <system_error>

#include "errors.h"
#include "file_lookup.h"
#include "grid_placement.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "utf8_path.h"

namespace tarnelo {

namespace {

int Digits(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// The sides a tile has: 3, 1 and half an arc-second.
constexpr std::int32_t kSides[] = {1201, 3601, 7201};

std::uint64_t SquareBytes(std::uint64_t lines, std::uint64_t columns) { return lines * columns * 2; }

// The degrees of a tile's name with that ending (".hgt", or a NASADEM
// layer's).
std::optional<SrtmTileName> ParseTileName(std::string_view path, std::string_view ending) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() < 11 || !EndsWithAnyCase(name, ending)) return std::nullopt;
  const char ns = AsciiLower(name[0]);
  const char ew = AsciiLower(name[3]);
  if ((ns != 'n' && ns != 's') || (ew != 'e' && ew != 'w') || !IsDigit(name[1]) ||
      !IsDigit(name[2]) || !IsDigit(name[4]) || !IsDigit(name[5]) || !IsDigit(name[6])) {
    return std::nullopt;
  }
  // After the degrees anything but a letter or digit: a product's infix
  // (".SRTMGL1"), the ending, or what a browser adds to a name saved twice
  // (" (1)", "-1", " copy").
  if (IsDigit(name[7]) || (AsciiLower(name[7]) >= 'a' && AsciiLower(name[7]) <= 'z')) {
    return std::nullopt;
  }
  SrtmTileName tile;
  tile.Latitude = Digits(name.substr(1, 2)) * (ns == 's' ? -1 : 1);
  tile.Longitude = Digits(name.substr(4, 3)) * (ew == 'w' ? -1 : 1);
  return tile;
}

// The largest tile's bytes: a member of an archive that does not store its
// size is read no further to know it.
constexpr std::uint64_t kLargestTileBytes = 7201ull * 7201 * 2;

}  // namespace

std::optional<SrtmTileName> ParseSrtmTileName(std::string_view path) {
  return ParseTileName(path, ".hgt");
}

std::optional<NasademLayer> NasademLayerOf(std::string_view path) {
  for (const auto& [ending, layer] : {std::pair{".num", NasademLayer::SourceCounts},
                                      std::pair{".swb", NasademLayer::WaterBodies}}) {
    if (ParseTileName(path, ending)) return layer;
  }
  return std::nullopt;
}

const char* NasademLayerName(NasademLayer layer) {
  return layer == NasademLayer::SourceCounts ? "NASADEM source-count layer (not elevations)"
                                             : "NASADEM water-body layer (not elevations)";
}

SrtmTile SrtmTileOfSize(const std::string& path, const SrtmTileName& name, std::uint64_t bytes) {
  // A tile is named by its south-west degree, which lies inside the earth's.
  if (name.Latitude < -90 || name.Latitude > 89 || name.Longitude < -180 || name.Longitude > 179) {
    throw ConversionError("SRTM tile " + DescribeFile(path) + " is named for latitude " +
                          IntToStr(name.Latitude) + ", longitude " + IntToStr(name.Longitude) +
                          ", beyond the tiles' range (S90 to N89, W180 to E179)");
  }
  for (const std::int32_t side : kSides) {
    if (bytes != SquareBytes(side, side)) continue;
    SrtmTile tile;
    tile.Side = side;
    tile.CellSize = 1.0 / (side - 1);
    // The named degree is the south-west cell's centre.
    tile.XllCorner = EdgeBelow(name.Longitude, tile.CellSize);
    tile.YllCorner = EdgeBelow(name.Latitude, tile.CellSize);
    return tile;
  }
  // Tiles beyond 50 degrees of latitude may hold half as many columns.
  if (bytes == SquareBytes(3601, 1801)) {
    throw ConversionError("SRTM tile " + DescribeFile(path) +
                          " holds 3601 lines of 1801 columns, whose cells are not square; an ESRI "
                          "ASCII grid needs square cells");
  }
  throw ConversionError("SRTM tile " + DescribeFile(path) + " holds " + CountText(bytes, "byte") +
                        "; a tile holds 1201 x 1201, 3601 x 3601 or 7201 x 7201 signed 16-bit "
                        "samples (2884802, 25934402 or 103708802 bytes)");
}

namespace {

// A NASADEM layer beside the elevations, of one byte a sample: what each
// cell is is not a height, so its values are written as they are (metres
// leave them so).
void DescribeNasademLayer(RawDescription& d, NasademLayer layer, std::uint64_t bytes) {
  const auto name = ParseTileName(d.Path, layer == NasademLayer::SourceCounts ? ".num" : ".swb");
  std::int32_t side = 0;
  for (const std::int32_t s : kSides) {
    if (bytes == static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(s)) side = s;
  }
  if (side == 0 || !name) return;
  const SrtmTile tile = SrtmTileOfSize(d.Path, *name, SquareBytes(side, side));
  constexpr FactSource kTile = FactSource::SrtmTile;
  d.Kind = NasademLayerName(layer);
  d.FrameDescribed = true;
  d.Frame = Fact<FrameSize>{FrameSize{side, side}, kTile};
  d.Type = Fact<SampleType>{SampleType::UInt8, kTile};
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kTile};
  d.Placement = Fact<GridPlacement>{
      GridPlacement::LowerLeft(tile.XllCorner, tile.YllCorner, tile.CellSize), kTile};
  d.CoordinateSystem = Fact<std::string>{kSrtmCoordinateSystem, kTile};
  d.ProjectionText = kSrtmProjectionText;
}

}  // namespace

void DescribeSrtmTile(RawDescription& d) {
  const auto name = ParseSrtmTileName(d.Path);
  const auto layer = NasademLayerOf(d.Path);
  if (!name && !layer && !EndsWithAnyCase(d.Path, ".hgt")) return;
  const FileFacts file = LookUpFile(d.Path, kLargestTileBytes);
  if (file.Kind != FileKind::Regular || file.Size < 0) return;
  const auto bytes = static_cast<std::uint64_t>(file.Size);
  if (layer) return DescribeNasademLayer(d, *layer, bytes);
  std::int32_t side = 0;
  std::optional<SrtmTile> tile;
  if (name) {
    tile = SrtmTileOfSize(d.Path, *name, bytes);
    side = tile->Side;
  } else {
    // A tile renamed past knowing: its samples are known, its place is not.
    for (const std::int32_t s : kSides) {
      if (bytes == SquareBytes(s, s)) side = s;
    }
    if (side == 0) return;
  }
  constexpr FactSource kTile = FactSource::SrtmTile;
  d.Kind = tile ? "SRTM tile" : "SRTM tile whose name gives no place";
  d.FrameDescribed = true;
  d.Frame = Fact<FrameSize>{FrameSize{side, side}, kTile};
  d.Type = Fact<SampleType>{SampleType::Int16, kTile};
  d.Order = Fact<ByteOrder>{ByteOrder::Big, kTile};
  d.NoData = Fact<double>{-32768, kTile};
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kTile};
  if (!tile) return;
  d.Placement = Fact<GridPlacement>{
      GridPlacement::LowerLeft(tile->XllCorner, tile->YllCorner, tile->CellSize), kTile};
  d.CoordinateSystem = Fact<std::string>{kSrtmCoordinateSystem, kTile};
  d.ProjectionText = kSrtmProjectionText;
}

}  // namespace tarnelo
