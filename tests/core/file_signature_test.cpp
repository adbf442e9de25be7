// Files given in place of raw samples are known by their first bytes, and
// named with what to give instead; raw samples never are.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "errors.h"
#include "file_signature.h"
#include "raw_description.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Checks that files handed over in place of raw samples are recognised by content and refused with
// advice. A table of first bytes goes straight through ForeignKindOf, where a format must give its
// kind and raw-looking bytes must give none, and a seeded sweep of random samples looks for false
// matches. The last test works on real files through DescribeRawFile, whose ConversionError text
// is mostly compared in full. Its steps build on one another: files written early stay in the
// folder and decide what later calls find beside them.
std::string TarStart() {
  // The block keeps its 512 bytes because both replacements are as long as what they replace, 11
  // and 6 bytes. The second needs its explicit length: a plain literal would end before the zero,
  // and the shorter text would pull the block in to 511 bytes.
  std::string block(512, '\0');
  block.replace(0, 11, "N45E006.hgt");
  block.replace(257, 6, std::string("ustar\0", 6));
  return block;
}

struct KindCase {
  const char* name;
  // A literal converted without a length stops at its first zero byte, so the Png case holds just
  // the eight signature bytes. Cases that need their zeros give a length or use Bytes.
  std::string bytes;
  // Empty when the bytes must be taken for raw samples.
  std::optional<ForeignKind> kind;
};

class Recognising : public ::testing::TestWithParam<KindCase> {};

TEST_P(Recognising, KnowsTheFormatFromItsFirstBytes) {
  const KindCase& c = GetParam();
  const auto kind = ForeignKindOf(c.bytes, true);
  // Past this check either both optionals hold a kind or neither does, so testing kind alone
  // covers both dereferences below.
  ASSERT_EQ(kind.has_value(), c.kind.has_value()) << c.name;
  if (kind) {
    EXPECT_EQ(*kind, *c.kind) << c.name;
  }
}

// Takes ints because values such as 0x8b do not fit a signed char and would be a narrowing error
// in a list of char. Zeros are kept, unlike in a plain literal.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

