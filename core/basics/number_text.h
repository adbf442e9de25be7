// Text <-> number rules shared by the dialogs, the command line, the
// frame-size file and the writer. All of them ignore the user's locale: the
// decimal point is always a period, so a file or a typed value means the same
// on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

// Leading white space, an optional sign, then decimal digits up to the first
// other character; no digits gives 0. Values beyond the signed 32-bit range
// saturate at the range's end.
std::int32_t TextToInt(std::string_view text);

// Leading white space, then the longest prefix of the form
// [sign] digits [. digits] [(e|E) [sign] digits]; no leading number gives 0.
// No hexadecimal, no "inf"/"nan" words. Beyond the range of a double the
// result is an infinity; below it, zero (as the C library does).
double TextToReal(std::string_view text);

// Plain signed decimal.
std::string IntToStr(std::int64_t value);

// 15 significant digits, trailing zeros dropped; fixed notation for decimal
// exponents -3..15 (value written as 0.d1d2... x 10^e), scientific otherwise
// ("5E-5"); "INF", "-INF", "NAN" for the special values.
std::string FloatToStr(double value);

// "1 byte", "3 bytes": a count and its unit, plural unless it is one.
std::string CountText(std::uint64_t count, const char* unit);

// The rules above without their leniency, for values that arrive as whole
// words (command-line options), where "30x" or "1e400" must be refused
// rather than read as 30 or infinity.
// The whole text is an optional sign and decimal digits, within the signed
// 32-bit range; otherwise nothing.
std::optional<std::int32_t> ParseWholeInt(std::string_view text);
// The whole text is a number as TextToReal reads it (no blanks around it) and
// its value is finite; otherwise nothing.
std::optional<double> ParseWholeReal(std::string_view text);

// Whether a number's text has a digit other than 0 before its exponent: such
// a text that reads as 0 lay below the smallest double and lost its value.
bool HasNonZeroDigit(std::string_view text);

// Letters and digits as the C locale knows them, whatever the user's locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// White space as the C library's isspace() knows it in the C locale.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `text` in ASCII lower case, and without blanks at either end: how header
// files' keys and words are compared.
inline std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}
// Runs of blanks as one space, none at either end: "data  type" and
// "data\ttype" are the key "data type"; a WKT over several lines one line.
std::string Collapsed(std::string_view text);
inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tarnelo
