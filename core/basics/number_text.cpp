/*
 * Turns text into numbers and numbers into text without consulting the locale. Reading comes in
 * two strengths: TextToInt and TextToReal skip leading blanks, take the longest number they find
 * and ignore what follows, while ParseWholeInt and ParseWholeReal accept no blanks or leftovers
 * and return nothing on a mismatch. ParseWholeReal checks the shape itself, then leaves the value
 * to TextToReal, so both agree on every number accepted. The functions share no state.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tarnelo {

namespace {

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}


std::size_t SkipSign(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

// Text without digits gives 0, and "12abc" gives 12. Values out of range saturate: "2147483648"
// gives 2147483647.
std::int32_t TextToInt(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude in 64 bits and stop growing it once it is past
  // the 32-bit range, so any number of digits saturates instead of wrapping.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Once past the limit the magnitude stays below about 2.2e10, so the 64-bit sum cannot
    // overflow; later digits are still consumed.
    if (magnitude <= limit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (negative) {
    // Negating happens only below the limit, so the result always fits; a magnitude of exactly
    // 2147483648 is already the minimum.
    return magnitude >= limit ? std::numeric_limits<std::int32_t>::min()
                              : static_cast<std::int32_t>(-magnitude);
  }
  return magnitude >= limit ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(magnitude);
}

// Finds the extent of the number by hand, then lets from_chars convert it. No digits give 0,
// overflow gives a signed infinity and underflow a signed zero.
double TextToReal(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The sign stays outside the converted range, since from_chars refuses a leading plus; it is
  // applied at the end.
  const std::size_t start = i;
  std::size_t mantissaDigits = 0;
  // Decimal position of the first non-zero digit relative to the point: tells
  // an overflow from an underflow when the value is out of range.
  std::int64_t leadPosition = 0;
  bool seenNonZero = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
    if (!seenNonZero && text[i] != '0') {
      seenNonZero = true;
      leadPosition = 0;
    }
    if (seenNonZero) ++leadPosition;
  }
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    std::int64_t fractionPosition = 0;
    for (; j < text.size() && IsDigit(text[j]); ++j, ++mantissaDigits) {
      --fractionPosition;
      if (!seenNonZero && text[j] != '0') {
        seenNonZero = true;
        // The value reads as 0.d1d2... x 10^leadPosition: "123" gives 3, and "0.001" reaches
        // fractionPosition -3 and gives -2.
        leadPosition = fractionPosition + 1;
      }
    }
    if (mantissaDigits > 0) i = j;  // a lone "." is no number
  }
  if (mantissaDigits == 0) return 0.0;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    // An "e" without digits after it is left out of the number, so "2e" reads as 2.
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        // The cap keeps a very long exponent from overflowing while leaving it far outside the
        // range of a double.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  double value = 0.0;
  const auto [end, ec] =
      std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
  (void)end;
  // from_chars leaves the value untouched here and does not say which way it failed. "1e400" has 1
  // + 400 > 0, so infinity; "1e-400" has 1 - 400 < 0, so zero.
  if (ec == std::errc::result_out_of_range) {
    value = (seenNonZero && leadPosition + exponent > 0) ? std::numeric_limits<double>::infinity()
                                                          : 0.0;
  }
  return negative ? -value : value;
}

std::string IntToStr(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// At most 15 significant digits, without trailing zeros. Plain notation serves 0.0001 up to below
// 1e15, and an E form the rest: 1234.5 gives "1234.5", 1e15 gives "1E15". Negative zero prints as
// "0".
std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";

  // Correctly rounded to 15 significant digits: d.dddddddddddddde[+-]x.
  char scientific[40];
  const auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                    std::chars_format::scientific, 14);
  const std::string_view text(scientific, static_cast<std::size_t>(result.ptr - scientific));
  const std::size_t ePos = text.find('e');
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, ePos - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int sciExponent = 0;
  // The plus sign is stepped over because from_chars would refuse it; a minus is kept.
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  sciExponent);
  const int e = sciExponent + 1;  // value = 0.d1d2... x 10^e

  std::string out;
  if (value < 0) out += '-';
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      out += '0';
    } else {
      // Zeros stand in where the digits run out before the point: 1200 has digits "12" and e = 4.
      for (int k = 0; k < e; ++k) out += k < static_cast<int>(digits.size()) ? digits[k] : '0';
    }
    if (static_cast<int>(digits.size()) > (e > 0 ? e : 0)) {
      out += '.';
      // For 0.00012 the digits are "12" and e is -3, so three zeros go between the point and the
      // digits.
      for (int k = e; k < 0; ++k) out += '0';
      out.append(digits, static_cast<std::size_t>(e > 0 ? e : 0));
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += IntToStr(e - 1);
  }
  return out;
}

std::string CountText(std::uint64_t count, const char* unit) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
  return std::string(buffer, result.ptr) + " " + unit + (count == 1 ? "" : "s");
}

std::optional<std::int32_t> ParseWholeInt(std::string_view text) {
  const std::size_t digits = SkipSign(text, 0);
  // The first test catches both empty text and a lone sign, so text[0] below exists.
  if (digits == text.size() || SkipDigits(text, digits) != text.size()) return std::nullopt;
  // from_chars knows no plus sign, and refuses what does not fit.
  if (text[0] == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

// Looks at the mantissa only: "0.0e5" gives false, while "1e-400" gives true although TextToReal
// returns 0 for it.
bool HasNonZeroDigit(std::string_view text) {
  for (const char c : text) {
    if (c == 'e' || c == 'E') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// Needs a digit before or after the point, so "5." and ".5" pass and "." does not. Overflow is
// refused, but underflow is accepted as zero.
std::optional<double> ParseWholeReal(std::string_view text) {
  std::size_t i = SkipSign(text, 0);
  const std::size_t integerEnd = SkipDigits(text, i);
  std::size_t mantissaDigits = integerEnd - i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, i + 1);
    mantissaDigits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t exponent = SkipSign(text, i + 1);
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd == exponent) return std::nullopt;
    i = exponentEnd;
  }
  if (i != text.size()) return std::nullopt;
  const double value = TextToReal(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Collapsed(std::string_view text) {
  std::string collapsed;
  collapsed.reserve(text.size());
  bool blank = false;
  for (const char c : text) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    // The space is written only when the next word starts, which drops blanks at both ends: "  a
    // b " becomes "a b".
    if (blank && !collapsed.empty()) collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  return collapsed;
}

}  // namespace tarnelo
