// The text of an ESRI ASCII grid: six header lines, then one line per grid
// line with every sample divided by the unit divisor, each followed by a TAB;
// CR LF ends every line. Independent of the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnelo {

// Fixed notation with exactly six decimals, correctly rounded.
std::string FormatFixedSix(double value);

// Formats `count` samples, each divided by `divisor` and followed by a TAB,
// into `out`, which must have room for count * kMaxSampleChars bytes.
// Returns the end of the text written. The widest sample text is
// "-2147483648.000000" and its TAB.
inline constexpr std::size_t kMaxSampleChars = 20;
// Room for any integer cell of up to 12 decimals.
inline constexpr std::size_t kMaxCellChars = 26;
char* FormatSamples(char* out, const std::int32_t* samples, std::size_t count,
                    std::int32_t divisor);

// The no-data value's text in the header when none is declared.
inline constexpr char kDefaultNoDataText[] = "-9999.9999";
inline constexpr double kDefaultNoDataValue = -9999.9999;

// How cells are written beyond the fixed six-decimal form: any number of
// decimals, and no-data cells.
struct CellFormat {
  std::int32_t Divisor = 1;
  int Decimals = 6;  // 0 to 12
  std::string NoDataText = "-9999.999900";  // a no-data cell, without its TAB
  std::optional<std::int32_t> IntNoData;    // integer samples equal to it are no-data
  std::optional<double> RealNoData;         // real samples equal to it (or NaN) are no-data
};

// Room one integer cell takes at most, TAB included.
std::size_t MaxIntCellChars(const CellFormat& format);
// Integer samples as cells, each followed by a TAB, into `out`, which must
// have room for count * MaxIntCellChars(format) bytes. The six-decimal form
// without no-data is FormatSamples itself.
char* FormatIntCells(char* out, const std::int32_t* samples, std::size_t count,
                     const CellFormat& format);
// The same text appended to `out`, with no room to reserve: for a no-data
// text too long to make room for in every cell.
void AppendIntCells(std::string& out, const std::int32_t* samples, std::size_t count,
                    const CellFormat& format);
// Real samples as cells, each followed by a TAB, appended to `out`; NaN is
// always no-data. Stops before an infinite sample and returns how many were
// written (count when all were).
std::size_t AppendRealCells(std::string& out, const double* samples, std::size_t count,
                            const CellFormat& format);

// The text of a no-data cell: the declared value with the cells' decimals
// when that text reads back as the same number, otherwise the header's text.
std::string NoDataCellText(double value, const std::string& headerText, int decimals);

// Ends a line: CR LF. Returns the end of the text written.
inline char* FormatLineEnd(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

// The six header lines, each ended by CR LF.
std::string FormatHeader(std::int32_t columns, std::int32_t lines, double xll, double yll,
                         double cellsize, const std::string& noDataText = kDefaultNoDataText);

}  // namespace tarnelo
