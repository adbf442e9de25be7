// ESRI ASCII grid output: six header lines, then one line per grid line with
// every sample divided by the unit divisor, each followed by a TAB; CR LF
// ends every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file_io.h"

namespace tarnelo {

// Fixed notation with exactly six decimals, correctly rounded; independent of
// the locale.
std::string FormatFixedSix(double value);

// Formats `count` samples, each divided by `divisor` and followed by a TAB,
// into `out`, which must have room for count * kMaxSampleChars bytes.
// Returns the end of the text written.
inline constexpr std::size_t kMaxSampleChars = 32;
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

// Writes one document, line by line, through a large buffer; the file
// replaces `path` only when Commit() succeeds.
class AsciiGridWriter {
 public:
  AsciiGridWriter(const std::string& path, std::int32_t divisor);
  void WriteHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                   double cellsize);
  void WriteLine(const std::int32_t* samples, std::size_t count);
  void Commit();

 private:
  void Append(const std::string& text);
  void Flush();

  AtomicOutputFile file_;
  std::int32_t divisor_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace tarnelo
