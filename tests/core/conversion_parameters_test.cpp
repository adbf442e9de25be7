// The rules both front ends derive a conversion's parameters by.
#include <gtest/gtest.h>

#include <limits>

#include "conversion_parameters.h"
#include "neighbour_files.h"

namespace tarnelo {
namespace {

TEST(ConversionParameters, SampleTypeRules) {
  // Only the filter index counts in the desktop program...
  EXPECT_EQ(SampleTypeForFilter(1), SampleType::Int32);
  EXPECT_EQ(SampleTypeForFilter(2), SampleType::UInt16);
  EXPECT_EQ(SampleTypeForFilter(3), std::nullopt) << "the generic filter asks";
  // ...and a dialog closed without an answer reads 4-byte samples.
  EXPECT_EQ(SampleTypeFromAnswer(SampleType::UInt16), SampleType::UInt16);
  EXPECT_EQ(SampleTypeFromAnswer(std::nullopt), SampleType::Int32);
  EXPECT_EQ(SampleTypeFromAnswer(SampleType::Int32), SampleType::Int32);
  // The command line goes by the filters' endings.
  EXPECT_EQ(SampleTypeForName("/data/site_m2.raw"), SampleType::UInt16);
  EXPECT_EQ(SampleTypeForName("site_m4.raw"), SampleType::Int32);
  EXPECT_EQ(SampleTypeForName("site.raw"), std::nullopt);
  EXPECT_EQ(SampleTypeForName("site_m2.raw.bak"), std::nullopt);
  EXPECT_EQ(SampleTypeForName("_m2.raw/site"), std::nullopt);
  // What the types hold.
  EXPECT_EQ(BytesPerSample(SampleType::UInt16), 2u);
  EXPECT_EQ(BytesPerSample(SampleType::Int32), 4u);
  EXPECT_FALSE(IsSigned(SampleType::UInt16));
  EXPECT_TRUE(IsSigned(SampleType::Int32));
}

TEST(ConversionParameters, UnitsAndDivisors) {
  const std::pair<const char*, std::int32_t> units[] = {{"m", 1}, {"dm", 10}, {"cm", 100}, {"mm", 1000}};
  for (const auto& [name, divisor] : units) {
    const auto unit = UnitFromName(name);
    ASSERT_TRUE(unit) << name;
    EXPECT_EQ(UnitDivisor(*unit), divisor) << name;
  }
  for (const char* name : {"", "M", "km", "cm ", "metre"}) EXPECT_FALSE(UnitFromName(name)) << name;
}

TEST(ConversionParameters, FileNames) {
  EXPECT_EQ(FrameSizeFileName("/maps.old/site"), "/maps.old/site.txt");
  EXPECT_EQ(FrameSizeFileName("a.b.raw"), "a.b.txt");
  // The desktop program always appends; the command line only when missing.
  EXPECT_EQ(OutputNameFromSaveDialog("result"), "result.asc");
  EXPECT_EQ(OutputNameFromSaveDialog("result.asc"), "result.asc.asc");
  EXPECT_EQ(OutputNameFromOption("result"), "result.asc");
  EXPECT_EQ(OutputNameFromOption("result.asc"), "result.asc");
  EXPECT_EQ(OutputNameFromOption("result.asc.old"), "result.asc.old.asc");
  EXPECT_EQ(OutputNameFromOption("OUT.ASC"), "OUT.ASC");
  EXPECT_EQ(OutputNameFromOption("out.Asc"), "out.Asc");
  EXPECT_EQ(OutputNameFromOption("asc"), "asc.asc");
}

TEST(ConversionParameters, RawBytesAndGeoreference) {
  const FrameSize frame{std::numeric_limits<std::int32_t>::max(), 3};
  EXPECT_EQ(RawBytes(frame, SampleType::Int32), 25769803764u) << "no 32-bit overflow";
  EXPECT_EQ(RawBytes(frame, SampleType::UInt16), 12884901882u);

  ConversionParameters p;
  GeoreferenceRecord record;
  record.PixelSize = 30;
  record.XMin = 500000.5;
  record.YMin = 2000000;
  record.XMax = record.YMax = 1;  // not part of the header
  p.Placement = PlacementOf(record);
  EXPECT_EQ(p.XllCorner(), 500000.5);
  EXPECT_EQ(p.YllCorner(), 2000000);
  EXPECT_EQ(p.CellSize(), 30);
}

}  // namespace
}  // namespace tarnelo
