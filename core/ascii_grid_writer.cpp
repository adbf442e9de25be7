#include "ascii_grid_writer.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "conversion_state.h"
#include "errors.h"
#include "number_text.h"

namespace tarnelo {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kChunkSamples = 4096;  // kChunkSamples * kMaxSampleChars < kBufferBytes

// Two digits at a time from a table halves the divisions of the digit loop,
// which is most of the writer's work.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline int CountDigits(std::uint32_t n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  if (n < 1000) return 3;
  if (n < 10000) return 4;
  if (n < 100000) return 5;
  if (n < 1000000) return 6;
  if (n < 10000000) return 7;
  if (n < 100000000) return 8;
  if (n < 1000000000) return 9;
  return 10;
}

inline char* WriteUnsigned(char* out, std::uint32_t n) {
  char* const end = out + CountDigits(n);
  char* p = end;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + (n % 100) * 2, 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(p - 2, kDigitPairs + n * 2, 2);
  } else {
    p[-1] = static_cast<char>('0' + n);
  }
  return end;
}

// Divisor 10^Places: the quotient is the sample with its decimal point moved,
// so integer arithmetic gives the exact text without any floating point.
template <int Places>
char* FormatScaled(char* out, const std::int32_t* samples, std::size_t count) {
  constexpr std::uint32_t kDivisor = Places == 0 ? 1 : Places == 1 ? 10 : Places == 2 ? 100 : 1000;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t v = samples[i];
    // Magnitude in unsigned arithmetic, so -2147483648 is no overflow.
    const std::uint32_t magnitude =
        v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    *out = '-';
    out += v < 0;
    out = WriteUnsigned(out, magnitude / kDivisor);
    // One 8-byte copy lays down ".000000" and the TAB (the NUL is overwritten later).
    std::memcpy(out, ".000000\t", 8);
    if constexpr (Places > 0) {
      const std::uint32_t fraction = magnitude % kDivisor;
      if constexpr (Places == 1) {
        out[1] = static_cast<char>('0' + fraction);
      } else if constexpr (Places == 2) {
        std::memcpy(out + 1, kDigitPairs + fraction * 2, 2);
      } else {
        out[1] = static_cast<char>('0' + fraction / 100);
        std::memcpy(out + 2, kDigitPairs + (fraction % 100) * 2, 2);
      }
    }
    out += 8;
  }
  return out;
}

char* FormatDivided(char* out, const std::int32_t* samples, std::size_t count,
                    std::int32_t divisor) {
  const double d = static_cast<double>(divisor);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = static_cast<double>(samples[i]) / d;
    out = std::to_chars(out, out + kMaxSampleChars - 1, value, std::chars_format::fixed, 6).ptr;
    *out++ = '\t';
  }
  return out;
}

}  // namespace

std::string FormatFixedSix(double value) {
  // Enough for the largest double in fixed notation with six decimals.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

char* FormatSamples(char* out, const std::int32_t* samples, std::size_t count,
                    std::int32_t divisor) {
  switch (divisor) {
    case 1: return FormatScaled<0>(out, samples, count);
    case 10: return FormatScaled<1>(out, samples, count);
    case 100: return FormatScaled<2>(out, samples, count);
    case 1000: return FormatScaled<3>(out, samples, count);
    default: return FormatDivided(out, samples, count, divisor);
  }
}

AsciiGridWriter::AsciiGridWriter(const std::string& path, std::int32_t divisor)
    : file_(path, "output file"), divisor_(divisor), buffer_(new char[kBufferBytes]) {}

void AsciiGridWriter::Append(const std::string& text) {
  if (kBufferBytes - used_ < text.size()) Flush();
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
}

void AsciiGridWriter::Flush() {
  file_.Write(buffer_.get(), used_);
  used_ = 0;
}

std::string FormatHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                         double cellsize) {
  return "ncols " + IntToStr(columns) + "\r\n" +
         "nrows " + IntToStr(lines) + "\r\n" +
         "xllcorner " + FormatFixedSix(xll) + "\r\n" +
         "yllcorner " + FormatFixedSix(yll) + "\r\n" +
         "cellsize " + FormatFixedSix(cellsize) + "\r\n" +
         "nodata_value -9999.9999\r\n";
}

void AsciiGridWriter::WriteHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                                  double cellsize) {
  Append(FormatHeader(columns, lines, xll, yll, cellsize));
}

void AsciiGridWriter::WriteLine(const std::int32_t* samples, std::size_t count) {
  while (count > 0) {
    const std::size_t chunk = count < kChunkSamples ? count : kChunkSamples;
    if (kBufferBytes - used_ < chunk * kMaxSampleChars + 2) Flush();
    char* const start = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(FormatSamples(start, samples, chunk, divisor_) - start);
    samples += chunk;
    count -= chunk;
  }
  if (kBufferBytes - used_ < 2) Flush();
  used_ = static_cast<std::size_t>(FormatLineEnd(buffer_.get() + used_) - buffer_.get());
}

void AsciiGridWriter::Commit() {
  Flush();
  file_.Commit();
}

void ConversionState::WriteAsciiGrid(double xll, double yll, double cellsize) const {
  CheckFrameSize(LineCount, ColumnCount, "the frame size for output file " + DescribeFile(OutputPath));
  if (LineCount > 0 && (!Grid || Grid->Lines() < static_cast<std::size_t>(LineCount))) {
    throw std::logic_error("WriteAsciiGrid called without a loaded grid");
  }
  AsciiGridWriter writer(OutputPath, ScaleDivisor);
  writer.WriteHeader(ColumnCount, LineCount, xll, yll, cellsize);
  for (std::int32_t i = 0; i < LineCount; ++i) {
    writer.WriteLine((*Grid)[i], static_cast<std::size_t>(ColumnCount));
  }
  writer.Commit();
}

}  // namespace tarnelo
