#include "ascii_grid_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "number_text.h"

namespace tarnelo {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,         10,         100,         1000,
                                          10000,     100000,     1000000,     10000000,
                                          100000000, 1000000000, 10000000000, 100000000000,
                                          1000000000000};
constexpr std::uint64_t kPowersOfFive[] = {1,      5,       25,       125,       625,
                                           3125,   15625,   78125,    390625,    1953125,
                                           9765625, 48828125, 244140625};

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
  constexpr std::size_t kCount = kPowersOfTen[Places];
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

inline char* PutNoData(char* out, const CellFormat& format) {
  std::memcpy(out, format.NoDataText.data(), format.NoDataText.size());
  out += format.NoDataText.size();
  *out++ = '\t';
  return out;
}

// The point, the last Decimals digits of `fraction` (below 10^Decimals), and
// the TAB. Up to six decimals it stores 8 bytes, the ones past the TAB
// overwritten by what follows.
template <int Decimals>
inline char* WriteFractionAndTab(char* out, std::uint64_t fraction) {
  if constexpr (Decimals == 0) {
    *out = '\t';
    return out + 1;
  } else if constexpr (Decimals <= 6) {
    // One word: ".", six digits from two look-ups of three (the last three
    // bytes of a full quad), then the TAB right after the digits kept.
    const auto six = static_cast<std::uint32_t>(fraction * kPowersOfTen[6 - Decimals]);
    const std::uint32_t high = six / 1000;
    const std::uint32_t low = six - high * 1000;
    const std::uint64_t word = ((kFullQuads[high] & 0xFFFFFF00u) | '.') |
                               static_cast<std::uint64_t>(kFullQuads[low] >> 8) << 32;
    constexpr std::uint64_t kKept = (std::uint64_t{1} << (8 * (Decimals + 1))) - 1;
    Store8(out, (word & kKept) | std::uint64_t{'\t'} << (8 * (Decimals + 1)));
    return out + Decimals + 2;
  } else {
    // Twelve digits, of which the last Decimals are kept.
    char text[12];
    WriteFullQuad(text, static_cast<std::uint32_t>(fraction / 100000000));
    const auto rest = static_cast<std::uint32_t>(fraction % 100000000);
    WriteFullQuad(text + 4, rest / 10000);
    WriteFullQuad(text + 8, rest % 10000);
    out[0] = '.';
    std::memcpy(out + 1, text + 12 - Decimals, Decimals);
    out[Decimals + 1] = '\t';
    return out + Decimals + 2;
  }
}

// product / 2^right (right >= 1) rounded half to even, given whether the
// quotient is odd: adding half a unit less one, plus one when it is odd,
// carries exactly when rounding goes up. The sum must fit T.
template <typename T>
inline T ShiftRoundingHalfToEven(T product, int right, T odd) {
  return (product + (T{1} << (right - 1)) - 1 + odd) >> right;
}

// `value` with Decimals (0 to 12) decimals and its TAB, as printf prints it,
// when it is small enough for integer arithmetic (below 2^43 up to six
// decimals, 2^24 beyond); false otherwise. The double is m * 2^e exactly, so
// its decimals are the bits below the point times 10^d, shifted back and
// rounded half to even from the bits shifted out, as printf rounds the exact
// binary value. With the mantissa's trailing zeros dropped, the fraction of a
// float's 24 bits (or any short mantissa) fits 64 bits with its product;
// otherwise m * 5^d * 2^(e + d) is reckoned in 128.
template <int Decimals>
bool FormatRealFast(char*& out, double value) {
  if constexpr (Decimals < 0) {
    (void)out;
    (void)value;
    return false;  // beyond twelve decimals the general conversion
  } else {
    constexpr std::uint64_t kScale = kPowersOfTen[Decimals];
    constexpr std::uint64_t kFive = kPowersOfFive[Decimals];
    // Below 2^43 * 10^6 and 2^24 * 10^12, the scaled value fits 64 bits.
    constexpr int kLargestExponent = Decimals <= 6 ? 43 : 24;
    // Fraction bits up to this many, times 10^d plus half a unit, fit 64 bits.
    constexpr int kShortFraction = 63 - std::bit_width(kScale);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased >= 1023 + kLargestExponent) return false;
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent;
    if (biased == 0) {
      exponent = 1 - 1075;  // subnormal (or zero)
    } else {
      mantissa |= std::uint64_t{1} << 52;
      exponent = biased - 1075;
    }
    if (mantissa == 0) {
      exponent = 0;
    } else {
      const int zeros = std::countr_zero(mantissa);
      mantissa >>= zeros;
      exponent += zeros;
    }
    std::uint64_t integer;
    std::uint64_t fraction;
    if (exponent >= 0) {
      integer = mantissa << exponent;  // a whole number, below 2^43
      fraction = 0;
    } else if (-exponent <= kShortFraction) {
      // Split at the point; only the fraction's bits are scaled.
      const int right = -exponent;
      integer = mantissa >> right;
      const std::uint64_t product = (mantissa & ((std::uint64_t{1} << right) - 1)) * kScale;
      const std::uint64_t odd = Decimals == 0 ? integer & 1 : (product >> right) & 1;
      fraction = ShiftRoundingHalfToEven(product, right, odd);
      if (fraction == kScale) [[unlikely]] {
        ++integer;
        fraction = 0;
      }
    } else {
      // A long mantissa (a double's 53 bits) or a small value: the whole
      // scaled in 128 bits, the same rounding.
      const int shift = exponent + Decimals;
      std::uint64_t scaled = 0;  // far below half a unit of the last decimal
      if (shift > -128) {
        const int right = -shift;
        const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kFive;
        scaled = static_cast<std::uint64_t>(
            ShiftRoundingHalfToEven(product, right, (product >> right) & 1));
      }
      integer = scaled / kScale;
      fraction = scaled - integer * kScale;
    }
    *out = '-';
    out += negative;
    if (integer < 100000000) {
      out = WriteUnsigned(out, static_cast<std::uint32_t>(integer));
    } else {
      out = std::to_chars(out, out + 20, integer).ptr;
    }
    out = WriteFractionAndTab<Decimals>(out, fraction);
    return true;
  }
}

