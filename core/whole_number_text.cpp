/*
 * Checks the form of the whole text before converting it: the helpers move an index past a sign or
 * a run of digits, and each parser refuses the text unless the index ends exactly at its end.
 */
#include "whole_number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "number_text.h"

namespace tarnelo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSign(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

std::optional<std::int32_t> ParseWholeInt(std::string_view text) {
  const std::size_t digits = SkipSign(text, 0);
  // An empty text and a lone sign both stop here, so text[0] exists below.
  if (digits == text.size() || SkipDigits(text, digits) != text.size()) return std::nullopt;
  // from_chars knows no plus sign, and refuses what does not fit.
  if (text[0] == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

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
  // Digits on either side of the point will do: "5." and ".5" pass, while ".", "-" and ".e5" are
  // refused.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t exponent = SkipSign(text, i + 1);
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
    if (exponentEnd == exponent) return std::nullopt;
    i = exponentEnd;
  }
  if (i != text.size()) return std::nullopt;
  const double value = TextToReal(text);
  // "1e400" is well formed but too large for a double, so the form check alone would let it
  // through.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace tarnelo
