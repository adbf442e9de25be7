// What a raw file is, from what was said of it and what lies beside it, and
// where each fact came from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors.h"
#include "raw_description.h"
#include "raw_file_names.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Checks what DescribeRawFile concludes from a file's name, a text file beside it and the caller's
// request, and which source it reports for the frame, the type and the byte order. Each row of the
// table becomes one run of the parameterised test, which builds the files in a fresh folder and
// compares the description with the row. The expected order and header skip are not in the row but
// derived from its request. Plain tests then cover a frame size file that cannot be read as two
// counts, and the filter and name lookups.
struct DescriptionCase {
  const char* name;
  const char* file;            // in the test's folder
  const char* frameSizeFile;   // its content; null: none
  RawFileRequest given;
  std::optional<FrameSize> frame;
  FactSource frameSource;
  std::optional<SampleType> type;
  FactSource typeSource;
};

class Describing : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Describing, TakesTheWordGivenFirstThenWhatLiesBesideTheFile) {
  const DescriptionCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File(c.file);
  WriteBytes(path, std::string(24, '\0'));
  // A null content writes no file at all, which is a different case from an empty file.
  if (c.frameSizeFile) WriteBytes(dir.File(FrameSizeFileName(c.file)), c.frameSizeFile);
  const RawDescription d = DescribeRawFile(path, c.given, FrameSizeFileAbsence::OnlyWhenMissing);
  EXPECT_EQ(d.Path, path);
  // The path is filled in even when no such file exists or the request forbids reading it, so
  // callers can always name the place.
  EXPECT_EQ(d.FrameSizePath, FrameSizeFileName(path));
  // ASSERT stops the run here when only one side has a frame; going on would dereference an empty
  // optional below.
  ASSERT_EQ(d.Frame.has_value(), c.frame.has_value());
  if (c.frame) {
    EXPECT_EQ(d.Frame->Value.Lines, c.frame->Lines);
    EXPECT_EQ(d.Frame->Value.Columns, c.frame->Columns);
    EXPECT_EQ(d.Frame->Source, c.frameSource);
  }
  ASSERT_EQ(d.Type.has_value(), c.type.has_value());
  if (c.type) {
    EXPECT_EQ(d.Type->Value, *c.type);
    EXPECT_EQ(d.Type->Source, c.typeSource);
  }
  // The speaker is credited only with an order it really gave; a dialog request without one still
  // reports Default, with little-endian as the value.
  const FactSource orderSource = c.given.Order ? c.given.Speaker : FactSource::Default;
  EXPECT_EQ(d.Order.Value, c.given.Order.value_or(ByteOrder::Little));
  EXPECT_EQ(d.Order.Source, orderSource);
  EXPECT_EQ(d.Skip.Value, c.given.Skip.value_or(0));
}

RawFileRequest Given(std::optional<FrameSize> frame, std::optional<SampleType> type,
                     FactSource speaker = FactSource::Option, bool typeFromName = true,
                     bool frameFromFile = true) {
  RawFileRequest given;
  given.Speaker = speaker;
  given.Frame = frame;
  given.Type = type;
  given.TypeFromName = typeFromName;
  given.FrameFromFile = frameFromFile;
  return given;
}

// Frame and type stay unset, so its row also shows that giving an order and a header does not stop
// the lookup beside the file and in the name.
RawFileRequest BigEndianWithHeader() {
  RawFileRequest given;
  given.Order = ByteOrder::Big;
  given.Skip = 8;
  return given;
}