// A quotient as printf prints it, and its TAB: the fast path where it can,
// the general conversion otherwise.
template <int Decimals>
inline char* PutQuotient(char* out, char* end, double quotient, int decimals) {
  if (FormatRealFast<Decimals>(out, quotient)) return out;
  out = std::to_chars(out, end, quotient, std::chars_format::fixed, decimals).ptr;
  *out++ = '\t';
  return out;
}

// Integer cells. With a divisor of 10^Places (Places >= 0) the quotient is
// the sample with its decimal point moved, so integer arithmetic gives the
// exact text, which is what printf prints for the double quotient from
// Places up to six decimals (any number for whole metres): the double lies
// within half a millionth of it. Other divisors and decimals take the
// double quotient itself. Plain: six decimals and no no-data, the common
// case, where each cell's fraction word holds its TAB.
template <int Places, bool Plain>
char* IntCells(char* out, char* end, const std::int32_t* samples, std::size_t count,
               const CellFormat& format) {
  const int decimals = Plain ? 6 : format.Decimals;
  const bool exact = Places >= 0 && decimals >= Places && (Places == 0 || decimals <= 6);
  // Up to six decimals the point, the digits and the zeros are the start of
  // the six-decimal fraction word; the TAB then goes right after them.
  const bool fromWord = exact && decimals <= 6;
  constexpr std::uint32_t kDivisor = Places >= 0 ? kPowersOfTen[Places] : 1;
  const double divisor = static_cast<double>(format.Divisor);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t v = samples[i];
    if constexpr (!Plain) {
      if (format.IntNoData && v == *format.IntNoData) {
        out = PutNoData(out, format);
        continue;
      }
      if (!exact) {
        out = PutQuotient<-1>(out, end, static_cast<double>(v) / divisor, decimals);
        continue;
      }
    }
    // Magnitude in unsigned arithmetic, so -2147483648 is no overflow.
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
      Store8(out, kFractions<std::max(Places, 0)>[fraction]);
      if constexpr (!Plain) out[decimals + 1] = '\t';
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

template <int Places>
char* IntCellsOf(char* out, char* end, const std::int32_t* samples, std::size_t count,
                 const CellFormat& format) {
  if (format.Decimals == 6 && !format.IntNoData) {
    return IntCells<Places, true>(out, end, samples, count, format);
  }
  return IntCells<Places, false>(out, end, samples, count, format);
}

template <int Decimals>
char* RealCells(char* out, char* end, const double* samples, std::size_t count,
                const CellFormat& format) {
  // Copies: the text's stores may alias the format, which would be read
  // again for every cell.
  const double divisor = static_cast<double>(format.Divisor);
  const bool whole = format.Divisor == 1;
  const bool hasNoData = format.RealNoData.has_value();
  const double noData = format.RealNoData.value_or(0);
  const int decimals = format.Decimals;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = samples[i];
    if (std::isnan(v) || (hasNoData && v == noData)) {
      out = PutNoData(out, format);
    } else {
      out = PutQuotient<Decimals>(out, end, whole ? v : v / divisor, decimals);
    }
  }
  return out;
}

// RealCells<0> to RealCells<N - 1>, by the decimals count.
using RealCellsFunction = char* (*)(char*, char*, const double*, std::size_t, const CellFormat&);
template <std::size_t... Decimals>
constexpr std::array<RealCellsFunction, sizeof...(Decimals)> RealCellsByDecimals(
    std::index_sequence<Decimals...>) {
  return {&RealCells<static_cast<int>(Decimals)>...};
}

