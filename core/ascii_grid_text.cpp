#include "ascii_grid_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "number_text.h"

namespace tarnelo {

namespace {

// Integer parts are written four digits at a time from a table: the 40 KB
// stay in the first- or second-level cache, and the integer part of a
// realistic elevation in any unit is below 10^4, so one look-up does it.
// Each entry holds the digits without leading zeros, the first in the lowest
// byte, so the number of leading zero bytes tells its length.
constexpr auto kQuads = [] {
  std::array<std::uint32_t, 10000> quads{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    std::uint32_t entry = 0;
    std::uint32_t rest = n;
    do {
      entry = entry << 8 | ('0' + rest % 10);
      rest /= 10;
    } while (rest > 0);
    quads[n] = entry;
  }
  return quads;
}();

// "." then the Places decimals of the fraction, zeros up to six, and the TAB,
// as one 8-byte word for each fraction.
template <int Places>
constexpr auto kFractions = [] {
  constexpr std::size_t kCount = Places == 0 ? 1 : Places == 1 ? 10 : Places == 2 ? 100 : 1000;
  std::array<std::uint64_t, kCount> fractions{};
  for (std::size_t f = 0; f < kCount; ++f) {
    char text[8] = {'.', '0', '0', '0', '0', '0', '0', '\t'};
    std::size_t rest = f;
    for (int i = Places; i > 0; --i) {
      text[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(text[i]);
    fractions[f] = word;
  }
  return fractions;
}();

// The tables keep the first character in the lowest byte; these stores put it
// first in memory on any host.
inline void Store4(char* out, std::uint32_t bytes) {
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
  std::memcpy(out, &bytes, 4);
}
inline void Store8(char* out, std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  std::memcpy(out, &bytes, 8);
}

// n < 10^4 without leading zeros. Stores 4 bytes; the ones past the digits
// are overwritten by what follows.
inline char* WriteLeadingQuad(char* out, std::uint32_t n) {
  const std::uint32_t entry = kQuads[n];
  Store4(out, entry);
  return out + 4 - std::countl_zero(entry) / 8;
}

// The same four digits with their leading zeros, for the lower parts of
// larger numbers; only those touch this table.
constexpr auto kFullQuads = [] {
  std::array<std::uint32_t, 10000> quads{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    quads[n] = ('0' + n / 1000) | ('0' + n / 100 % 10) << 8 | ('0' + n / 10 % 10) << 16 |
               ('0' + n % 10) << 24;
  }
  return quads;
}();

inline char* WriteFullQuad(char* out, std::uint32_t n) {
  Store4(out, kFullQuads[n]);
  return out + 4;
}

inline char* WriteUnsigned(char* out, std::uint32_t n) {
  if (n < 10000) [[likely]] return WriteLeadingQuad(out, n);
  const std::uint32_t high = n / 10000;
  if (high < 10000) {
    out = WriteLeadingQuad(out, high);
  } else {
    out = WriteLeadingQuad(out, high / 10000);
    out = WriteFullQuad(out, high % 10000);
  }
  return WriteFullQuad(out, n % 10000);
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
    const std::uint32_t whole = magnitude / kDivisor;
    out = WriteUnsigned(out, whole);
    Store8(out, kFractions<Places>[magnitude - whole * kDivisor]);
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

// Any number of decimals, and no-data cells: the slower general form of
// FormatScaled. The text is what printf prints for the double quotient. From
// Places up to six decimals (any number for whole metres) that is the exact
// decimal, digits then zeros: the double lies within half a millionth of it.
// Otherwise the double itself is rounded.
template <int Places>
char* FormatScaledCells(char* out, const std::int32_t* samples, std::size_t count,
                        const CellFormat& format) {
  constexpr std::uint32_t kDivisor = Places == 0 ? 1 : Places == 1 ? 10 : Places == 2 ? 100 : 1000;
  const int decimals = format.Decimals;
  const bool exact = decimals >= Places && (Places == 0 || decimals <= 6);
  // Up to six decimals the point, the digits and the zeros are the start of
  // the six-decimal fraction word; the TAB then goes right after them.
  const bool fromWord = exact && decimals <= 6;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t v = samples[i];
    if (format.IntNoData && v == *format.IntNoData) {
      std::memcpy(out, format.NoDataText.data(), format.NoDataText.size());
      out += format.NoDataText.size();
      *out++ = '\t';
      continue;
    }
    if (!exact) {
      out = std::to_chars(out, out + kMaxCellChars, static_cast<double>(v) / kDivisor,
                          std::chars_format::fixed, decimals).ptr;
      *out++ = '\t';
      continue;
    }
    const std::uint32_t magnitude =
        v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    *out = '-';
    out += v < 0;
    const std::uint32_t whole = magnitude / kDivisor;
    out = WriteUnsigned(out, whole);
    const std::uint32_t fraction = magnitude - whole * kDivisor;
    if (decimals == 0) {
      *out++ = '\t';
    } else if (fromWord) {
      Store8(out, kFractions<Places>[fraction]);
      out[decimals + 1] = '\t';
      out += decimals + 2;
    } else {
      // Whole metres beyond six decimals: the point and zeros only.
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(decimals));
      out += decimals;
      *out++ = '\t';
    }
  }
  return out;
}

char* FormatDividedCells(char* out, const std::int32_t* samples, std::size_t count,
                         const CellFormat& format) {
  const double d = static_cast<double>(format.Divisor);
  for (std::size_t i = 0; i < count; ++i) {
    if (format.IntNoData && samples[i] == *format.IntNoData) {
      std::memcpy(out, format.NoDataText.data(), format.NoDataText.size());
      out += format.NoDataText.size();
    } else {
      out = std::to_chars(out, out + kMaxCellChars, static_cast<double>(samples[i]) / d,
                          std::chars_format::fixed, format.Decimals).ptr;
    }
    *out++ = '\t';
  }
  return out;
}

}  // namespace

std::size_t MaxIntCellChars(const CellFormat& format) {
  // "-2147483648", the point, the decimals, the TAB; or the no-data text. The
  // fraction is stored as a whole 8-byte word even when fewer bytes count.
  const std::size_t number = std::max<std::size_t>(13 + static_cast<std::size_t>(format.Decimals), 20);
  return std::max(number, format.NoDataText.size() + 1);
}

char* FormatIntCells(char* out, const std::int32_t* samples, std::size_t count,
                     const CellFormat& format) {
  if (format.Decimals == 6 && !format.IntNoData) {
    return FormatSamples(out, samples, count, format.Divisor);
  }
  switch (format.Divisor) {
    case 1: return FormatScaledCells<0>(out, samples, count, format);
    case 10: return FormatScaledCells<1>(out, samples, count, format);
    case 100: return FormatScaledCells<2>(out, samples, count, format);
    case 1000: return FormatScaledCells<3>(out, samples, count, format);
    default: return FormatDividedCells(out, samples, count, format);
  }
}

void AppendIntCells(std::string& out, const std::int32_t* samples, std::size_t count,
                    const CellFormat& format) {
  // Numbers gather here a run at a time, formatted as FormatIntCells formats
  // them (without no-data, the room one takes is at most kMaxCellChars);
  // each no-data text goes to `out` straight.
  constexpr std::size_t kRun = 512;
  char buffer[kRun * kMaxCellChars];
  CellFormat numbers;
  numbers.Divisor = format.Divisor;
  numbers.Decimals = format.Decimals;
  numbers.NoDataText.clear();
  const auto isNoData = [&](std::int32_t v) { return format.IntNoData && v == *format.IntNoData; };
  for (std::size_t i = 0; i < count;) {
    if (isNoData(samples[i])) {
      out += format.NoDataText;
      out += '\t';
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < count && end - i < kRun && !isNoData(samples[end])) ++end;
    out.append(buffer, FormatIntCells(buffer, samples + i, end - i, numbers));
    i = end;
  }
}

namespace {

constexpr std::uint64_t kPowersOfFive[] = {1, 5, 25, 125, 625, 3125, 15625};
constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// `value` with Decimals (at most six) decimals, as printf prints it, when it
// is small enough for integer arithmetic (below 10^13); false otherwise. The
// double is m * 2^e exactly, so value * 10^d is m * 5^d * 2^(e + d): an
// integer product and a shift, rounded half to even from the bits shifted
// out, as printf rounds the exact binary value.
template <int Decimals>
bool FormatRealFast(char*& out, double value) {
  if constexpr (Decimals < 0) {
    (void)out;
    (void)value;
    return false;  // beyond six decimals every cell takes the general conversion
  } else {
    constexpr std::uint64_t kScale = kPowersOfTen[Decimals];
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased >= 1023 + 43) return false;  // 2^43 is about 8.8 * 10^12
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent;
    if (biased == 0) {
      exponent = 1 - 1075;  // subnormal (or zero)
    } else {
      mantissa |= std::uint64_t{1} << 52;
      exponent = biased - 1075;
    }
    const unsigned __int128 product =
        static_cast<unsigned __int128>(mantissa) * kPowersOfFive[Decimals];
    const int shift = exponent + Decimals;
    std::uint64_t scaled;
    if (shift >= 0) {
      scaled = static_cast<std::uint64_t>(product << shift);
    } else if (shift <= -127) {
      scaled = 0;  // far below half a unit of the last decimal
    } else {
      const int right = -shift;
      const unsigned __int128 whole = product >> right;
      const unsigned __int128 rest = product - (whole << right);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (right - 1);
      scaled = static_cast<std::uint64_t>(whole);
      if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }
    *out = '-';
    out += negative;
    const std::uint64_t integer = scaled / kScale;
    const std::uint64_t digits = scaled - integer * kScale;
    if (integer < 100000000) {
      out = WriteUnsigned(out, static_cast<std::uint32_t>(integer));
    } else {
      out = std::to_chars(out, out + 20, integer).ptr;
    }
    if constexpr (Decimals > 0) {
      std::uint64_t rest = digits;
      out[0] = '.';
      for (int k = Decimals; k > 0; --k) {
        out[k] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      out += Decimals + 1;
    }
    return true;
  }
}

template <int Decimals>
std::size_t AppendRealCellsOf(std::string& out, const double* samples, std::size_t count,
                              const CellFormat& format) {
  const double d = static_cast<double>(format.Divisor);
  // Cells gather here and go to `out` together; the room left always holds
  // the widest fixed text of a double (309 integer digits, sign, point,
  // decimals and TAB) or the no-data cell. A no-data text too long for the
  // buffer goes to `out` straight, after what the buffer holds.
  char buffer[16384];
  const std::size_t noDataCell = format.NoDataText.size() + 1;
  const bool noDataInBuffer = noDataCell <= sizeof buffer;
  const std::size_t widest = std::max<std::size_t>(330, noDataInBuffer ? noDataCell : 0);
  char* cell = buffer;
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(buffer + sizeof buffer - cell) < widest) {
      out.append(buffer, cell);
      cell = buffer;
    }
    const double v = samples[i];
    if (std::isnan(v) || (format.RealNoData && v == *format.RealNoData)) {
      if (noDataInBuffer) {
        std::memcpy(cell, format.NoDataText.data(), format.NoDataText.size());
        cell += format.NoDataText.size();
      } else {
        out.append(buffer, cell);
        out += format.NoDataText;
        cell = buffer;
      }
    } else if (std::isinf(v)) {
      out.append(buffer, cell);
      return i;
    } else if (const double q = v / d; !FormatRealFast<Decimals>(cell, q)) {
      cell = std::to_chars(cell, buffer + sizeof buffer, q, std::chars_format::fixed,
                           format.Decimals).ptr;
    }
    *cell++ = '\t';
  }
  out.append(buffer, cell);
  return count;
}

}  // namespace

