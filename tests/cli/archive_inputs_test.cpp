// tarnelo-convert on downloads as they arrive: every archive form converts
// with no option into the loose tiles' grids byte for byte, named after the
// member; one member is named as a path through the archive; refusals come
// before anything is written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/archive_maker.h"
#include "support/temp_dir.h"

namespace tarnelo::cli {
namespace {

using testing::ArchiveForm;
using testing::ArchiveItem;
using testing::Exists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteArchive;
using testing::WriteBytes;

// A 3-arc-second tile whose samples differ from tile to tile.
std::string Tile(int seed) {
  // 1201 x 1201 samples of 2 bytes are 2884802 bytes, the size by which a tile is known and which
  // the --info test expects.
  std::string bytes(std::size_t{1201} * 1201 * 2, '\0');
  for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
    // The remainder keeps the samples between -400 and 4599, so none is the void marker -32768.
    // Sample 0 is 101 - 400 = -299 for seed 1 and 202 - 400 = -198 for seed 2.
    const auto value = static_cast<std::int16_t>(((i * 13) + static_cast<std::size_t>(seed) * 101) % 5000) - 400;
    // High byte first, as tiles store their samples; the cast to unsigned makes the shift of a
    // negative value well defined.
    bytes[2 * i] = static_cast<char>(static_cast<std::uint16_t>(value) >> 8);
    bytes[2 * i + 1] = static_cast<char>(value & 0xff);
  }
  return bytes;
}

// The length is given because the text starts with a zero byte, which would otherwise end it at
// once. 12 bytes are the 2 lines of 3 two-byte samples that both headers below describe.
const std::string kBil = std::string("\x00\x01\x00\x02\xff\xfe\x80\x00\x7f\xff\x01\x00", 12);
// ULXMAP and ULYMAP are the centre of the upper-left cell. Half a cell of 30 is 15, so the grid's
// upper-left corner is 500000, 2000060, and two lines down its lower-left corner is 500000,
// 2000000.
const std::string kEsriHeader =
    "NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER M\nNODATA -32768\n"
    "ULXMAP 500015\nULYMAP 2000045\nXDIM 30\nYDIM 30\n";
// The same place as in the ESRI header, but given as the upper-left corner itself: map info ties
// the corner of pixel 1, 1 to 500000, 2000060. Byte order 1 is big-endian, like BYTEORDER M.
const std::string kEnviHeader =
    "ENVI\nsamples = 3\nlines = 2\nbands = 1\ndata type = 2\nbyte order = 1\n"
    "map info = {UTM, 1, 1, 500000, 2000060, 30, 30, 32, North, WGS-84}\n";
const std::string kPrj =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Keeps the reference conversions and the archive conversions in folders of their own, so that a
// grid of one can never pass for a grid of the other and the listing of `packed` shows just what
// an archive run left.
class ArchiveInputs : public ::testing::Test {
 protected:
  TempDir loose;   // the files as they would lie unpacked, converted there
  TempDir packed;  // the archive, converted where it lies
  std::ostringstream out;
  std::ostringstream err;

