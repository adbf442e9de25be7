/*
 * Derives and checks the values one conversion runs on. Unit names are read and written through a
 * single word table, so the two directions agree. The two Problem functions return a message for
 * the caller to report, or nothing when the value is usable; they throw nothing themselves.
 */
#include "conversion_parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "number_text.h"

namespace tarnelo {

std::int32_t UnitDivisor(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Metre: return 1;
    case LengthUnit::Decimetre: return 10;
    case LengthUnit::Centimetre: return 100;
    case LengthUnit::Millimetre: return 1000;
  }
  // Reached only by a value outside the enumerators, which then counts as metres.
  return 1;
}

const char* UnitName(LengthUnit unit) { return WordOfValue(kLengthUnitWords, unit); }

std::optional<LengthUnit> UnitFromName(std::string_view name) {
  return ValueOfWord(kLengthUnitWords, name);
}

std::string OutputNameFromSaveDialog(const std::string& name) { return name + ".asc"; }

std::string OutputNameFromOption(const std::string& name) {
  return EndsWithAnyCase(name, ".asc") ? name : name + ".asc";
}

std::optional<std::string> NoDataProblem(SampleType type, double value) {
  // This has to come first: NaN makes both Float32 comparisons below false, so it would pass as
  // usable.
  if (!std::isfinite(value)) return "it is not a finite number";
  if (IsFloat(type)) {
    if (type != SampleType::Float32) return std::nullopt;
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
      return std::string("it lies beyond the range of ") + SampleTypeName(type) + " samples";
    }
    // Rounding to the nearest float is what typing a float's value means;
    // losing more than that (below the normal floats, down to 0) would make
    // other samples, real zeros among them, no-data cells.
    const double sample = AsSampleOf(type, value);
    // A normal float has 24 significant bits, so rounding to nearest is off by at most 2^-24 of
    // the value. 0.1 passes; 1e-50 becomes 0, an error as large as the value itself, and is
    // refused. Zero passes, since 0 > 0 is false.
    if (std::fabs(sample - value) > std::fabs(value) * 0x1p-24) {
      char text[32];
      // to_chars writes no terminating null, so the text's length comes from the end pointer.
      const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(sample)).ptr;
      return std::string("it lies below the precision of ") + SampleTypeName(type) +
             " samples and would be " + std::string(text, end);
    }
    return std::nullopt;
  }
  if (value != std::trunc(value)) {
    return std::string("it is not a whole number, and ") + SampleTypeName(type) +
           " samples are whole numbers";
  }
  const int bits = static_cast<int>(BytesPerSample(type)) * 8;
  // Two bytes give -32768 to 32767 when signed and 0 to 65535 when not.
  const double low = IsSigned(type) ? -std::ldexp(1.0, bits - 1) : 0.0;
  const double high = IsSigned(type) ? std::ldexp(1.0, bits - 1) - 1 : std::ldexp(1.0, bits) - 1;
  if (value < low || value > high) {
    return std::string("it lies beyond the range of ") + SampleTypeName(type) + " samples (" +
           IntToStr(static_cast<std::int64_t>(low)) + " to " +
           IntToStr(static_cast<std::int64_t>(high)) + ")";
  }
  return std::nullopt;
}

std::optional<std::string> GeoreferenceProblem(const ConversionParameters& p) {
  const double west = p.XllCorner();
  const double south = p.YllCorner();
  if (!std::isfinite(west) || !std::isfinite(south)) {
    return "the grid's lower-left corner lies beyond the range of numbers";
  }
  // Readers find the far corner as the lower-left one plus the frame's size.
  const double east = west + static_cast<double>(p.Frame.Columns) * p.CellSize();
  const double north = south + static_cast<double>(p.Frame.Lines) * p.CellSize();
  // Finite corners are not enough: 1000 columns of 1e306 already overflow to infinity.
  if (!std::isfinite(east) || !std::isfinite(north)) {
    return "the grid's upper-right corner lies beyond the range of numbers";
  }
  return std::nullopt;
}

GridPlacement PlacementOf(const GeoreferenceRecord& record) {
  return GridPlacement::LowerLeft(record.XMin, record.YMin, record.PixelSize);
}

}  // namespace tarnelo