std::size_t AppendRealCells(std::string& out, const double* samples, std::size_t count,
                            const CellFormat& format) {
  switch (format.Decimals) {
    case 0: return AppendRealCellsOf<0>(out, samples, count, format);
    case 1: return AppendRealCellsOf<1>(out, samples, count, format);
    case 2: return AppendRealCellsOf<2>(out, samples, count, format);
    case 3: return AppendRealCellsOf<3>(out, samples, count, format);
    case 4: return AppendRealCellsOf<4>(out, samples, count, format);
    case 5: return AppendRealCellsOf<5>(out, samples, count, format);
    case 6: return AppendRealCellsOf<6>(out, samples, count, format);
    default: return AppendRealCellsOf<-1>(out, samples, count, format);
  }
}

std::string NoDataCellText(double value, const std::string& headerText, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // Only a text that reads back as the declared value lets every reader mask
  // the cell; otherwise the header's own text does.
  return TextToReal(text) == value ? text : headerText;
}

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

std::string FormatHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                         double cellsize, const std::string& noDataText) {
  return "ncols " + IntToStr(columns) + "\r\n" +
         "nrows " + IntToStr(lines) + "\r\n" +
         "xllcorner " + FormatFixedSix(xll) + "\r\n" +
         "yllcorner " + FormatFixedSix(yll) + "\r\n" +
         "cellsize " + FormatFixedSix(cellsize) + "\r\n" +
         "nodata_value " + noDataText + "\r\n";
}

}  // namespace tarnelo
