// The header file of an ENVI raw raster ("NAME.hdr" beside "NAME.img",
// ".dat", ".bil", ...): first the line "ENVI", then "key = value" lines,
// keys in any letter case and possibly of several words; a value in braces
// may run over several lines. Unknown keys and lines without "=" are
// ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "described_facts.h"
#include "esri_header.h"
#include "raw_samples.h"

namespace tarnelo {

// "map info": where the grid lies and how large its cells are.
struct EnviMapInfo {
  std::string Projection;  // first element as written, e.g. "UTM", "Geographic Lat/Lon"
  // The reference pixel, counted from 1: 1,1 is the upper-left corner of the
  // first cell, 1.5,1.5 its centre.
  double ReferenceX = 1;
  double ReferenceY = 1;
  double Easting = 0;  // map coordinates of the reference pixel
  double Northing = 0;
  double XSize = 0;  // pixel size, above 0
  double YSize = 0;
  std::optional<int> UtmZone;  // UTM only: 1..60
  std::optional<bool> North;   // UTM only
  std::string Datum;           // e.g. "WGS-84", as written; empty when not given
  std::string Units;           // of "units=...", e.g. "Meters"; empty when not given
};

struct EnviHeader {
  std::optional<HeaderEntry<std::int32_t>> Samples;  // columns, 1..INT32_MAX
  std::optional<HeaderEntry<std::int32_t>> Lines;    // rows, 1..INT32_MAX
  std::optional<HeaderEntry<std::int32_t>> Bands;    // 1..65535
  std::optional<HeaderEntry<std::uint64_t>> HeaderOffset;  // 0..INT64_MAX
  std::optional<HeaderEntry<SampleType>> Type;              // from "data type"
  std::optional<HeaderEntry<BandLayout>> Interleave;
  std::optional<HeaderEntry<ByteOrder>> Order;         // "byte order": 0 little, 1 big
  std::optional<HeaderEntry<double>> DataIgnoreValue;  // the no-data value
  std::optional<HeaderEntry<EnviMapInfo>> MapInfo;
  // The text inside the braces, trimmed; an empty one is taken as absent.
  std::optional<HeaderEntry<std::string>> CoordinateSystemString;
};

// Reads an ENVI header's text: its first line "ENVI" in any case, as
// IsEnviHeader() tells (a UTF-8 BOM allowed). Each entry keeps the line of
// its key, counted from 1. A bad value raises ConversionError naming `path`,
// the line and the key, as does a brace that never closes; so does a header
// without samples, lines or data type, and text that does not begin with
// ENVI.
EnviHeader ParseEnviHeader(std::string_view text, const std::string& path);

// What an ENVI header beside the raw file says of it: "NAME.EXT.hdr", else
// "NAME.hdr", when its first line is "ENVI"; its map info's datum, UTM zone
// and units named as a coordinate system PROJ knows, or why none can be.
// `other` keeps a header read that is no ENVI one, for the ESRI reader.
void DescribeEnviHeader(RawDescription& d, const RawFileRequest& given,
                        std::optional<ReadHeader>& other);

}  // namespace tarnelo