// The room of a number cell whose quotient is at most `largest` in
// magnitude: sign, integer digits (one more where rounding carries), point,
// decimals and TAB.
std::size_t NumberCellRoom(double largest, int decimals) {
  std::size_t digits = 309;  // the most a finite double has
  if (largest + 1 < 1e15) {
    digits = 1;
    for (auto n = static_cast<std::uint64_t>(largest + 1); n >= 10; n /= 10) ++digits;
  }
  return digits + 3 + static_cast<std::size_t>(decimals);
}

}  // namespace

std::size_t CommonCellRoom(int decimals) {
  // "-2147483648", the point, the decimals and the TAB; up to six decimals
  // the fraction is stored as a whole 8-byte word after the digits.
  return std::max<std::size_t>(13 + static_cast<std::size_t>(decimals), 20);
}

CellsRoom MeasureCells(const std::int32_t* samples, std::size_t count, const CellFormat& format) {
  const std::size_t number = CommonCellRoom(format.Decimals);
  const std::size_t noData = format.NoDataText.size() + 1;
  std::size_t noDataCells = 0;
  // Only a no-data text longer than a number needs them counted.
  if (format.IntNoData && noData > number) {
    noDataCells = static_cast<std::size_t>(std::count(samples, samples + count, *format.IntNoData));
  }
  return {(count - noDataCells) * number + noDataCells * noData, count};
}

CellsRoom MeasureCells(const double* samples, std::size_t count, const CellFormat& format) {
  const double divisor = std::fabs(static_cast<double>(format.Divisor));
  // First the largest magnitude of all, in a loop the compiler vectorises
  // (NaN never wins the comparison). Where it is finite and common, every
  // cell is written with no more than the common room, no-data cells too when
  // their text is no longer.
  {
    double largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double magnitude = std::fabs(samples[i]);
      largest = magnitude > largest ? magnitude : largest;
    }
    const std::size_t common = NumberCellRoom(1e9, format.Decimals);
    if (divisor >= 1 && largest / divisor < 1e9 && format.NoDataText.size() + 1 <= common) {
      return {count * common + kStoreSlack, count};
    }
  }
  std::size_t noDataCells = 0;
  double largest = 0;
  std::size_t cells = 0;
  for (; cells < count; ++cells) {
    const double v = samples[cells];
    if (std::isnan(v) || (format.RealNoData && v == *format.RealNoData)) {
      ++noDataCells;
    } else if (std::isinf(v)) {
      break;
    } else {
      largest = std::max(largest, std::fabs(v));
    }
  }
  const std::size_t number =
      NumberCellRoom(divisor >= 1 ? largest / divisor : std::numeric_limits<double>::max(),
                     format.Decimals);
  return {(cells - noDataCells) * number + noDataCells * (format.NoDataText.size() + 1) +
              kStoreSlack,
          cells};
}

char* FormatCells(char* out, char* end, const std::int32_t* samples, std::size_t count,
                  const CellFormat& format) {
  switch (format.Divisor) {
    case 1: return IntCellsOf<0>(out, end, samples, count, format);
    case 10: return IntCellsOf<1>(out, end, samples, count, format);
    case 100: return IntCellsOf<2>(out, end, samples, count, format);
    case 1000: return IntCellsOf<3>(out, end, samples, count, format);
    default: return IntCells<-1, false>(out, end, samples, count, format);
  }
}

char* FormatCells(char* out, char* end, const double* samples, std::size_t count,
                  const CellFormat& format) {
  static constexpr auto kByDecimals = RealCellsByDecimals(std::make_index_sequence<13>());
  if (format.Decimals >= 0 && static_cast<std::size_t>(format.Decimals) < kByDecimals.size()) {
    return kByDecimals[static_cast<std::size_t>(format.Decimals)](out, end, samples, count, format);
  }
  return RealCells<-1>(out, end, samples, count, format);
}

std::string NoDataCellText(double value, const std::string& headerText, int decimals) {
  std::string text = FormatFixed(value, decimals);
  // Only a text that reads back as the declared value lets every reader mask
  // the cell; otherwise the header's own text does.
  return TextToReal(text) == value ? text : headerText;
}

std::string FormatFixedSix(double value) { return FormatFixed(value, 6); }

std::string FormatFixed(double value, int decimals) {
  // Enough for the largest double in fixed notation with twelve decimals.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string FormatHeaderNumber(double value) {
  std::string text = FormatFixedSix(value);
  if (!std::isfinite(value) || TextToReal(text) == value) return text;
  // The shortest fixed text of a finite double is at most 309 digits, a
  // sign, a point and 1074 decimals.
  char buffer[1100];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string FormatHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                         double cellsize, const std::string& noDataText) {
  return "ncols " + IntToStr(columns) + "\r\n" +
         "nrows " + IntToStr(lines) + "\r\n" +
         "xllcorner " + FormatHeaderNumber(xll) + "\r\n" +
         "yllcorner " + FormatHeaderNumber(yll) + "\r\n" +
         "cellsize " + FormatHeaderNumber(cellsize) + "\r\n" +
         "nodata_value " + noDataText + "\r\n";
}

}  // namespace tarnelo
