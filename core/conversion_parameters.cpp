/*
 * Turns the choices made in dialogs, options and file names into the values of a conversion: the
 * unit and its divisor, the sample type, the output name and the header's placement. The free
 * functions keep no state, and an empty optional tells the caller that the input decided nothing.
 */
#include "conversion_parameters.h"

namespace tarnelo {

namespace {

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::int32_t UnitDivisor(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Metre: return 1;
    case LengthUnit::Decimetre: return 10;
    case LengthUnit::Centimetre: return 100;
    case LengthUnit::Millimetre: return 1000;
  }
  return 1;
}

std::optional<LengthUnit> UnitFromName(std::string_view name) {
  if (name == "m") return LengthUnit::Metre;
  if (name == "dm") return LengthUnit::Decimetre;
  if (name == "cm") return LengthUnit::Centimetre;
  if (name == "mm") return LengthUnit::Millimetre;
  return std::nullopt;
}

std::optional<SampleType> SampleTypeForFilter(int filterIndex) {
  if (filterIndex == 1) return SampleType::Int32;
  if (filterIndex == 2) return SampleType::UInt16;
  return std::nullopt;
}

SampleType SampleTypeFromAnswer(std::optional<SampleType> answer) {
  return answer.value_or(SampleType::Int32);
}

std::optional<SampleType> SampleTypeForName(std::string_view name) {
  // The comparison is case-sensitive: "a_m2.raw" gives UInt16, "A_M2.RAW" gives nothing.
  if (EndsWith(name, "_m2.raw")) return SampleType::UInt16;
  if (EndsWith(name, "_m4.raw")) return SampleType::Int32;
  return std::nullopt;
}

std::string OutputNameFromSaveDialog(const std::string& name) { return name + ".asc"; }

std::string OutputNameFromOption(const std::string& name) {
  // "grid.asc" stays as it is, while "grid" and "grid.ASC" both gain ".asc".
  return EndsWith(name, ".asc") ? name : name + ".asc";
}

void ConversionParameters::SetGeoreference(const GeoreferenceRecord& record) {
  XllCorner = record.XMin;
  YllCorner = record.YMin;
  CellSize = record.PixelSize;
}

}  // namespace tarnelo
