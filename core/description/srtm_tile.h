// SRTM and NASADEM tiles ("N45E006.hgt", "n38e050.SRTMGL1.hgt"): the name
// gives the tile's south-west degree, the size its frame. Samples are
// signed 16-bit big-endian metres, -32768 is void, and they sit on whole
// fractions of a degree from the named corner in WGS 84.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "raw_description.h"

namespace tarnelo {

struct SrtmTileName {
  int Latitude = 0;   // of the south-west corner, degrees north (negative south)
  int Longitude = 0;  // degrees east (negative west)
};

// The named degrees of a file name (the last part of a path) of the form
// [NS]dd[EW]ddd*.hgt in any case, the degrees followed by anything but a
// letter or digit ("N45E006.hgt", "n45e006.SRTMGL1.hgt", "N45E006 (1).hgt",
// "N45E006-1.hgt"), as written, even beyond the tiles' range (N90, E180),
// which SrtmTileOfSize refuses; nothing for any other name.
std::optional<SrtmTileName> ParseSrtmTileName(std::string_view path);

// The layers a NASADEM download holds beside its elevations ("n57e011.num",
// "n57e011.swb"): one byte a sample, on the tile's lattice.
enum class NasademLayer { SourceCounts, WaterBodies };
std::optional<NasademLayer> NasademLayerOf(std::string_view path);
// "NASADEM source-count layer (not elevations)", "NASADEM water-body layer (not elevations)".
const char* NasademLayerName(NasademLayer layer);

struct SrtmTile {
  std::int32_t Side = 0;  // samples a line and lines: 1201, 3601 or 7201
  double CellSize = 0;    // 1 / (Side - 1) degree
  double XllCorner = 0;   // half a cell west and south of the named degree,
  double YllCorner = 0;   // since samples sit on the degree lines
};

// The tile that `bytes` of samples make under `name`. Other sizes raise
// ConversionError naming `path` and the sizes a tile can have; so do degrees
// beyond S90 to N89 and W180 to E179.
SrtmTile SrtmTileOfSize(const std::string& path, const SrtmTileName& name, std::uint64_t bytes);

// The coordinate system of every tile, and its ESRI WKT: known without PROJ.
inline constexpr char kSrtmCoordinateSystem[] = "EPSG:4326";
inline constexpr char kSrtmProjectionText[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// What an SRTM tile's name and size say of the raw file `d` names: its
// frame, samples, voids, place, coordinate system and unit; nothing when the
// name is no tile's or the file cannot be looked at (its reader names why).
// A size or degrees no tile has raise ConversionError. A ".hgt" of a tile's
// size whose name gives no tile is a tile without a place: its frame,
// samples, voids and unit. A NASADEM layer named like a tile, of a tile's
// frame of single bytes, is described as that layer on the tile's place.
void DescribeSrtmTile(RawDescription& d);

}  // namespace tarnelo