// Some cases differ only a little on purpose. GridFloatHeader opens with the same six keywords as
// AsciiGrid but goes on with a byteorder line instead of rows, and FiveNumbers is one line short
// of the six of a WorldFile. The case name becomes part of the test name, so it must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, Recognising,
    ::testing::Values(
        KindCase{"Zip", "PK\x03\x04\x14\x00\x00\x00\x08\x00", ForeignKind::Zip},
        KindCase{"EmptyZip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), ForeignKind::Zip},
        KindCase{"Gzip", Bytes({0x1f, 0x8b, 0x08, 0x08, 0, 0, 0, 0}), ForeignKind::Gzip},
        KindCase{"Tar", TarStart(), ForeignKind::Tar},
        KindCase{"TiffLittleEndian", std::string("II*\0\x08\0\0\0", 8), ForeignKind::Tiff},
        KindCase{"TiffBigEndian", std::string("MM\0*\0\0\0\x08", 8), ForeignKind::Tiff},
        KindCase{"BigTiff", std::string("II+\0\x08\0\0\0", 8), ForeignKind::Tiff},
        KindCase{"Png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", ForeignKind::Png},
        KindCase{"JpegJfif", Bytes({0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F'}), ForeignKind::Jpeg},
        KindCase{"AsciiGrid",
                 "ncols 3\r\nnrows 2\r\nxllcorner 0.0\r\nyllcorner 0.0\r\ncellsize 1\r\n"
                 "NODATA_value -9999\r\n1 2 3\r\n4 5 6\r\n",
                 ForeignKind::AsciiGrid},
        KindCase{"AsciiGridOfCentres", "NCOLS 2\nNROWS 1\nXLLCENTER 5\nYLLCENTER 5\nCELLSIZE 10\n-1 2\n",
                 ForeignKind::AsciiGrid},
        KindCase{"EsriHeader", "NROWS 3\nNCOLS 4\nNBITS 16\nBYTEORDER M\nULXMAP 100\nULYMAP 200\n",
                 ForeignKind::EsriHeader},
        KindCase{"GridFloatHeader",
                 "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 0.5\nNODATA_value -9999\n"
                 "byteorder LSBFIRST\n",
                 ForeignKind::EsriHeader},
        KindCase{"EnviHeader", "ENVI\nsamples = 4\nlines = 3\ndata type = 2\n", ForeignKind::EnviHeader},
        KindCase{"ProjectionWkt", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]",
                 ForeignKind::ProjectionFile},
        KindCase{"ProjectionKeywords", "Projection    GEOGRAPHIC\nDatum         WGS84\nUnits DS\n",
                 ForeignKind::ProjectionFile},
        KindCase{"WorldFile", "30.0\r\n0.0\r\n0.0\r\n-30.0\r\n500015.0\r\n4999985.0\r\n",
                 ForeignKind::WorldFile},
        // Raw samples: zeros, small integers of either byte order, text
        // that is no format's.
        KindCase{"Zeros", std::string(64, '\0'), std::nullopt},
        KindCase{"LittleEndianHeights", Bytes({0x2c, 0x01, 0x90, 0x01, 0xf4, 0x01}), std::nullopt},
        KindCase{"BigEndianVoids", Bytes({0x80, 0x00, 0x80, 0x00, 0x01, 0x2c}), std::nullopt},
        KindCase{"PrintableBytes", "abcdefgh ijklmnop\nqrstuvwx", std::nullopt},
        KindCase{"FiveNumbers", "1\n2\n3\n4\n5\n", std::nullopt},
        KindCase{"JpegMarkerAlone", Bytes({0xff, 0xd8, 0xff, 0x00}), std::nullopt}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// Samples of every kind, drawn with a fixed seed, are never taken for a
// format: 16-bit terrain, bytes, floats.
TEST(Recognising, NeverTakesRandomSamplesForAFormat) {
  // The standard fixes this generator's sequence for a given seed, so a round that fails fails
  // again on every run and platform.
  std::mt19937 random(20261218);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(4096, '\0');
    const int kind = round % 3;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      // The remainder is unsigned, so it is cast before 500 is taken away; otherwise low heights
      // would wrap. Kind 0 gives -500 to 8499, kind 1 any 16-bit pattern, and kind 2 the same byte
      // twice, as 0x41 * 257 = 0x4141.
      const int height = kind == 0   ? static_cast<int>(random() % 9000) - 500
                         : kind == 1 ? static_cast<int>(random() % 65536)
                                     : static_cast<int>(random() % 256) * 257;
      // Low byte first: -500 is 0xfe0c and is stored as 0x0c, 0xfe.
      bytes[i] = static_cast<char>(height & 0xff);
      bytes[i + 1] = static_cast<char>((height >> 8) & 0xff);
    }
    EXPECT_FALSE(ForeignKindOf(bytes, false)) << "round " << round;
  }
}

// The message names the file, what it is and what to give; a side file
// names the raster beside it. Nothing is written beside either.
TEST(ForeignFiles, AreRefusedNamingWhatToGive) {
  TempDir dir;
  // The size agrees with dem.hdr below: 3 lines of 4 columns at 2 bytes make 24 bytes.
  WriteBytes(dir.File("dem.bil"), std::string(24, '\0'));
  WriteBytes(dir.File("dem.hdr"), "NROWS 3\nNCOLS 4\nNBITS 16\n");
  WriteBytes(dir.File("N57E011.SRTMGL1.hgt.zip"), "PK\x03\x04 and what follows");
  // No raster shares this name, so its message can only describe what to give, while the one for
  // dem.hdr names dem.bil.
  WriteBytes(dir.File("lone.hdr"), "ENVI\nsamples = 4\nlines = 3\ndata type = 2\n");
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"N57E011.SRTMGL1.hgt.zip", "\"" + dir.File("N57E011.SRTMGL1.hgt.zip") +
                                      "\" is a zip archive, not raw samples: unpack it and give "
                                      "the DEM inside"},
      {"dem.hdr", "\"" + dir.File("dem.hdr") + "\" is the header file of \"" +
                      dir.File("dem.bil") + "\": give \"" + dir.File("dem.bil") + "\""},
      {"lone.hdr", "\"" + dir.File("lone.hdr") +
                       "\" is an ENVI header file, not raw samples: give the raster it describes "
                       "(named like it)"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, so that a file left behind is blamed on the call that made it.
    const std::string before = dir.Listing();
    try {
      DescribeRawFile(dir.File(c.file), {}, FrameSizeFileAbsence::OnlyWhenMissing);
      // Does not leave the test, so the listing is still compared and the remaining cases still
      // run.
      ADD_FAILURE() << c.file << " described as raw samples";
    } catch (const ConversionError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(dir.Listing(), before);
  }
  // A raster its header describes is read, whatever its first bytes; but
  // the .prj beside it, given for it, is named as what it is.
  WriteBytes(dir.File("dem.bil"), "PK\x03\x04" + std::string(20, '\0'));
  // The new content is again 4 + 20 = 24 bytes, so the header still fits and only the first bytes
  // have changed.
  EXPECT_NO_THROW(DescribeRawFile(dir.File("dem.bil"), {}, FrameSizeFileAbsence::OnlyWhenMissing));
  // So is an image named as one, which the header beside names by chance.
  WriteBytes(dir.File("dem.tif"), std::string("II*\0\x08\0\0\0", 8) + std::string(16, '\0'));
  // This file also has 8 + 16 = 24 bytes and shares its stem with dem.hdr, so a size mismatch
  // cannot be the cause of the refusal.
  EXPECT_THROW(DescribeRawFile(dir.File("dem.tif"), {}, FrameSizeFileAbsence::OnlyWhenMissing),
               ConversionError);
  // By now dem.tif lies beside dem.bil under the same stem, and the message must still name
  // dem.bil.
  WriteBytes(dir.File("dem.prj"), "PROJCS[\"WGS_1984_UTM_Zone_32N\"]");
  try {
    DescribeRawFile(dir.File("dem.prj"), {}, FrameSizeFileAbsence::OnlyWhenMissing);
    ADD_FAILURE() << "a .prj described as raw samples by the header beside it";
  } catch (const ConversionError& error) {
    EXPECT_EQ(std::string(error.what()), "\"" + dir.File("dem.prj") +
                                             "\" is the coordinate system file of \"" +
                                             dir.File("dem.bil") + "\": give \"" +
                                             dir.File("dem.bil") + "\"");
  }
}

}  // namespace
}  // namespace tarnelo
