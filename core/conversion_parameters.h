// Everything one conversion needs, and the rules that derive it, in one place
// so that the desktop program and the command line cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "georeference.h"

namespace tarnelo {

// The unit the stored integers count in; dividing by its divisor gives metres.
enum class LengthUnit { Metre, Decimetre, Centimetre, Millimetre };

// 1, 10, 100 or 1000.
std::int32_t UnitDivisor(LengthUnit unit);
// "m", "dm", "cm" or "mm"; nothing for any other text.
std::optional<LengthUnit> UnitFromName(std::string_view name);

// Sample width chosen by the Open dialog's filter: 1 ("*_m4.raw") gives 4
// bytes, 2 ("*_m2.raw") 2 bytes; any other index gives nothing: ask the user.
std::optional<int> SampleWidthForFilter(int filterIndex);
// Sample width from the sample-width dialog's answer: 2 only for 2, else 4,
// so a dialog closed without a choice reads 4-byte samples.
int SampleWidthFromAnswer(std::int32_t sampleBytes);
// Sample width a file name tells by the filters' endings: "_m2.raw" 2,
// "_m4.raw" 4; nothing for any other name.
std::optional<int> SampleWidthForName(std::string_view name);

// The frame-size file of a raw file: its name with the extension ".txt".
std::string FrameSizeFileName(const std::string& rawName);
// The Save dialog's name with ".asc" always appended ("result.asc" gives
// "result.asc.asc"), as the desktop program has always done.
std::string OutputNameFromSaveDialog(const std::string& name);
// The command line's output name: ".asc" appended unless already there.
std::string OutputNameFromOption(const std::string& name);

struct FrameSize {
  std::int32_t Lines = 0;
  std::int32_t Columns = 0;
};

// Reads a frame-size file: nothing when it cannot be opened; an error when it
// does not begin with two integers or gives a negative size.
std::optional<FrameSize> ReadFrameSize(const std::string& path);
// Writes a frame-size file (lines, then columns, CR LF after each), replacing
// any earlier one only once it is complete.
void WriteFrameSize(const std::string& path, FrameSize frame);

struct ConversionParameters {
  std::string InputPath;
  std::string FrameSizePath;  // FrameSizeFileName(InputPath)
  std::string OutputPath;
  FrameSize Frame;
  int SampleBytes = 4;  // 2: unsigned; 4: signed
  std::int32_t ScaleDivisor = 1;
  double XllCorner = 0.0;
  double YllCorner = 0.0;
  double CellSize = 0.0;

  // The header's corner and cell size come from XMin, YMin and PixelSize.
  void SetGeoreference(const GeoreferenceRecord& record);
  // Bytes the raw file must hold at least.
  std::uint64_t RawBytes() const;
};

}  // namespace tarnelo
