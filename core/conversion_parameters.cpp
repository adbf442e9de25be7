#include "conversion_parameters.h"

#include "conversion_state.h"

namespace tarnelo {

namespace {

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

std::optional<int> SampleWidthForFilter(int filterIndex) {
  if (filterIndex == 1) return 4;
  if (filterIndex == 2) return 2;
  return std::nullopt;
}

int SampleWidthFromAnswer(std::int32_t sampleBytes) { return sampleBytes == 2 ? 2 : 4; }

std::optional<int> SampleWidthForName(std::string_view name) {
  if (EndsWith(name, "_m2.raw")) return 2;
  if (EndsWith(name, "_m4.raw")) return 4;
  return std::nullopt;
}

std::string FrameSizeFileName(const std::string& rawName) { return ChangeFileExt(rawName, ".txt"); }

std::string OutputNameFromSaveDialog(const std::string& name) { return name + ".asc"; }

std::string OutputNameFromOption(const std::string& name) {
  return EndsWith(name, ".asc") ? name : name + ".asc";
}

void ConversionParameters::SetGeoreference(const GeoreferenceRecord& record) {
  XllCorner = record.XMin;
  YllCorner = record.YMin;
  CellSize = record.PixelSize;
}

std::uint64_t ConversionParameters::RawBytes() const {
  if (Frame.Lines < 0 || Frame.Columns < 0) return 0;
  return static_cast<std::uint64_t>(Frame.Lines) * static_cast<std::uint64_t>(Frame.Columns) *
         static_cast<std::uint64_t>(SampleBytes == 2 ? 2 : 4);
}

}  // namespace tarnelo
