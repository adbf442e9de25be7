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
// The same with `decimals` decimals, as a cell of that value prints.
std::string FormatFixed(double value, int decimals);

// A header number (corner, cell size): six decimals when that text reads
// back as the value, otherwise the shortest fixed text that does. Readers of
// the format expect no exponent, and a geographic cell size such as 1/1200
// degree cut to six decimals would misplace a tile's far edge by cells.
std::string FormatHeaderNumber(double value);

// The no-data value's text in the header when none is declared.
inline constexpr char kDefaultNoDataText[] = "-9999.9999";
inline constexpr double kDefaultNoDataValue = -9999.9999;

// How cells are written: the unit divisor, the decimals, and no-data cells.
struct CellFormat {
  std::int32_t Divisor = 1;
  int Decimals = 6;  // 0 to 12
  std::string NoDataText = "-9999.999900";  // a no-data cell, without its TAB
  std::optional<std::int32_t> IntNoData;    // integer samples equal to it are no-data
  std::optional<double> RealNoData;         // real samples equal to it (or NaN) are no-data
};

// Each cell is what printf("%.*f") prints for the sample divided by the
// divisor, then a TAB; a no-data cell is its text and a TAB. Integer samples
// of a unit's divisor take exact integer arithmetic, and so do real ones on
// their bits (below 2^43, or 2^24 beyond six decimals); the rest the general
// conversion.
//
// The text is written into a buffer whose room is known before: MeasureCells
// gives the most `count` cells can take (stores past a cell's text
// included), and how many of them can be written at all: real samples stop
// before the first infinite one, which no grid can show.
struct CellsRoom {
  std::size_t Bytes = 0;
  std::size_t Cells = 0;
};
CellsRoom MeasureCells(const std::int32_t* samples, std::size_t count, const CellFormat& format);
CellsRoom MeasureCells(const double* samples, std::size_t count, const CellFormat& format);

// A store may run this far past the last cell's text (a digit group or a
// fraction word is stored whole, and overwritten by what follows).
inline constexpr std::size_t kStoreSlack = 8;

// Room one cell takes when its number has at most ten integer digits: every
// integer sample, and the real samples of any terrain in any unit.
std::size_t CommonCellRoom(int decimals);

// Writes the cells of samples[0 .. count) into [out, end), which holds at
// least MeasureCells(samples, count, format).Bytes, with count at most its
// Cells. Returns the end of the text written.
char* FormatCells(char* out, char* end, const std::int32_t* samples, std::size_t count,
                  const CellFormat& format);
char* FormatCells(char* out, char* end, const double* samples, std::size_t count,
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
