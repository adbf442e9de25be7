// Archives read as the downloads arrive: a member is described and read as
// if it lay loose, what an archive holds is sorted into DEMs, the files
// that describe them and what is passed over, and every bad archive is
// refused with its name and the member's.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "archive_contents.h"
#include "ascii_grid_writer.h"
#include "conversion_state.h"
#include "errors.h"
#include "input_file.h"
#include "member_path.h"
#include "raw_description.h"
#include "raw_samples.h"
#include "support/archive_maker.h"
#include "support/temp_dir.h"

namespace tarnelo {
namespace {

using testing::ArchiveForm;
using testing::ArchiveItem;
using testing::TempDir;
using testing::WriteArchive;
using testing::WriteBytes;

// A small ESRI raster: 2 lines of 3 big-endian 16-bit samples, placed.
const std::string kBil = std::string("\x00\x01\x00\x02\xff\xfe\x80\x00\x7f\xff\x01\x00", 12);
// BYTEORDER M means high byte first, and the NODATA value is the raster's fourth sample, 80 00.
// ULXMAP and ULYMAP give the centre of the upper left cell: with cells of 30, the west edge lies
// at 500015 - 15 = 500000 and the north edge at 2000045 + 15 = 2000060.
const std::string kHdr =
    "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\nNODATA -32768\n"
    "ULXMAP 500015\nULYMAP 2000045\nXDIM 30\nYDIM 30\n";
// The coordinate system as a .prj file spells it. The tests compare both the text itself and the
// system recognised from it between the loose file and the archive member.
const std::string kPrj =
    "PROJCS[\"WGS_1984_UTM_Zone_32N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// A tile of 1201 x 1201 samples, each line a ramp, big-endian.
std::string Tile(int seed) {
  // Two bytes a sample: 1201 * 1201 * 2 = 2884802 bytes. The tests below rely on this size, for a
  // whole tile and for the size stored in a gzip file.
  std::string bytes(std::size_t{1201} * 1201 * 2, '\0');
  for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
    // Values stay below 4000, so none is negative in 16 bits. With seed 1 they begin 1, 8, 15, and
    // the second line begins at (1201 * 7 + 1) % 4000 = 408. Other seeds shift the ramp, so tiles
    // of different tests differ.
    const auto value = static_cast<std::uint16_t>((i * 7 + static_cast<std::size_t>(seed)) % 4000);
    bytes[2 * i] = static_cast<char>(value >> 8);
    bytes[2 * i + 1] = static_cast<char>(value & 0xff);
  }
  return bytes;
}

// Reads the whole frame in one call through the description's own path, which may lead into an
// archive. The description must have a frame, since it sets the size of the buffer.
std::vector<std::int32_t> Samples(const RawDescription& d) {
  const FrameSize frame = d.Frame->Value;
  RawSampleReader reader(d.Path, frame, d.Raw());
  std::vector<std::int32_t> samples(static_cast<std::size_t>(frame.Lines) *
                                    static_cast<std::size_t>(frame.Columns));
  reader.Read(0, samples.size(), samples.data());
  return samples;
}

// The request is left empty, so what comes back rests on the file and what describes it, not on
// hints from the test.
RawDescription Describe(const std::string& path) {
  return DescribeRawFile(path, RawFileRequest{}, FrameSizeFileAbsence::OnlyWhenMissing);
}

// One way of packing the raster, with the archive's file name and the member path expected from
// it.
struct FormCase {
  const char* name;
  ArchiveForm form;
  const char* archive;
  const char* member;  // the raster's member path inside
};

class ArchiveForms : public ::testing::TestWithParam<FormCase> {};

// Described as the loose raster is, from the same files inside the archive
// (or beside a compressed single file), and the same samples read.
TEST_P(ArchiveForms, DescribeAndReadAMemberAsTheLooseFile) {
  // The loose files and the packed ones lie in separate folders, so a description of the member
  // cannot pick up the loose header by accident.
  const FormCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir.File("dem.bil"), kBil);
  WriteBytes(dir.File("dem.hdr"), kHdr);
  WriteBytes(dir.File("dem.prj"), kPrj);
  const RawDescription loose = Describe(dir.File("dem.bil"));
  TempDir packed;
  // These two forms compress one file and have no room for side files, so the header and
  // projection are written beside them instead.
  const bool single = c.form == ArchiveForm::Gzip || c.form == ArchiveForm::Bzip2Single;
  if (single) {
    // What lies beside the compressed file lies beside its content.
    WriteArchive(packed.File(c.archive), c.form, {{"dem.bil", kBil}});
    WriteBytes(packed.File("dem.hdr"), kHdr);
    WriteBytes(packed.File("dem.prj"), kPrj);
  } else {
    // For x/y/dem.bil the last slash is at 3, so the first 4 characters, x/y/, are the folder.
    // Without a slash rfind gives npos, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = std::string(c.member).substr(0, std::string(c.member).rfind('/') + 1);
    // The header comes before the raster and the projection after it, so finding them cannot
    // depend on the members' order.
    WriteArchive(packed.File(c.archive), c.form,
                 {{folder + "dem.hdr", kHdr}, {folder + "dem.bil", kBil}, {folder + "dem.prj", kPrj}});
  }
  const std::vector<std::string> dems = DescribeArchive(packed.File(c.archive)).DemPaths();
  // Comparing the whole list also shows that the header and projection are not taken for DEMs.
  ASSERT_EQ(dems, std::vector<std::string>{JoinMemberPath(packed.File(c.archive), c.member)});

