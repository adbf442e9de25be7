// The text of an ESRI ASCII grid: six header lines, then one line per grid
// line with every sample divided by the unit divisor, each followed by a TAB;
// CR LF ends every line. Independent of the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnelo {

// Fixed notation with exactly six decimals, correctly rounded.
std::string FormatFixedSix(double value);

// Formats `count` samples, each divided by `divisor` and followed by a TAB,
// into `out`, which must have room for count * kMaxSampleChars bytes.
// Returns the end of the text written. The widest sample text is
// "-2147483648.000000" and its TAB.
inline constexpr std::size_t kMaxSampleChars = 20;
char* FormatSamples(char* out, const std::int32_t* samples, std::size_t count,
                    std::int32_t divisor);

// Ends a line: CR LF. Returns the end of the text written.
inline char* FormatLineEnd(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

// The six header lines, each ended by CR LF.
std::string FormatHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                         double cellsize);

}  // namespace tarnelo
