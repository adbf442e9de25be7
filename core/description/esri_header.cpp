/*
 * Turns a header of blank-separated keys and values into facts about a raw raster. The text is
 * first parsed into optional entries that remember their line, with rows and columns guaranteed.
 * The sample type is then settled from those entries, the raw file's name and its size. Byte
 * width, expected line lengths and the no-data value all depend on that type, so it must come
 * before them. Grid placement and the neighbouring projection file come last, and a header that
 * contradicts itself raises ConversionError.
 */
#include "esri_header.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <tuple>
#include <vector>

#include "described_facts.h"
#include "errors.h"
#include "file_lookup.h"
#include "header_text.h"
#include "number_text.h"
#include "neighbour_files.h"
#include "raw_file_names.h"
#include "small_text_file.h"
#include "utf8_path.h"

namespace tarnelo {

namespace {

// Counts that pass these limits fit a signed integer of the same width, so the later casts to
// std::int64_t for error messages cannot turn negative.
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

// Works on text whose line ends are not yet unified, so the first line stops at either "\r" or
// "\n", or at the end of the text. The whole line must match: "Envi" passes, "ENVI 5" and an empty
// text do not. Both header readers use this test to decide whose file it is.
bool IsEnviHeader(std::string_view text) {
  text = WithoutByteOrderMark(text);
  const std::string_view first = Trimmed(text.substr(0, text.find_first_of("\r\n")));
  return LowerCase(first) == "envi";
}

// Entries may come in any order, and a repeated key overwrites the earlier one, also across
// synonyms: XDIM 10 followed by CELLSIZE 30 leaves both dimensions at 30, while the reverse order
// leaves XDim at 10 and YDim at 30.
EsriHeader ParseEsriHeader(std::string_view original, const std::string& path) {
  // `text` and the pieces cut from it are views into this string, so it has to outlive the loop.
  const std::string lines = WithNewlineEnds(original);
  std::string_view text = WithoutByteOrderMark(lines);
  EsriHeader h;
  std::vector<UnknownKey> unknown;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view content = Trimmed(text.substr(0, end));
    // The view moves on before the blank-line test, otherwise `continue` would meet the same line
    // forever. `content` stays valid because only the view shrinks, not the string under it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (content.empty()) continue;
    // The key ends at the first blank: "NROWS   120" gives the name "NROWS" and the value "120". A
    // key standing alone gets an empty value.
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
      // A NaN also withdraws a number that an earlier no-data line gave.
      if (lower == "nan" || lower == "-nan" || lower == "+nan") h.NoData.reset();
      else h.NoData = line.Number();
    } else {
      // An unknown key is no error by itself; it is kept for the message raised when NROWS or
      // NCOLS is missing.
      unknown.push_back(UnknownKey{number, line.Name});
    }
    // One flag serves both axes, and it is applied only after parsing, so the position of the
    // corner key among the lines does not matter.
    if (key == "xllcorner" || key == "yllcorner") h.Corners = true;
  }
  // Later code dereferences Rows and Columns without asking, relying on this check. When both are
  // absent, NROWS is the one reported.
  for (const auto& [entry, key] : {std::pair{&h.Rows, "NROWS"}, std::pair{&h.Columns, "NCOLS"}}) {
    if (!*entry) throw ConversionError(MissingKey(path, key, unknown));
  }
  return h;
}

namespace {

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
    // Each divisor is at least 1, as the parser enforces. Dividing step by step avoids a product
    // of rows, columns and bands that could overflow 64 bits. The remainder is dropped: 80512
    // bytes for 100 by 200 samples in one band give 4, so 512 header bytes do no harm.
    const std::uint64_t width = fileBytes / static_cast<std::uint64_t>(h.Columns->Value) /
                                static_cast<std::uint64_t>(h.Rows->Value) /
                                static_cast<std::uint64_t>(h.Bands ? h.Bands->Value : 1);
    // A width of 0 (a file too short, or of unknown size) or 3 leaves `bits` at 0 for the default
    // below. The cap keeps the conversion to int in range, and a capped width still ends in the
    // refusal, since 8192 is no case of the switch.
    if (width > 0 && width != 3) bits = static_cast<int>(std::min<std::uint64_t>(width, 1024) * 8);
    if (width == 4) pixels = PixelType::Float;
  }
  // This and the next test only fill a silence: a stated PIXELTYPE, or floats inferred from the
  // width, stand. With NBITS 16 alone, a no-data value of -9999 gives Int16.
  if (!pixels && EndsWithAnyCase(path, ".flt")) pixels = PixelType::Float;
  if (!pixels && h.NoData && h.NoData->Value < 0) pixels = PixelType::SignedInt;
  if (bits == 0) bits = pixels == PixelType::Float ? 32 : 8;
  // One missing key is enough to mark the type as assumed, even if the other was given.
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
      // A stated NBITS 64 can be blamed on its own line. A 64 derived from the file size has no
      // such line and falls through to the refusal about size.
      if (h.Bits) {
        throw ConversionError(InHeader(headerPath, h.Bits->Line, "NBITS") +
                              " 64 holds only floats; give PIXELTYPE FLOAT");
      }
      [[fallthrough]];
    // Only a width derived from the file size arrives here, because kBits admits no other NBITS.
    // Five bytes per sample, for instance, make 40 bits.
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

}  // namespace

