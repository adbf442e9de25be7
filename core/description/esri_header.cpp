#include "esri_header.h"

#include <limits>

#include "errors.h"
#include "header_text.h"
#include "number_text.h"
#include "small_text_file.h"

namespace tarnelo {

namespace {

constexpr std::uint64_t kMostLines = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kMostBytes = std::numeric_limits<std::int64_t>::max();

constexpr std::pair<const char*, ByteOrder> kOrders[] = {
    {"i", ByteOrder::Little}, {"lsbfirst", ByteOrder::Little},
    {"m", ByteOrder::Big},    {"msbfirst", ByteOrder::Big}};
constexpr std::pair<const char*, BandLayout> kLayouts[] = {
    {"bil", BandLayout::Bil}, {"bip", BandLayout::Bip}, {"bsq", BandLayout::Bsq}};
constexpr std::pair<const char*, PixelType> kPixelTypes[] = {
    {"signedint", PixelType::SignedInt},
    {"unsignedint", PixelType::UnsignedInt},
    {"float", PixelType::Float}};
constexpr std::pair<const char*, std::int32_t> kBits[] = {
    {"8", 8}, {"16", 16}, {"32", 32}, {"64", 64}};

}  // namespace

bool IsEnviHeader(std::string_view text) {
  text = WithoutByteOrderMark(text);
  const std::string_view first = Trimmed(text.substr(0, text.find_first_of("\r\n")));
  return LowerCase(first) == "envi";
}

EsriHeader ParseEsriHeader(std::string_view original, const std::string& path) {
  const std::string lines = WithNewlineEnds(original);
  std::string_view text = WithoutByteOrderMark(lines);
  EsriHeader h;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view content = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (content.empty()) continue;
    std::size_t split = 0;
    while (split < content.size() && !IsBlank(content[split])) ++split;
    const HeaderValue line{path, number, std::string(content.substr(0, split)),
                           Trimmed(content.substr(split))};
    const std::string key = LowerCase(line.Name);
    if (key == "nrows") h.Rows = line.CountEntry<std::int32_t>(1, kMostLines);
    else if (key == "ncols") h.Columns = line.CountEntry<std::int32_t>(1, kMostLines);
    else if (key == "nbands") h.Bands = line.CountEntry<std::int32_t>(1, 65535);
    else if (key == "nbits") h.Bits = line.Word(kBits, "8, 16, 32 or 64");
    else if (key == "pixeltype") h.Pixels = line.Word(kPixelTypes, "SIGNEDINT, UNSIGNEDINT or FLOAT");
    else if (key == "byteorder") h.Order = line.Word(kOrders, "I, M, LSBFIRST or MSBFIRST");
    else if (key == "layout" || key == "interleaving") h.Layout = line.Word(kLayouts, "BIL, BIP or BSQ");
    else if (key == "skipbytes") h.SkipBytes = line.CountEntry<std::uint64_t>(0, kMostBytes);
    else if (key == "bandrowbytes") h.BandRowBytes = line.CountEntry<std::uint64_t>(0, kMostBytes);
    else if (key == "totalrowbytes") h.TotalRowBytes = line.CountEntry<std::uint64_t>(0, kMostBytes);
    else if (key == "bandgapbytes") h.BandGapBytes = line.CountEntry<std::uint64_t>(0, kMostBytes);
    else if (key == "ulxmap" || key == "xllcenter" || key == "xllcorner") h.West = line.Number();
    else if (key == "ulymap") h.North = line.Number();
    else if (key == "yllcenter" || key == "yllcorner") h.South = line.Number();
    else if (key == "xdim") h.XDim = line.Number();
    else if (key == "ydim") h.YDim = line.Number();
    else if (key == "cellsize") h.XDim = h.YDim = line.Number();
    else if (key == "nodata" || key == "nodata_value") {
      // GDAL writes "nan" for float rasters without a no-data value.
      const std::string lower = LowerCase(line.Value);
      if (lower == "nan" || lower == "-nan" || lower == "+nan") h.NoData.reset();
      else h.NoData = line.Number();
    }
    if (key == "xllcorner" || key == "yllcorner") h.Corners = true;
  }
  for (const auto& [entry, key] : {std::pair{&h.Rows, "NROWS"}, std::pair{&h.Columns, "NCOLS"}}) {
    if (!*entry) throw ConversionError("header file " + DescribeFile(path) + " has no " + key);
  }
  return h;
}

}  // namespace tarnelo