  // Empties both streams first, so a check after a run sees the output of that run alone. The
  // console is no terminal and never reports an interrupt; the default layout keeps whole tiles
  // quick.
  int Run(const std::vector<std::string>& arguments) {
    out.str("");
    err.str("");
    const Console console{out, err, false, std::chrono::milliseconds(0), [] { return false; }};
    return RunCommandLine(arguments, console, PipelineLayout{});
  }
};

// One row of the table. Each grid must share the part of its name before the first dot with
// exactly one raster among the items, and must end in a four-character extension, since the test
// cuts both by these rules. An item whose name ends in a slash is a folder entry.
struct FormCase {
  const char* name;
  ArchiveForm form;
  const char* archive;
  std::vector<ArchiveItem> items;  // each member's bytes, under its name inside
  std::vector<std::string> grids;  // the outputs, beside the archive
};

class ArchiveForms : public ArchiveInputs, public ::testing::WithParamInterface<FormCase> {};

// Converts the unpacked rasters one by one for reference, then the archive in a single run, and
// compares the grids, the ".prj" files and finally the names in the archive's folder.
TEST_P(ArchiveForms, ConvertWithNoOptionIntoTheLooseFilesGrids) {
  const FormCase& c = GetParam();
  // Unpacked by hand, flat: the grids a user gets today.
  for (const ArchiveItem& item : c.items) {
    if (item.Name.back() == '/') continue;
    // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    const std::string name = item.Name.substr(item.Name.rfind('/') + 1);
    WriteBytes(loose.File(name), item.Bytes);
  }
  std::vector<std::string> rasters;
  for (const std::string& grid : c.grids) {
    for (const ArchiveItem& item : c.items) {
      const std::string name = item.Name.substr(item.Name.rfind('/') + 1);
      // Names are compared up to their first dot: "N38E050.SRTMGL1.hgt" and "N38E050.SRTMGL1.asc"
      // both give "N38E050". Headers, projection files and the NASADEM layers share that part with
      // their raster, so they are left out by extension. A folder entry gives an empty name, which
      // matches no grid.
      if (name.substr(0, name.find('.')) == grid.substr(0, grid.find('.')) &&
          name.find(".hdr") == std::string::npos && name.find(".prj") == std::string::npos &&
          name.find(".num") == std::string::npos && name.find(".swb") == std::string::npos) {
        rasters.push_back(loose.File(name));
      }
    }
  }
  // Checks the table row itself: a grid with no raster, or with two, would make the comparison
  // below meaningless.
  ASSERT_EQ(rasters.size(), c.grids.size());
  for (const std::string& raster : rasters) ASSERT_EQ(Run({raster}), kExitSuccess) << err.str();

  WriteArchive(packed.File(c.archive), c.form, c.items);
  ASSERT_EQ(Run({packed.File(c.archive)}), kExitSuccess) << err.str();
  std::string listing;
  for (const std::string& grid : c.grids) {
    EXPECT_EQ(ReadBytes(packed.File(grid)), ReadBytes(loose.File(grid))) << grid;
    const std::string prj = grid.substr(0, grid.size() - 4) + ".prj";
    // Both runs must agree on whether there is a ".prj". In the ESRI case the loose folder has
    // "dem.prj" from the unpacking, so the archive run has to put one beside its grid as well.
    EXPECT_EQ(Exists(packed.File(prj)), Exists(loose.File(prj))) << prj;
    if (Exists(loose.File(prj))) {
      EXPECT_EQ(ReadBytes(packed.File(prj)), ReadBytes(loose.File(prj)));
    }
    listing += " " + grid + (Exists(loose.File(prj)) ? " " + prj : "");
  }
  // Nothing else beside the archive: no folders of the archive's made.
  std::string expected = c.archive + listing;
  // Split at spaces, which no name in the table contains, and sorted to match the listing: the
  // ESRI case expects "dem.asc dem.prj dem.zip".
  std::vector<std::string> names;
  std::istringstream words(expected);
  for (std::string word; words >> word;) names.push_back(word);
  std::sort(names.begin(), names.end());
  std::string sorted;
  for (const std::string& name : names) sorted += (sorted.empty() ? "" : " ") + name;
  EXPECT_EQ(packed.Listing(), sorted);
}

// Two seeds, so that a grid made from the wrong tile of a sheet differs from its reference.
const std::string kTileA = Tile(1);
const std::string kTileB = Tile(2);
// A layer of one byte per sample, 1442401 bytes in all, each of them 2.
const std::string kLayer(std::size_t{1201} * 1201, '\x02');

// The rows differ in what they put to the test: a member name with several dots, layers that must
// yield no grid, a folder entry with two tiles under it, single-file and tar compression, and
// rasters that need their header from the same archive. The last argument names each test after
// its row, so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Downloads, ArchiveForms,
    ::testing::Values(
        FormCase{"SrtmZip", ArchiveForm::Zip, "N57E011.SRTMGL1.hgt.zip", {{"N57E011.hgt", kTileA}},
                 {"N57E011.asc"}},
        FormCase{"CaspianSrtmZip", ArchiveForm::Zip, "N38E050.SRTMGL1.hgt.zip",
                 {{"N38E050.SRTMGL1.hgt", kTileA}}, {"N38E050.SRTMGL1.asc"}},
        FormCase{"NasademZip", ArchiveForm::Zip, "NASADEM_HGT_n57e011.zip",
                 {{"n57e011.hgt", kTileA}, {"n57e011.num", kLayer}, {"n57e011.swb", kLayer}},
                 {"n57e011.asc"}},
        FormCase{"SheetOfTiles", ArchiveForm::Zip, "L32.zip",
                 {{"L32/", ""}, {"L32/N46E006.hgt", kTileA}, {"L32/N46E007.hgt", kTileB}},
                 {"N46E006.asc", "N46E007.asc"}},
        FormCase{"GzippedTile", ArchiveForm::Gzip, "N45E006.hgt.gz", {{"N45E006.hgt", kTileB}},
                 {"N45E006.asc"}},
        FormCase{"Tar", ArchiveForm::Tar, "N45E006.tar", {{"N45E006/N45E006.hgt", kTileA}},
                 {"N45E006.asc"}},
        FormCase{"TarGz", ArchiveForm::TarGz, "N45E006.tar.gz", {{"N45E006/N45E006.hgt", kTileB}},
                 {"N45E006.asc"}},
        FormCase{"EsriRaster", ArchiveForm::Zip, "dem.zip",
                 {{"dem.bil", kBil}, {"dem.hdr", kEsriHeader}, {"dem.prj", kPrj}}, {"dem.asc"}},
        FormCase{"EnviRaster", ArchiveForm::Zip, "envi.zip",
                 {{"dem.img", kBil}, {"dem.hdr", kEnviHeader}}, {"dem.asc"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The loose tile gives the reference grid; the member is then converted through both spellings of
// its path, and last the layer, which is found only because it is named.
TEST_F(ArchiveInputs, OneMemberIsNamedAsAPathThroughTheArchive) {
  WriteArchive(packed.File("n.zip"), ArchiveForm::Zip,
               {{"n57e011.hgt", kTileA}, {"n57e011.swb", kLayer}});
  WriteBytes(loose.File("n57e011.hgt"), kTileA);
  ASSERT_EQ(Run({loose.File("n57e011.hgt"), "-o", loose.File("tile")}), kExitSuccess) << err.str();
  // GDAL's name for it converts it too, and a layer that is no elevation
  // converts only when named.
  for (const std::string& path : {packed.File("n.zip/n57e011.hgt"), "/vsizip/" + packed.File("n.zip/n57e011.hgt")}) {
    // Both spellings write the same "out.asc", the second over the first, and each result is
    // compared before the next run.
    ASSERT_EQ(Run({path, "-o", packed.File("out")}), kExitSuccess) << err.str();
    EXPECT_EQ(ReadBytes(packed.File("out.asc")), ReadBytes(loose.File("tile.asc")));
  }
  ASSERT_EQ(Run({packed.File("n.zip/n57e011.swb"), "-O", packed.File("layers")}), kExitSuccess)
      << err.str();
  const std::string layer = ReadBytes(packed.File("layers/n57e011.asc"));
  // The layer lies where the tile does, so the header lines must be equal up to the no-data line,
  // where the two may differ.
  EXPECT_EQ(layer.substr(0, layer.find("nodata_value")),
            ReadBytes(loose.File("tile.asc")).substr(0, layer.find("nodata_value")));
  // A line of cells starting with the layer's own value, written as whole numbers though no unit
  // was given.
  EXPECT_NE(layer.find("\r\n2\t2\t2\t"), std::string::npos);
}

// The archive holds one member of each kind: a tile, a layer, an archive inside it and a file of
// no use. Text and JSON are both checked, and the folder at the end, since --info must write
// nothing.
TEST_F(ArchiveInputs, InfoListsTheMembersAndTheCommandsThatConvertThem) {
  WriteArchive(packed.File("L32.zip"), ArchiveForm::Zip,
               {{"L32/N46E006.hgt", kTileA}, {"L32/n46e006.swb", kLayer}, {"L32/inner.zip", "PK\x05\x06"},
                {"L32/readme.txt", "x"}});
  ASSERT_EQ(Run({"--info", packed.File("L32.zip")}), kExitSuccess) << err.str();
  const std::string archive = packed.File("L32.zip");
  // Each text is looked up on its own, so their order in the output is not checked. The first five
  // describe the archive and its members, the last two the tile that a conversion would read.
  for (const std::string& line :
       {"archive: \"" + archive + "\" (zip, 4 members, read as a stream)\n",
        "  \"L32/N46E006.hgt\", 2884802 bytes: SRTM tile; converts alone with: tarnelo-convert " +
            archive + "/L32/N46E006.hgt\n",
        "  \"L32/n46e006.swb\", 1442401 bytes: NASADEM water-body layer (not elevations), converted "
        "only when named; converts alone with: tarnelo-convert " + archive + "/L32/n46e006.swb\n",
        std::string("  \"L32/inner.zip\", 4 bytes: archive inside the archive, not read\n"),
        "converts its DEM with: tarnelo-convert " + archive + "\n",
        "member \"L32/N46E006.hgt\" of archive \"" + archive + "\", read from it as a stream\n",
        "coordinate system: EPSG:4326 (from SRTM tile name and size, member of \"" + archive + "\")\n"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin:\n" << out.str();
  }
  EXPECT_NE(err.str().find("warning: archive \"L32/inner.zip\" inside archive"), std::string::npos);
  ASSERT_EQ(Run({"--info", "--json", archive}), kExitSuccess) << err.str();
  // rfind from position 0 matches only at the start: the object for the archive has to come first,
  // and the one for its tile follows on a line of its own.
  EXPECT_EQ(out.str().rfind("{\"archive\":\"" + archive + "\",\"format\":\"zip\",\"members\":[{\"name\":\"L32/N46E006.hgt\",\"size\":2884802,\"role\":\"DEM\"", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("\n{\"input\":\"" + archive + "/L32/N46E006.hgt\",\"archive\":\"" + archive +
                           "\",\"member\":\"L32/N46E006.hgt\""),
            std::string::npos)
      << out.str();
  EXPECT_EQ(packed.Listing(), "L32.zip");
}

// All archives are made before the first run and no run may add a file, so the cases do not depend
// on their order and one expected listing serves them all.
TEST_F(ArchiveInputs, RefusalsComeBeforeAnythingIsWritten) {
  WriteArchive(packed.File("L32.zip"), ArchiveForm::Zip,
               {{"L32/N46E006.hgt", kTileA}, {"L32/N46E007.hgt", kTileB}});
  WriteArchive(packed.File("twice.zip"), ArchiveForm::Zip,
               {{"a/N46E006.hgt", kTileA}, {"b/N46E006.hgt", kTileB}});
  WriteArchive(packed.File("none.zip"), ArchiveForm::Zip, {{"readme.txt", "x"}});
  // An archive named as a grid would be.
  WriteArchive(packed.File("grid.asc"), ArchiveForm::Zip, {{"N46E006.hgt", kTileA}});
  const std::string archive = packed.File("L32.zip");
  // A request that cannot be carried out as given ends with kExitUsage; an archive that lacks what
  // is asked of it ends with kExitFailure. In "TwoMembersOneName" the folders "a" and "b" are
  // dropped from the output names, which makes both tiles "N46E006.asc".
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } cases[] = {
      {"OneOutputForSeveralDems", {archive, "-o", packed.File("x")}, kExitUsage,
       "--output names one file, and archive \"" + archive + "\" holds 2 DEMs; give --output-dir, "
       "or name one member, e.g. \"" + archive + "/L32/N46E006.hgt\""},
      {"TwoMembersOneName", {packed.File("twice.zip")}, kExitUsage,
       "\"" + packed.File("twice.zip") + "/a/N46E006.hgt\" and \"" + packed.File("twice.zip") +
           "/b/N46E006.hgt\" would both write \"" + packed.File("N46E006.asc") + "\""},
      {"NoDem", {packed.File("none.zip")}, kExitFailure,
       "archive \"" + packed.File("none.zip") + "\" holds no DEM (1 member)"},
      {"NoSuchMember", {archive + "/L32/N47E006.hgt"}, kExitFailure,
       "archive \"" + archive + "\" holds no member \"L32/N47E006.hgt\""},
      {"GridOverTheArchive", {packed.File("grid.asc/N46E006.hgt"), "-o", packed.File("grid.asc")},
       kExitUsage, "\"" + packed.File("grid.asc") + "\" would replace the input file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), c.status) << c.name << ": " << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.name << ": " << err.str();
    // Checked after every case, so a stray grid is reported under the case that wrote it.
    EXPECT_EQ(packed.Listing(), "L32.zip grid.asc none.zip twice.zip") << c.name;
  }
}

}  // namespace
}  // namespace tarnelo::cli