  const RawDescription member = Describe(dems.front());
  EXPECT_EQ(member.Kind, loose.Kind);
  // Stops here if one of these is absent, because the lines below dereference them.
  ASSERT_TRUE(member.Frame && member.Type && member.Placement && member.CoordinateSystem);
  EXPECT_EQ(member.Frame->Value.Lines, 2);
  EXPECT_EQ(member.Frame->Value.Columns, 3);
  EXPECT_EQ(member.Type->Value, loose.Type->Value);
  EXPECT_EQ(member.Order.Value, loose.Order.Value);
  EXPECT_EQ(member.NoData->Value, loose.NoData->Value);
  EXPECT_EQ(member.Placement->Value.West, loose.Placement->Value.West);
  EXPECT_EQ(member.Placement->Value.CellWidth, loose.Placement->Value.CellWidth);
  EXPECT_EQ(member.ProjectionText, loose.ProjectionText);
  EXPECT_EQ(member.CoordinateSystem->Value, loose.CoordinateSystem->Value);
  EXPECT_EQ(Samples(member), Samples(loose));
  // The pairs 00 01, 00 02, ff fe, 80 00, 7f ff and 01 00 read high byte first. In the other order
  // the first would be 256 and the last 1, so a lost byte order cannot pass unnoticed.
  EXPECT_EQ(Samples(member), (std::vector<std::int32_t>{1, 2, -2, -32768, 32767, 256}));
  // Every file read is named where it lies: inside the archive, or beside it.
  for (const std::string& read : member.ReadPaths) {
    // Position 0 means that the path starts with the packed folder, so nothing was read from the
    // loose files' folder.
    EXPECT_EQ(read.find(packed.Path()), 0u) << read;
    EXPECT_EQ(single, !SplitMemberPath(read).has_value()) << read;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ArchiveForms,
    ::testing::Values(FormCase{"Zip", ArchiveForm::Zip, "dem.zip", "dem.bil"},
                      FormCase{"StoredZip", ArchiveForm::StoredZip, "dem.zip", "dem.bil"},
                      FormCase{"TarInAFolder", ArchiveForm::Tar, "dem.tar", "dem/dem.bil"},
                      FormCase{"TarGzInAFolder", ArchiveForm::TarGz, "dem.tar.gz", "x/y/dem.bil"},
                      FormCase{"GzipSingleFile", ArchiveForm::Gzip, "dem.bil.gz", "dem.bil"},
                      FormCase{"Bzip2SingleFile", ArchiveForm::Bzip2Single, "dem.bil.bz2", "dem.bil"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table of small archives, each with the DEMs expected in order, the roles of some other members
// and the number of warnings. Where a name comes twice the later member counts: the full tile
// replaces the short one, and a folder named dem.bil takes the raster's place, leaving no DEM by
// that name. A header matches its raster even when only the case of the letters differs.
TEST(ArchiveContents, SortDemsFromWhatDescribesThemAndWhatIsPassedOver) {
  TempDir dir;
  const std::string tile = Tile(1);
  // One byte a sample, half a tile's size, as the layers beside a NASADEM tile have it.
  const std::string layer(std::size_t{1201} * 1201, '\x01');
  const struct {
    const char* name;
    std::vector<ArchiveItem> items;
    std::vector<std::string> dems;  // member names
    std::vector<std::pair<std::string, MemberRole>> roles;
    std::size_t warnings;
  } cases[] = {
      {"sheet",
       {{"L32/", ""}, {"L32/N46E006.hgt", tile}, {"L32/N46E007.hgt", tile}, {"L32/readme.txt", "x"},
        {"L32/old.zip", "PK\x05\x06"}},
       {"L32/N46E006.hgt", "L32/N46E007.hgt"},
       {{"L32", MemberRole::Folder}, {"L32/readme.txt", MemberRole::Other},
        {"L32/old.zip", MemberRole::NestedArchive}},
       1},
      {"nasadem",
       {{"n57e011.hgt", tile}, {"n57e011.num", layer}, {"n57e011.swb", layer}},
       {"n57e011.hgt"},
       {{"n57e011.num", MemberRole::Layer}, {"n57e011.swb", MemberRole::Layer}},
       0},
      {"esriRasterHeaderFirst",
       {{"DEM.HDR", kHdr}, {"dem.bil", kBil}, {"dem.prj", kPrj}},
       {"dem.bil"},
       {{"DEM.HDR", MemberRole::SideFile}, {"dem.prj", MemberRole::SideFile}},
       0},
      {"enviWithoutEnding",
       {{"dem", kBil}, {"dem.hdr", "ENVI\nsamples = 3\nlines = 2\nbands = 1\ndata type = 2\n"}},
       {"dem"},
       {{"dem.hdr", MemberRole::SideFile}},
       0},
      {"rawWithFrameSizeFile",
       {{"site.raw", kBil}, {"site.txt", "2\r\n3\r\n"}, {"notes.txt", "x"}},
       {"site.raw"},
       {{"site.txt", MemberRole::SideFile}, {"notes.txt", MemberRole::Other}},
       0},
      {"sameNameTwice",
       {{"N45E006.hgt", "too short"}, {"N45E006.hgt", tile}, {"dem.bil", kBil}, {"dem.bil/", ""}},
       {"N45E006.hgt"},
       {},
       0},
      {"linkPassedOver",
       {{"N45E006.hgt", tile}, {"latest.hgt", "N45E006.hgt", true}},
       {"N45E006.hgt"},
       {{"latest.hgt", MemberRole::Other}},
       1},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(std::string(c.name) + ".tar");
    // A tar archive can hold folders, links and the same name twice, which the table needs.
    WriteArchive(path, ArchiveForm::Tar, c.items);
    const ArchiveContents contents = DescribeArchive(path);
    std::vector<std::string> dems;
    // The paths lead through the archive's own path; only the member part is compared with the
    // table.
    for (const std::string& dem : contents.DemPaths()) dems.push_back(SplitMemberPath(dem)->Member);
    EXPECT_EQ(dems, c.dems) << c.name;
    for (const auto& [name, role] : c.roles) {
      // Without this flag a member absent from the list would skip the role check and the case
      // would pass.
      bool found = false;
      for (const ArchiveEntry& entry : contents.Members) {
        if (entry.Name != name) continue;
        found = true;
        EXPECT_EQ(entry.Role, role) << c.name << ": " << name << " is " << entry.What;
      }
      EXPECT_TRUE(found) << c.name << ": " << name;
    }
    EXPECT_EQ(contents.Warnings.size(), c.warnings) << c.name;
  }
}

// A layer is not listed among the DEMs, but it can still be described when its member path is
// given. It takes its place from the tile name it shares, while its samples are single unsigned
// bytes.
TEST(ArchiveContents, NASADEMLayersAreDescribedOnTheTilesPlaceWhenNamed) {
  TempDir dir;
  WriteArchive(dir.File("n.zip"), ArchiveForm::Zip,
               {{"n57e011.hgt", Tile(2)}, {"n57e011.swb", std::string(std::size_t{1201} * 1201, '\xff')}});
  const RawDescription layer = Describe(dir.File("n.zip/n57e011.swb"));
  const RawDescription tile = Describe(dir.File("n.zip/n57e011.hgt"));
  EXPECT_EQ(layer.Kind, "NASADEM water-body layer (not elevations)");
  ASSERT_TRUE(layer.Type && layer.Placement && tile.Placement);
  EXPECT_EQ(layer.Type->Value, SampleType::UInt8);
  EXPECT_EQ(layer.Placement->Value.West, tile.Placement->Value.West);
  EXPECT_EQ(layer.Placement->Value.CellWidth, tile.Placement->Value.CellWidth);
}

// An archive that offers nothing to convert is an error, and its message depends on what was
// found: the plain count of members, a layer that could be named, or an archive inside. The count
// is worded for one member and for none.
TEST(ArchiveContents, AnArchiveWithoutADemSaysWhatItHolds) {
  TempDir dir;
  const struct {
    const char* name;
    std::vector<ArchiveItem> items;
    const char* says;
  } cases[] = {
      {"readme", {{"readme.txt", "x"}}, "holds no DEM (1 member)"},
      {"layers", {{"n57e011.num", std::string(std::size_t{1201} * 1201, '\0')}},
       "convert when named, e.g. "},
      {"nested", {{"inner.zip", "PK\x05\x06"}}, "only the archive \"inner.zip\" inside it"},
      {"empty", {}, "holds no DEM (0 members)"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(std::string(c.name) + ".zip");
    WriteArchive(path, ArchiveForm::Zip, c.items);
    try {
      DescribeArchive(path);
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the next archive.
      ADD_FAILURE() << c.name << " was taken";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      // The archive's path has to be in the message whatever the reason, so a user with many files
      // knows which one is meant.
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

// A member is named by its path through the archive, or as GDAL names it.
TEST(MemberPaths, LeadThroughAnArchiveOnly) {
  TempDir dir;
  WriteArchive(dir.File("a.zip"), ArchiveForm::Zip, {{"x/dem.bil", kBil}});
  WriteBytes(dir.File("plain.raw"), kBil);
  testing::MakeFolder(dir.File("folder"));
  // An empty split means an ordinary path. The archive part must be an existing archive: a plain
  // file, a folder or a name that does not exist does not lead to a member, even with more path
  // behind it. The GDAL prefix is dropped from the result.
  const struct {
    std::string path;
    std::optional<std::pair<std::string, std::string>> split;
  } cases[] = {
      {dir.File("a.zip/x/dem.bil"), std::pair{dir.File("a.zip"), "x/dem.bil"}},
      {"/vsizip/" + dir.File("a.zip/x/dem.bil"), std::pair{dir.File("a.zip"), "x/dem.bil"}},
      // Not there: still a member's name, for side files looked for.
      {dir.File("a.zip/x/dem.hdr"), std::pair{dir.File("a.zip"), "x/dem.hdr"}},
      {dir.File("a.zip"), std::nullopt},
      {dir.File("plain.raw/x"), std::nullopt},
      {dir.File("folder/dem.bil"), std::nullopt},
      {dir.File("missing/dem.bil"), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto split = SplitMemberPath(c.path);
    // Both sides must agree before either is dereferenced below.
    ASSERT_EQ(split.has_value(), c.split.has_value()) << c.path;
    if (split) {
      EXPECT_EQ(split->Archive, c.split->first) << c.path;
      EXPECT_EQ(split->Member, c.split->second) << c.path;
    }
  }
}

// Every fault names the archive, and the member where one is at fault;
// nothing is inflated beyond what the archive stores.
TEST(BadArchives, AreRefusedNamingTheArchiveAndTheMember) {
  TempDir dir;
  const std::string tile = Tile(3);
  // Stored without compression, the tile's bytes lie in the file as they are, so the changes below
  // hit samples and not a compressed stream.
  WriteArchive(dir.File("good.zip"), ArchiveForm::StoredZip, {{"N45E006.hgt", tile}});
  const std::string good = testing::ReadBytes(dir.File("good.zip"));
  // A stored member's bytes changed: its checksum no longer matches.
  std::string corrupt = good;
  // The tile makes up nearly the whole file, so its middle is sample data. XOR with a value other
  // than zero is certain to change the byte, and the checksum kept in the archive then disagrees.
  corrupt[good.size() / 2] = static_cast<char>(corrupt[good.size() / 2] ^ 0x55);
  WriteBytes(dir.File("corrupt.zip"), corrupt);
  // A zip file keeps its list of members at the end, which this half has lost. No member can be
  // named, so only the archive's name is expected in the message.
  WriteBytes(dir.File("truncated.zip"), good.substr(0, good.size() / 2));
  WriteArchive(dir.File("secret.zip"), ArchiveForm::EncryptedZip, {{"N45E006.hgt", tile}});
  WriteArchive(dir.File("short.zip"), ArchiveForm::Zip, {{"N45E006.hgt", tile.substr(0, 1000)}});
  // The outer archive has a proper tile as well, so the refusal comes from naming the inner
  // archive and not from a lack of DEMs.
  WriteArchive(dir.File("nested.zip"), ArchiveForm::Zip,
               {{"N45E006.hgt", tile}, {"inner.zip", good}});
  // A gzip file whose stored size says one tile, holding a tile and more.
  WriteArchive(dir.File("N45E006.hgt.gz"), ArchiveForm::Gzip, {{"N45E006.hgt", tile + "more"}});
  std::string lying = testing::ReadBytes(dir.File("N45E006.hgt.gz"));
  const auto size = static_cast<std::uint32_t>(tile.size());
  // The last four bytes of a gzip file hold the content's size, low byte first. For 2884802 they
  // become c2 04 2c 00, while the content is four bytes longer.
  for (int i = 0; i < 4; ++i) lying[lying.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
  WriteBytes(dir.File("N45E006.hgt.gz"), lying);

  const struct {
    const char* name;
    std::string archive;
    std::string member;  // empty: the archive is given
    const char* says;
  } cases[] = {
      {"corrupt", dir.File("corrupt.zip"), "N45E006.hgt", "CRC"},
      {"truncated", dir.File("truncated.zip"), "", "truncated.zip"},
      {"encrypted", dir.File("secret.zip"), "N45E006.hgt", "encrypted"},
      {"tooShortForATile", dir.File("short.zip"), "N45E006.hgt", "holds 1000 bytes; a tile holds"},
      {"nestedNamed", dir.File("nested.zip"), "inner.zip", "archives inside archives are not read"},
      {"gzipHoldingMore", dir.File("N45E006.hgt.gz"), "N45E006.hgt", "holds more than"},
  };
  for (const auto& c : cases) {
    try {
      // With no member given, the archive itself is described first and may fail there; otherwise
      // the member path is built directly, without listing the archive in the test.
      const std::string path = c.member.empty() ? DescribeArchive(c.archive).DemPaths().at(0)
                                                : JoinMemberPath(c.archive, c.member);
      const RawDescription d = Describe(path);
      // Some faults show only when samples are read, such as a checksum, which needs the member's
      // bytes. Describing and reading therefore share one try block.
      Samples(d);
      ADD_FAILURE() << c.name << " was read";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.archive), std::string::npos) << c.name << ": " << message;
      if (!c.member.empty()) {
        EXPECT_NE(message.find(c.member), std::string::npos) << c.name << ": " << message;
      }
    }
  }
}

// In a/../../N45E006.hgt the first step up cancels a and the second leaves the archive's root, so
// looking at the start of a name is not enough. The good tile ahead of it does not save the
// archive: one such name refuses it whole.
TEST(BadArchives, NamesLeadingOutsideRefuseTheArchive) {
  TempDir dir;
  for (const char* name : {"../N45E006.hgt", "/tmp/N45E006.hgt", "a/../../N45E006.hgt"}) {
    WriteArchive(dir.File("out.tar"), ArchiveForm::Tar, {{"ok.hgt", Tile(4)}, {name, "x"}});
    try {
      DescribeArchive(dir.File("out.tar"));
      ADD_FAILURE() << name << " was taken";
    } catch (const ConversionError& error) {
      EXPECT_NE(std::string(error.what()).find("leads outside"), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
}

// A member is read in turn by the pipeline's threads (and by the desktop
// program's load) while they format: the same bytes as the loose file's, at
// every layout, and a damaged member leaves no output.
TEST(RawSampleReadingOfArchiveMembers, ThreadsTakeTurnsAndWriteTheLooseFilesBytes) {
  TempDir dir;
  // 200 lines of 300 samples, big-endian, placed by its header.
  const std::string header =
      "NROWS 200\nNCOLS 300\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\n"
      "ULXMAP 500015\nULYMAP 2000045\nXDIM 30\nYDIM 30\n";
  // The first 120000 bytes of a tile serve as 200 lines of 300 samples; only the header gives them
  // that shape.
  const std::string raster = Tile(5).substr(0, 200 * 300 * 2);
  WriteBytes(dir.File("dem.bil"), raster);
  WriteBytes(dir.File("dem.hdr"), header);
  WriteArchive(dir.File("t.zip"), ArchiveForm::Zip, {{"dem.bil", raster}, {"dem.hdr", header}});
  // None of the sizes in these layouts is a multiple of the 300 columns, so pieces do not line up
  // with the grid's lines.
  for (const PipelineLayout layout : {PipelineLayout{4096, 512, 4}, PipelineLayout{1000, 70, 3}}) {
    // Filled in the order loose file streamed, loose file loaded, member streamed, member loaded.
    // The three comparisons with the first entry below cover all four.
    std::vector<std::string> documents;
    for (const std::string& path : {dir.File("dem.bil"), dir.File("t.zip/dem.bil")}) {
      const RawDescription d = Describe(path);
      ConversionParameters p;
      p.InputPath = path;
      p.OutputPath = dir.File("out.asc");
      p.Frame = d.Frame->Value;
      p.Format = d.Raw();
      p.Placement = d.Placement->Value;
      ConvertRawFile(p, {}, layout);
      // Taken at once, because each later run writes to the same out.asc.
      documents.push_back(testing::ReadBytes(p.OutputPath));
      ConversionState state;
      state.InputPath = path;
      state.LineCount = p.Frame.Lines;
      state.ColumnCount = p.Frame.Columns;
      state.LoadRawGrid(p.Format);
      // The grid is dereferenced on the next line, so the test ends here if loading left none.
      ASSERT_TRUE(state.Grid);
      WriteAsciiGrid(p, *state.Grid, {}, layout);
      documents.push_back(testing::ReadBytes(p.OutputPath));
    }
    EXPECT_EQ(documents[0], documents[1]);
    EXPECT_EQ(documents[0], documents[2]);
    EXPECT_EQ(documents[0], documents[3]);
  }
  // The last byte of a stored member changed: the checksum fails the run
  // once the frame is read, and the output is not made.
  WriteArchive(dir.File("s.zip"), ArchiveForm::StoredZip, {{"dem.bil", raster}});
  std::string damaged = testing::ReadBytes(dir.File("s.zip"));
  // Searching from the back for the raster's last 64 bytes finds where they lie in the archive,
  // and 63 further is the very last sample byte. The damage can therefore show only after the
  // whole member has been read.
  const std::size_t last = damaged.rfind(raster.substr(raster.size() - 64)) + 63;
  // Flipping the lowest bit changes the last sample by one, still a plausible height, so the
  // checksum is what can tell.
  damaged[last] = static_cast<char>(damaged[last] ^ 1);
  WriteBytes(dir.File("s.zip"), damaged);
  // This archive holds no header, so the frame and format are given by hand instead of being taken
  // from a description.
  ConversionParameters p;
  p.InputPath = dir.File("s.zip/dem.bil");
  p.OutputPath = dir.File("damaged.asc");
  p.Frame = FrameSize{200, 300};
  p.Format = RawFormat(SampleType::Int16, ByteOrder::Big);
  EXPECT_THROW(ConvertRawFile(p, {}, PipelineLayout{4096, 512, 4}), ConversionError);
  // By the time the checksum fails, earlier parts of the grid may have been formatted; none of
  // that may remain under the output's name.
  EXPECT_FALSE(testing::Exists(p.OutputPath));
}

// A band of several is read from a member front to back, past the others,
// by threads in turn: the samples the loose file gives.
TEST(RawSampleReadingOfArchiveMembers, OneBandOfSeveralAsTheLooseFile) {
  TempDir dir;
  std::string samples;
  // The 6000 samples count up from 0, high byte first, so each value is its own position and a
  // wrong offset shows. The third band starts at sample 100 in BIL (two lines of 50), at 2 in BIP
  // and at 4000 in BSQ (two bands of 2000).
  for (int i = 0; i < 3 * 40 * 50; ++i) {
    samples += static_cast<char>(i >> 8);
    samples += static_cast<char>(i & 0xff);
  }
  for (const char* layout : {"BIL", "BIP", "BSQ"}) {
    const std::string header = std::string("NROWS 40\nNCOLS 50\nNBANDS 3\nNBITS 16\nBYTEORDER M\nLAYOUT ") +
                               layout + "\nULXMAP 0.5\nULYMAP 39.5\nXDIM 1\nYDIM 1\n";
    WriteBytes(dir.File("dem.bil"), samples);
    WriteBytes(dir.File("dem.hdr"), header);
    WriteArchive(dir.File("b.tar.gz"), ArchiveForm::TarGz, {{"dem.bil", samples}, {"dem.hdr", header}});
    // Bands count from 0 in the request, so these are the first and the last of three; the failure
    // message adds 1.
    for (const std::int32_t band : {0, 2}) {
      RawFileRequest request;
      request.Band = band;
      std::vector<std::vector<std::int32_t>> read;
      for (const std::string& path : {dir.File("dem.bil"), dir.File("b.tar.gz/dem.bil")}) {
        const RawDescription d = DescribeRawFile(path, request, FrameSizeFileAbsence::OnlyWhenMissing);
        RawSampleReader reader(path, d.Frame->Value, d.Raw());
        std::vector<std::int32_t> values(40 * 50);
        std::vector<std::thread> threads;
        // Four threads share one reader and each fetches 500 of the 2000 samples. Their targets do
        // not overlap, so the vector needs no lock, but the order in which they reach the reader
        // is open: a later part may be asked for first.
        for (std::size_t part = 0; part < 4; ++part) {
          threads.emplace_back([&, part] { reader.Read(part * 500, 500, values.data() + part * 500); });
        }
        // The values may be looked at only once all four threads have finished writing.
        for (std::thread& thread : threads) thread.join();
        read.push_back(values);
      }
      EXPECT_EQ(read[0], read[1]) << layout << " band " << band + 1;
      // Two reads that both left their buffers at zero would be equal too; this rules that out.
      EXPECT_NE(read[0], std::vector<std::int32_t>(40 * 50)) << layout;
    }
  }
}

// Raw samples may begin as a tar archive's end does (zeros), or as another
// compression: a compressed single file is still its content, read back whole.
TEST(ArchiveContents, ACompressedFileIsItsContentWhateverItBeginsWith) {
  TempDir dir;
  // Three tar blocks of 512 bytes: the first stays zero, and the other two repeat the byte values
  // from 0 to 255, so that a shortened or shifted result would differ.
  std::string zeros(1536, '\0');
  for (std::size_t i = 512; i < zeros.size(); ++i) zeros[i] = static_cast<char>(i);
  // The string is split after the escape because 7 is a hexadecimal digit and would be read as
  // part of it. The zero byte completes the xz signature, and 58 filler bytes bring the content to
  // 64.
  const std::string xzStart = std::string("\xfd" "7zXZ", 5) + std::string(1, '\0') + std::string(58, 'x');
  for (const auto& [form, name] : {std::pair{ArchiveForm::Gzip, "z.raw.gz"}, std::pair{ArchiveForm::Bzip2Single, "z.raw.bz2"}}) {
    for (const std::string& content : {zeros, xzStart}) {
      WriteArchive(dir.File(name), form, {{"z.raw", content}});
      const ArchiveContents contents = DescribeArchive(dir.File(name));
      // The member's name is the compressed file's name without its last ending: z.raw.gz holds
      // z.raw.
      ASSERT_EQ(contents.DemPaths(), std::vector<std::string>{dir.File(std::string(name) + "/z.raw")});
      InputFile file(contents.DemPaths().front(), "raw file");
      // The buffer has one byte more than the content, so that a reader giving too much is
      // noticed. Cutting it to the count returned makes a short read show as well.
      std::string back(content.size() + 1, '\0');
      back.resize(file.Read(back.data(), back.size()));
      EXPECT_EQ(back, content) << name;
    }
  }
}

// Tens of thousands of members are listed and sorted in one pass each.
TEST(ArchiveContents, AnArchiveOfManyMembersIsSortedWhole) {
  TempDir dir;
  std::vector<ArchiveItem> items;
  // Enough members that comparing each with all the others would take hundreds of millions of
  // steps.
  for (int i = 0; i < 30000; ++i) items.push_back({"notes/" + std::to_string(i) + ".txt", "x"});
  // The raster and its header come after all the notes, so the DEM is found only if the list is
  // worked through to its end.
  items.push_back({"dem.bil", kBil});
  items.push_back({"dem.hdr", kHdr});
  WriteArchive(dir.File("many.zip"), ArchiveForm::Zip, items);
  const ArchiveContents contents = DescribeArchive(dir.File("many.zip"));
  // 30000 notes and the two raster files: passed-over members stay in the list and only the DEM
  // paths leave them out.
  EXPECT_EQ(contents.Members.size(), 30002u);
  EXPECT_EQ(contents.DemPaths(), std::vector<std::string>{dir.File("many.zip/dem.bil")});
}

}  // namespace
}  // namespace tarnelo