// What an ESRI header file beside the raw file says of it: NAME.hdr for
// NAME.EXT. An ENVI header there is not one.
void DescribeEsriHeader(RawDescription& d, const RawFileRequest& given,
                        const std::optional<ReadHeader>& read) {
  const std::string headerPath = FindSideFile(EsriHeaderName(d.Path));
  // A raw file that is itself named like the header must not be read as its own description.
  if (headerPath == d.Path) return;
  // The ENVI reader tries more than one name, so its text is reused only if it came from this very
  // path; otherwise the file is read here.
  const auto text = read && read->Path == headerPath
                        ? std::optional<std::string>(read->Text)
                        : ReadSmallTextFile(headerPath, "header file");
  if (!text || IsEnviHeader(*text)) return;
  const EsriHeader h = ParseEsriHeader(*text, headerPath);
  const std::int64_t fileBytes = LookUpFile(d.Path).Size;
  constexpr FactSource kHeader = FactSource::HeaderFile;
  TakeHeader(d, "ESRI raster with header file", headerPath, FrameSize{h.Rows->Value, h.Columns->Value},
             "NROWS, NCOLS, NBANDS, NBITS, PIXELTYPE and SKIPBYTES");
  // A negative size becomes 0, which makes the width inference fall back to its defaults instead
  // of wrapping to a huge number.
  d.Type = HeaderSampleType(h, d.Path, headerPath,
                            fileBytes < 0 ? 0 : static_cast<std::uint64_t>(fileBytes));
  const auto width = static_cast<std::uint64_t>(BytesPerSample(d.Type->Value));
  // GDAL reads a header without byte order as big-endian.
  d.Order = h.Order ? Fact<ByteOrder>{h.Order->Value, kHeader}
                    : Fact<ByteOrder>{ByteOrder::Big, kHeader, true};
  if (h.SkipBytes) d.Skip = Fact<std::uint64_t>{h.SkipBytes->Value, kHeader};
  BandChoice bands;
  bands.Count = h.Bands ? h.Bands->Value : 1;
  bands.Layout = h.Layout ? h.Layout->Value : BandLayout::Bil;
  // A gap between bands has a meaning only when whole bands follow one another, so BANDGAPBYTES is
  // not used for the other layouts.
  if (bands.Layout == BandLayout::Bsq && h.BandGapBytes) bands.Gap = h.BandGapBytes->Value;
  d.Bands = Fact<BandChoice>{bands, kHeader};
  // Lines follow each other without gaps: a band's line, and every band's
  // line side by side unless the bands lie one after the other.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(h.Columns->Value) * width;
  // For 100 columns of Int16 in 3 bands a band's line takes 200 bytes; the total is 600 for BIL
  // and BIP, but 200 for BSQ.
  const std::uint64_t totalRowBytes =
      bands.Layout == BandLayout::Bsq ? rowBytes : rowBytes * static_cast<std::uint64_t>(bands.Count);
  using Expected = std::tuple<const std::optional<HeaderEntry<std::uint64_t>>*, const char*,
                              std::uint64_t>;
  // An expected value of 0 means "do not check": BIP mixes the bands within a line, so no single
  // band's line has a length. Real lengths are at least 1, which keeps 0 free for this.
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
    // Written as "not above 0" so that a NaN is refused too, which `x <= 0` would let pass. The
    // message shows x if x is at fault, else y.
    if (!(x > 0) || !(y > 0)) {
      throw ConversionError(what + " gives a cell size of " + FloatToStr(x > 0 ? y : x) +
                            ", not above 0");
    }
    // Keys of cell centres lie half a cell inside the grid's corners.
    const double west = h.Corners ? h.West->Value : EdgeBelow(h.West->Value, x);
    // The lower side wins when both are given. With centre keys and cells of 30, a west value of
    // 500015 becomes the edge 500000; a south value moves down by half a cell, a north value up.
    const GridPlacement placement =
        h.South ? GridPlacement::LowerLeft(
                      west, h.Corners ? h.South->Value : EdgeBelow(h.South->Value, y), x, y)
                : GridPlacement::UpperLeft(
                      west, h.Corners ? h.North->Value : EdgeAbove(h.North->Value, y), x, y);
    // The placement counts as assumed only when neither dimension was given and both cell sizes
    // are the default 1.
    TakePlacement(d, given, Fact<GridPlacement>{placement, kHeader, !h.XDim && !h.YDim},
                  headerPath, what, "XDIM, YDIM or CELLSIZE");
  }
  // Stands outside the placement block, so a projection file is looked for even when the header
  // gives no position.
  TakeProjectionBeside(d);
}

}  // namespace tarnelo