// Where a request competes with the surroundings, the values differ on purpose: 1 x 6 of Int16 is
// given against a file saying 2 x 3 and a name saying Int32, so a wrong precedence cannot pass
// unseen.
INSTANTIATE_TEST_SUITE_P(
    RawDescription, Describing,
    ::testing::Values(
        DescriptionCase{"FromTheFrameSizeFileAndTheName", "site_m4.raw", "2\r\n3\r\n", {},
                        FrameSize{2, 3}, FactSource::FrameSizeFile, SampleType::Int32,
                        FactSource::FileName},
        DescriptionCase{"NameInAnyCase", "SITE_M2.RAW", "2 3", {}, FrameSize{2, 3},
                        FactSource::FrameSizeFile, SampleType::UInt16, FactSource::FileName},
        DescriptionCase{"OptionsBeforeFileAndName", "site_m4.raw", "2 3",
                        Given(FrameSize{1, 6}, SampleType::Int16), FrameSize{1, 6},
                        FactSource::Option, SampleType::Int16, FactSource::Option},
        DescriptionCase{"NothingBesideIt", "dem.raw", nullptr, {}, std::nullopt,
                        FactSource::Default, std::nullopt, FactSource::Default},
        // The desktop program: the filter's type or none, never the name's.
        DescriptionCase{"DialogWithoutTheName", "site_m4.raw", "2 3",
                        Given(std::nullopt, std::nullopt, FactSource::Dialog, false),
                        FrameSize{2, 3}, FactSource::FrameSizeFile, std::nullopt,
                        FactSource::Default},
        DescriptionCase{"DialogFilter", "site_m4.raw", nullptr,
                        Given(std::nullopt, SampleType::UInt16, FactSource::Dialog, false),
                        std::nullopt, FactSource::Default, SampleType::UInt16, FactSource::Dialog},
        // A first look reads nothing beside the file.
        DescriptionCase{"FirstLook", "site_m4.raw", "2 3",
                        Given(std::nullopt, std::nullopt, FactSource::Option, true, false),
                        std::nullopt, FactSource::Default, SampleType::Int32, FactSource::FileName},
        DescriptionCase{"OrderAndHeaderGiven", "site_m2.raw", "2 3", BigEndianWithHeader(),
                        FrameSize{2, 3}, FactSource::FrameSizeFile, SampleType::UInt16,
                        FactSource::FileName}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame size file that is there but unreadable must throw, not count as absent, or the caller
// would take the frame for merely unknown.
TEST(RawDescription, AFrameSizeFileWithoutTwoCountsIsAnError) {
  TempDir dir;
  WriteBytes(dir.File("site_m4.raw"), std::string(24, '\0'));
  WriteBytes(dir.File("site_m4.txt"), "two, three");
  EXPECT_THROW(DescribeRawFile(dir.File("site_m4.raw"), {}, FrameSizeFileAbsence::OnlyWhenMissing),
               ConversionError);
}

// One table tells the Open dialog's filters and the names' types.
TEST(RawFileNames, FiltersAndWidthsFollowTheOneTable) {
  // Labels and patterns alternate between bars, and semicolons part the patterns of one filter.
  // The order matters: _m4 and _m2 come first and second, which are the numbers 1 and 2 expected
  // below.
  EXPECT_EQ(RawFileFilters(),
            "DEM_m4 [Name_m4]|*_m4.raw|DEM_m2 [Name_m2]|*_m2.raw|All DEMs in raw format|*.raw|"
            "SRTM tiles (*.hgt)|*.hgt|ESRI raster with header (*.bil *.bip *.bsq *.flt *.dem)|"
            "*.bil;*.bip;*.bsq;*.flt;*.dem|ENVI raster (*.img *.dat *.bin *.raw)|*.img;*.dat;*.bin;*.raw|"
            "All files (*)|*");
  // A width alone cannot tell signed from unsigned: 2 bytes are taken as unsigned, 4 as signed,
  // and other widths such as 3 give no type.
  EXPECT_EQ(SampleTypeForWidth(2), SampleType::UInt16);
  EXPECT_EQ(SampleTypeForWidth(4), SampleType::Int32);
  EXPECT_EQ(SampleTypeForWidth(3), std::nullopt);
  EXPECT_EQ(SampleTypeForFilter(0), std::nullopt);
  // Formats that describe themselves leave the type to the file.
  EXPECT_EQ(SampleTypeForFilter(4), std::nullopt);
  // A dropped file stands under the filter its name fits.
  EXPECT_EQ(FilterIndexForName("d/site_M4.RAW"), 1);
  EXPECT_EQ(FilterIndexForName("site_m2.raw"), 2);
  EXPECT_EQ(FilterIndexForName("N45E006.hgt"), 3);
}

}  // namespace
}  // namespace tarnelo
