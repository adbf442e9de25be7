/*
 * Turns the text of a header file into the fields of one record. ParseEsriHeader walks the text
 * line by line, splits each into key and value, and picks by key the reader that checks the value:
 * a bounded count, a real number or a word from a table. A bad value throws at once with file,
 * line and key, so a caller gets a complete record or none. The readers return the value with its
 * line number. IsEnviHeader is a separate test on the first line alone.
 */
#include "esri_header.h"

#include <charconv>
#include <limits>

#include "errors.h"
#include "number_text.h"
#include "small_text_file.h"

namespace tarnelo {

namespace {

// One line's key and value, and how to name them in a message.
struct Line {
  // A reference, like the two views below: a Line is only good while the path and the text being
  // parsed live.
  const std::string& path;
  int number;
  std::string_view key;    // as written
  std::string_view value;  // trimmed

  // Being noreturn lets Word() end in this call without a return statement.
  [[noreturn]] void Refuse(const std::string& problem) const {
    throw ConversionError("header file " + DescribeFile(path) + ", line " + IntToStr(number) +
                          ": " + std::string(key) + " " + problem);
  }
  // The value as a message shows it: its first 40 bytes, no control
  // characters, so that the message stays one line.
  std::string Quoted() const {
    std::string shown(value.substr(0, 40));
    for (char& c : shown) {
      // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative where char
      // is signed and turning into '?'.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return "\"" + shown + (value.size() > 40 ? "...\"" : "\"");
  }

  // A whole number from `least` up to `most`.
  template <typename T>
  HeaderEntry<T> Count(std::uint64_t least, std::uint64_t most) const {
    std::uint64_t count = 0;
    const char* end = value.data() + value.size();
    const auto result = std::from_chars(value.data(), end, count);
    // from_chars takes no minus sign for an unsigned type, so "-5" is caught here to be called
    // negative, while "-x" is no whole number.
    if (value.empty() || value.front() == '-') {
      if (!value.empty() && ParseWholeReal(value)) Refuse(Quoted() + " is negative");
      Refuse(Quoted() + " is not a whole number");
    }
    // Tested before the range: "12.5" stops at the point and is refused here, whereas too many
    // digits are read to the end and fall through.
    if (result.ptr != end || result.ec == std::errc::invalid_argument) {
      Refuse(Quoted() + " is not a whole number");
    }
    // On overflow from_chars leaves count at 0, which would pass where `least` is 0, so the error
    // code is tested too.
    if (result.ec == std::errc::result_out_of_range || count < least || count > most) {
      Refuse(Quoted() + " is out of range (" + IntToStr(static_cast<std::int64_t>(least)) +
             " to " + std::to_string(most) + ")");
    }
    // The cast loses nothing as long as the caller's `most` fits T.
    return {static_cast<T>(count), number};
  }

  HeaderEntry<double> Number() const {
    const auto real = ParseWholeReal(value);
    if (!real) Refuse(Quoted() + " is not a number");
    return {*real, number};
  }

  template <typename T, std::size_t N>
  HeaderEntry<T> Word(const std::pair<const char*, T> (&words)[N], const char* expected) const {
    // Only the value is lowered, so the tables must hold lower-case words.
    const std::string lower = LowerCase(value);
    for (const auto& [word, meaning] : words) {
      if (lower == word) return {meaning, number};
    }
    Refuse(Quoted() + " is not " + expected);
  }
};

constexpr std::uint64_t kMostLines = std::numeric_limits<std::int32_t>::max();
// Byte counts are unsigned but stay within what a signed 64-bit size can hold.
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
// Matched as text, so "016" is refused just as 12 is.
constexpr std::pair<const char*, std::int32_t> kBits[] = {
    {"8", 8}, {"16", 16}, {"32", 32}, {"64", 64}};

}  // namespace

bool IsEnviHeader(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Without a line end the whole text is the first line; a blank first line makes the answer
  // false.
  const std::string_view first = Trimmed(text.substr(0, text.find_first_of("\r\n")));
  return LowerCase(first) == "envi";
}

EsriHeader ParseEsriHeader(std::string_view original, const std::string& path) {
  // Owns the characters that the views in the loop point into, so it must outlive them.
  const std::string lines = WithNewlineEnds(original);
  std::string_view text = lines;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  EsriHeader h;
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so messages give the line's place in the file.
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view content = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (content.empty()) continue;
    std::size_t split = 0;
    while (split < content.size() && !IsBlank(content[split])) ++split;
    // A key standing alone gets an empty value, which the readers refuse.
    const Line line{path, number, content.substr(0, split), Trimmed(content.substr(split))};
    const std::string key = LowerCase(line.key);
    // Keys may come in any order and a repeated one overwrites the earlier value; an unknown key
    // is passed over.
    if (key == "nrows") h.Rows = line.Count<std::int32_t>(1, kMostLines);
    else if (key == "ncols") h.Columns = line.Count<std::int32_t>(1, kMostLines);
    else if (key == "nbands") h.Bands = line.Count<std::int32_t>(1, 65535);
    else if (key == "nbits") h.Bits = line.Word(kBits, "8, 16, 32 or 64");
    else if (key == "pixeltype") h.Pixels = line.Word(kPixelTypes, "SIGNEDINT, UNSIGNEDINT or FLOAT");
    else if (key == "byteorder") h.Order = line.Word(kOrders, "I, M, LSBFIRST or MSBFIRST");
    else if (key == "layout" || key == "interleaving") h.Layout = line.Word(kLayouts, "BIL, BIP or BSQ");
    else if (key == "skipbytes") h.SkipBytes = line.Count<std::uint64_t>(0, kMostBytes);
    else if (key == "bandrowbytes") h.BandRowBytes = line.Count<std::uint64_t>(0, kMostBytes);
    else if (key == "totalrowbytes") h.TotalRowBytes = line.Count<std::uint64_t>(0, kMostBytes);
    else if (key == "bandgapbytes") h.BandGapBytes = line.Count<std::uint64_t>(0, kMostBytes);
    else if (key == "ulxmap" || key == "xllcenter" || key == "xllcorner") h.West = line.Number();
    else if (key == "ulymap") h.North = line.Number();
    else if (key == "yllcenter" || key == "yllcorner") h.South = line.Number();
    else if (key == "xdim") h.XDim = line.Number();
    else if (key == "ydim") h.YDim = line.Number();
    else if (key == "cellsize") h.XDim = h.YDim = line.Number();
    else if (key == "nodata" || key == "nodata_value") {
      // GDAL writes "nan" for float rasters without a no-data value.
      const std::string lower = LowerCase(line.value);
      // NaN also clears a number that an earlier line gave.
      if (lower == "nan" || lower == "-nan" || lower == "+nan") h.NoData.reset();
      else h.NoData = line.Number();
    }
    // Corner and center keys fill the same West and South fields; this flag keeps the difference.
    if (key == "xllcorner" || key == "yllcorner") h.Corners = true;
  }
  // Checked after the loop, since either key may stand on the last line.
  for (const auto& [entry, key] : {std::pair{&h.Rows, "NROWS"}, std::pair{&h.Columns, "NCOLS"}}) {
    if (!*entry) throw ConversionError("header file " + DescribeFile(path) + " has no " + key);
  }
  return h;
}

}  // namespace tarnelo
