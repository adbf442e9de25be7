// The header file of an ESRI raw raster ("NAME.hdr" beside "NAME.bil",
// ".bip", ".bsq", ".flt", ".dem"): one "KEY value" a line, keys in any
// letter case, unknown keys ignored. Both of its forms: the band
// interleaved one (NROWS, NCOLS, NBITS, PIXELTYPE, BYTEORDER, LAYOUT,
// ULXMAP, ...) and the GridFloat one (ncols, nrows, xllcorner, cellsize,
// NODATA_value, byteorder LSBFIRST, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "described_facts.h"
#include "header_entry.h"
#include "raw_samples.h"

namespace tarnelo {

enum class PixelType { SignedInt, UnsignedInt, Float };

struct EsriHeader {
  std::optional<HeaderEntry<std::int32_t>> Rows;
  std::optional<HeaderEntry<std::int32_t>> Columns;
  std::optional<HeaderEntry<std::int32_t>> Bands;
  std::optional<HeaderEntry<std::int32_t>> Bits;  // 8, 16, 32 or 64
  std::optional<HeaderEntry<PixelType>> Pixels;
  std::optional<HeaderEntry<ByteOrder>> Order;
  std::optional<HeaderEntry<BandLayout>> Layout;
  std::optional<HeaderEntry<std::uint64_t>> SkipBytes;
  std::optional<HeaderEntry<std::uint64_t>> BandRowBytes;
  std::optional<HeaderEntry<std::uint64_t>> TotalRowBytes;
  std::optional<HeaderEntry<std::uint64_t>> BandGapBytes;
  std::optional<HeaderEntry<double>> NoData;  // none for "nan": NaN samples are voids anyway
  // Where the grid lies, as GDAL's reader of these headers takes the keys
  // of both forms, whichever is written last winning: the west side from
  // ULXMAP, XLLCORNER or XLLCENTER; the north side from ULYMAP, or the south
  // from YLLCORNER or YLLCENTER; the cell width from XDIM or CELLSIZE, the
  // height from YDIM or CELLSIZE. They name cell centres unless XLLCORNER or
  // YLLCORNER is among them: then all name cell corners.
  std::optional<HeaderEntry<double>> West;
  std::optional<HeaderEntry<double>> North;  // ULYMAP
  std::optional<HeaderEntry<double>> South;  // YLLCORNER or YLLCENTER
  std::optional<HeaderEntry<double>> XDim;
  std::optional<HeaderEntry<double>> YDim;
  bool Corners = false;
};

// Whether `text` is an ENVI header (its first line "ENVI") rather than an
// ESRI one.
bool IsEnviHeader(std::string_view text);

// Reads an ESRI header's text. A value that is not a number, negative where
// a count is, out of range, or not one of its key's words raises
// ConversionError naming `path`, the line and the key; so does a header
// without NROWS or NCOLS.
EsriHeader ParseEsriHeader(std::string_view text, const std::string& path);

// What an ESRI header file beside the raw file says of it: "NAME.hdr" for
// "NAME.EXT", as GDAL reads it, silences included (see the sample type's
// rules in esri_header.cpp); `read` is that file when the ENVI reader has
// read it already. An ENVI header there is not one.
void DescribeEsriHeader(RawDescription& d, const RawFileRequest& given,
                        const std::optional<ReadHeader>& read);

}  // namespace tarnelo
