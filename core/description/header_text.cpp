/*
 * Turns the text of header entries into checked values, and into one-line ConversionErrors when
 * they are wrong. Count and Number pass each failure to Refuse, which adds file, line and key and
 * never returns, so the code after a check may rely on it. Values and keys taken from the file
 * pass through QuotedExcerpt before they are shown.
 */
#include "header_text.h"

#include <algorithm>
#include <charconv>

#include "edit_distance.h"
#include "errors.h"
#include "number_text.h"

namespace tarnelo {

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Excerpt(std::string_view text) {
  std::string shown(text.substr(0, 40));
  for (char& c : shown) {
    // The cast keeps UTF-8 bytes from looking negative and turning into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (text.size() > 40) shown += "...";
  return shown;
}

std::string QuotedExcerpt(std::string_view text) {
  // Appended, not "\"" + ...: GCC 12 warns falsely (-Wrestrict) of that at -O3.
  std::string quoted(1, '"');
  quoted += Excerpt(text);
  quoted += '"';
  return quoted;
}

void HeaderValue::Refuse(const std::string& problem) const {
  throw ConversionError("header file " + DescribeFile(Path) + ", line " + IntToStr(Line) + ": " +
                        Name + " " + problem);
}

std::uint64_t HeaderValue::Count(std::uint64_t least, std::uint64_t most) const {
  std::uint64_t count = 0;
  const char* end = Value.data() + Value.size();
  const auto result = std::from_chars(Value.data(), end, count);
  // from_chars takes no minus sign for an unsigned type, so "-5" is caught here to be called
  // negative, while "-x" is no number at all.
  if (Value.empty() || Value.front() == '-') {
    if (!Value.empty() && ParseWholeReal(Value)) Refuse(QuotedExcerpt(Value) + " is negative");
    Refuse(QuotedExcerpt(Value) + " is not a whole number");
  }
  // Digits must reach the end: "12.5" stops at the period and is refused.
  if (result.ptr != end || result.ec == std::errc::invalid_argument) {
    Refuse(QuotedExcerpt(Value) + " is not a whole number");
  }
  // On overflow from_chars leaves count at 0, which could lie within the limits, so the error code
  // is tested as well.
  if (result.ec == std::errc::result_out_of_range || count < least || count > most) {
    Refuse(QuotedExcerpt(Value) + " is out of range (" + IntToStr(static_cast<std::int64_t>(least)) +
           " to " + std::to_string(most) + ")");
  }
  return count;
}

HeaderEntry<double> HeaderValue::Number() const {
  const auto real = ParseWholeReal(Value);
  if (!real) Refuse(QuotedExcerpt(Value) + " is not a number");
  return {*real, Line};
}

std::string MissingKey(const std::string& path, std::string_view key,
                       const std::vector<UnknownKey>& unknown) {
  std::string message = "header file " + DescribeFile(path) + " has no " + std::string(key);
  const std::string wanted = LowerCase(key);
  for (const UnknownKey& k : unknown) {
    // Names far too long are passed over before the costlier comparison.
    if (k.Name.size() > wanted.size() + 2) continue;
    // A quarter of the key's length may differ, but at least one edit: "NCOL" is one from "NCOLS"
    // and is suggested. The first match in the list wins.
    if (EditDistance(LowerCase(k.Name), wanted) <= std::max<std::size_t>(1, wanted.size() / 4)) {
      return message + " (is " + QuotedExcerpt(k.Name) + " on line " + IntToStr(k.Line) +
             " meant?)";
    }
  }
  return message;
}

}  // namespace tarnelo
