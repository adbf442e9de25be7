/*
 * Decides from a file's first bytes whether it is some known format instead of raw samples, and
 * words the refusal that tells the user what to give in its place. ForeignFileProblem reads the
 * bytes and hands them to ForeignKindOf, which tries the binary signatures first and the text
 * forms after them. The text forms work on trimmed, non-blank lines, with the keyed ones (ASCII
 * grid, ESRI header) tried last. For a side file such as a header, the message also looks on disk
 * for the raster it belongs to. An empty result means that the file may hold raw samples.
 */
#include "file_signature.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "archive_reader.h"
#include "errors.h"
#include "file_lookup.h"
#include "input_file.h"
#include "member_path.h"
#include "header_text.h"
#include "neighbour_files.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "utf8_path.h"

namespace tarnelo {

namespace {

// A text shorter than the prefix compares unequal, since substr stops at the text's end.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Text throughout: printable ASCII, blanks and line ends, and the bytes of
// UTF-8 beyond ASCII; never a NUL nor another control byte, which raw
// samples hold but text does not.
bool IsText(std::string_view bytes) {
  for (const char c : bytes) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
    // byte; the cast keeps such bytes as text.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
    if (b == 0x7f) return false;
  }
  // An empty file counts as no text, so it is not recognised as anything.
  return !bytes.empty();
}

// The text's lines, trimmed, blank ones left out; the last, cut short by the
// end of the bytes looked at, too unless the file ends there.
std::vector<std::string_view> Lines(std::string_view text, bool whole) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // CR and LF each end a line, so CR LF yields an extra empty line between them, which the test
    // for empty lines drops.
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      // A cut line could mislead: "ncols 1200" cut to "nco" would look like an unknown key and
      // spoil the match.
      if (!whole) break;
      end = text.size();
    }
    const std::string_view line = Trimmed(text.substr(at, end - at));
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The word in lower case, ended by a blank or "=", so that "NCOLS=4" and "ncols 4" both give
// "ncols".
std::string FirstWord(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '=') ++end;
  return LowerCase(line.substr(0, end));
}

bool IsNumber(std::string_view word) { return ParseWholeReal(word).has_value(); }

// The line's words after its first: "ncols 4" has one, a number.
bool KeyWithNumber(std::string_view line) {
  // Unlike FirstWord this stops at blanks only, so in "ncols = 4" the rest is "= 4", which is no
  // number.
  std::size_t start = 0;
  while (start < line.size() && !IsBlank(line[start])) ++start;
  return IsNumber(Trimmed(line.substr(start)));
}

// The keys an ASCII grid may have. Those of them in the ESRI header's list too do not tell the two
// forms apart; "dx" and "dy" stand only here.
constexpr std::string_view kGridKeys[] = {"ncols",     "nrows",     "xllcorner",   "yllcorner",
                                          "xllcenter", "yllcenter", "cellsize",    "nodata_value",
                                          "dx",        "dy"};
// A key of this list that is missing from kGridKeys, such as "nbits", marks the text as a header
// and rules out a grid.
constexpr std::string_view kEsriHeaderKeys[] = {
    "nrows",     "ncols",        "nbands",   "nbits",         "pixeltype", "byteorder",
    "layout",    "interleaving", "skipbytes", "ulxmap",       "ulymap",    "xdim",
    "ydim",      "bandrowbytes", "totalrowbytes", "bandgapbytes", "nodata", "xllcorner",
    "yllcorner", "xllcenter",    "yllcenter", "cellsize",     "nodata_value"};

template <std::size_t N>
bool OneOf(const std::string& word, const std::string_view (&words)[N]) {
  for (const std::string_view w : words) {
    if (word == w) return true;
  }
  return false;
}

// An ESRI ASCII grid: its header keys, each with a number, ncols and nrows
// among them, then lines of numbers. An ESRI header: keys of its own, with
// no cells after them.
std::optional<ForeignKind> KeyedText(const std::vector<std::string_view>& lines) {
  // Counts the run of key lines at the top. For "ncols 4", "nrows 3", "cellsize 10", "1 2 3 4" it
  // stops at 3, and the line there begins with a number: a grid. Without the last line the run
  // covers all the text: a header.
  std::size_t keys = 0;
  bool columns = false;
  bool rows = false;
  bool headerOnly = false;
  while (keys < lines.size()) {
    const std::string key = FirstWord(lines[keys]);
    // The first line with an unknown word ends the run. Unless it begins the cells of a grid, the
    // text is then taken for neither form.
    if (!OneOf(key, kEsriHeaderKeys) && !OneOf(key, kGridKeys)) break;
    columns = columns || key == "ncols";
    rows = rows || key == "nrows";
    headerOnly = headerOnly || !OneOf(key, kGridKeys);
    ++keys;
  }
  // Both sizes are required, so that a text which merely begins with one of these words is not
  // claimed.
  if (!columns || !rows) return std::nullopt;
  const bool cellsFollow = keys < lines.size() && IsNumber(FirstWord(lines[keys]));
  if (cellsFollow && !headerOnly) {
    for (std::size_t i = 0; i < keys; ++i) {
      if (!KeyWithNumber(lines[i])) return std::nullopt;
    }
    return ForeignKind::AsciiGrid;
  }
  // Reached by text of grid keys alone as well: with no cells after them, they can only describe a
  // raster elsewhere.
  if (keys == lines.size()) return ForeignKind::EsriHeader;
  return std::nullopt;
}

// A ".prj": well-known text, or the old keyword form.
bool IsProjectionText(std::string_view text) {
  // Sixteen bytes are enough for the longest opening compared below, "compoundcrs[" with 12, and
  // spare lowering the whole text.
  const std::string start = LowerCase(Trimmed(text).substr(0, 16));
  for (const std::string_view opening :
       {"projcs[", "geogcs[", "geoccs[", "compd_cs[", "vert_cs[", "local_cs[", "projcrs[",
        "geogcrs[", "geodcrs[", "compoundcrs[", "projection "}) {
    if (StartsWith(start, opening)) return true;
  }
  return false;
}

// Each phrase carries its article because ForeignFileProblem puts it straight after "is".
const char* KindName(ForeignKind kind) {
  switch (kind) {
    case ForeignKind::Zip: return "a zip archive";
    case ForeignKind::Gzip: return "a gzip-compressed file";
    case ForeignKind::Tar: return "a tar archive";
    case ForeignKind::OtherArchive: return "an archive or compressed file";
    case ForeignKind::Tiff: return "a TIFF image (a GeoTIFF, if it holds a DEM)";
    case ForeignKind::Png: return "a PNG image";
    case ForeignKind::Jpeg: return "a JPEG image";
    case ForeignKind::AsciiGrid: return "an ESRI ASCII grid already";
    case ForeignKind::EsriHeader: return "an ESRI header file";
    case ForeignKind::EnviHeader: return "an ENVI header file";
    case ForeignKind::ProjectionFile: return "a coordinate system file (.prj)";
    case ForeignKind::WorldFile: return "a world file";
  }
  return "";
}

// Whether the name's ending says the same as the first bytes ("dem.tif", a
// TIFF), which no raster of raw samples has.
bool NamedAsItIs(const std::string& path, ForeignKind kind) {
  // The endings match in any letter case; "dem.tar.gz" counts as gzip by its last part.
  const auto ends = [&path](std::initializer_list<const char*> endings) {
    for (const char* ending : endings) {
      if (EndsWithAnyCase(path, ending)) return true;
    }
    return false;
  };
  switch (kind) {
    case ForeignKind::Zip: return ends({".zip"});
    case ForeignKind::Gzip: return ends({".gz", ".tgz"});
    case ForeignKind::Tar: return ends({".tar"});
    case ForeignKind::Tiff: return ends({".tif", ".tiff"});
    case ForeignKind::Png: return ends({".png"});
    case ForeignKind::Jpeg: return ends({".jpg", ".jpeg"});
    // The text kinds are never asked about here, as the caller tests for them first. An archive of
    // another kind has no ending listed, so a described file with such first bytes is left to be
    // read as samples.
    default: return false;
  }
}

// The raster a header or other side file lies beside: NAME.EXT for
// "NAME.EXT.hdr", else NAME with a raster's ending; empty when none is there.
std::string RasterBeside(const std::string& path) {
  // A file must not be named as its own raster: for a path without extension, the "" ending below
  // leads back to the path itself.
  const auto exists = [&](const std::string& name) {
    return name != path && LookUpFile(name).Kind == FileKind::Regular;
  };
  const std::string stem = ChangeFileExt(path, "");
  const std::size_t slash = stem.find_last_of("/\\");
  // For "dem.bil.hdr" the stem "dem.bil" still has a period and is tried as the raster itself. The
  // search starts after the last folder separator, so a period in a folder's name does not count.
  if (stem.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos &&
      exists(FindSideFile(stem))) {
    return FindSideFile(stem);
  }
  // The first ending found wins, so "dem.bil" is named before "dem.dem" when both are there.
  for (const char* ending : {".bil", ".bip", ".bsq", ".flt", ".img", ".dat", ".bin", ".raw",
                             ".dem", ".hgt", ""}) {
    const std::string found = FindSideFile(stem + ending);
    if (exists(found)) return found;
  }
  return std::string();
}

}  // namespace

// The order of the tests matters: the binary signatures need no text, and each text form after
// them relies on IsText having passed.
std::optional<ForeignKind> ForeignKindOf(std::string_view start, bool whole) {
  if (const auto archive = ArchiveFormatOf(start)) {
    return *archive == "zip"    ? ForeignKind::Zip
           : *archive == "gzip" ? ForeignKind::Gzip
           : *archive == "tar"  ? ForeignKind::Tar
                                : ForeignKind::OtherArchive;
  }
  // The lengths are given because the literals hold a NUL: without them "MM\0*" would shrink to
  // "MM", and any samples beginning with those two letters would be taken for a TIFF.
  if (StartsWith(start, std::string_view("II*\0", 4)) ||
      StartsWith(start, std::string_view("MM\0*", 4)) ||
      StartsWith(start, std::string_view("II+\0", 4)) ||
      StartsWith(start, std::string_view("MM\0+", 4))) {
    return ForeignKind::Tiff;
  }
  if (StartsWith(start, "\x89PNG\r\n\x1a\n")) return ForeignKind::Png;
  // JFIF, Exif and the bare forms JPEG's writers use.
  if (start.size() >= 4 && StartsWith(start, "\xff\xd8\xff")) {
    // The three bytes before are thin evidence against raw samples, so the fourth must be one of
    // these markers too.
    const auto marker = static_cast<unsigned char>(start[3]);
    if (marker == 0xe0 || marker == 0xe1 || marker == 0xdb || marker == 0xee) {
      return ForeignKind::Jpeg;
    }
  }
  // A mark left in place would stay attached to the first line, and "ENVI" or a first key would no
  // longer match.
  const std::string_view text = WithoutByteOrderMark(start);
  if (!IsText(text)) return std::nullopt;
  const std::vector<std::string_view> lines = Lines(text, whole);
  if (lines.empty()) return std::nullopt;
  if (LowerCase(lines[0]) == "envi") return ForeignKind::EnviHeader;
  if (IsProjectionText(text)) return ForeignKind::ProjectionFile;
  // Only a whole file can be a world file: in a longer one, six lines of numbers may be the start
  // of many more. Blank lines are not counted.
  if (whole && lines.size() == 6) {
    bool numbers = true;
    for (const std::string_view line : lines) numbers = numbers && IsNumber(line);
    if (numbers) return ForeignKind::WorldFile;
  }
  return KeyedText(lines);
}

std::optional<std::string> ForeignFileProblem(const std::string& path, bool described) {
  if (LookUpFile(path).Kind != FileKind::Regular) return std::nullopt;
  // One byte more than is examined, to tell a file that ends at the limit from a longer one: 4096
  // bytes read means whole, 4097 means there is more, and the extra byte is dropped again.
  std::string start(kSignatureBytes + 1, '\0');
  try {
    InputFile file(path, "raw file", false);
    if (!file.IsOpen()) return std::nullopt;
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it is repeated until the buffer is full or
    // nothing more comes.
    while (got < start.size()) {
      const std::size_t n = file.Read(start.data() + got, start.size() - got);
      if (n == 0) break;
      got += n;
    }
    start.resize(got);
  } catch (const ConversionError&) {
    return std::nullopt;  // its reader names why
  }
  const bool whole = start.size() <= kSignatureBytes;
  if (!whole) start.pop_back();
  const auto kind = ForeignKindOf(start, whole);
  if (!kind) return std::nullopt;
  const bool text = *kind == ForeignKind::AsciiGrid || *kind == ForeignKind::EsriHeader ||
                    *kind == ForeignKind::EnviHeader || *kind == ForeignKind::ProjectionFile ||
                    *kind == ForeignKind::WorldFile;
  // With a header's word that these are samples, a binary signature may be chance: "dem.bil"
  // beginning like a TIFF is let through, "dem.tif" is not.
  if (described && !text && !NamedAsItIs(path, *kind)) return std::nullopt;
  const std::string what = DescribeFile(path) + " is " + KindName(*kind) + ", not raw samples";
  const bool archive = *kind == ForeignKind::Zip || *kind == ForeignKind::Gzip ||
                       *kind == ForeignKind::Tar || *kind == ForeignKind::OtherArchive;
  // Must come before the switch, whose advice to unpack this file would not fit one that lies
  // inside an archive.
  if (archive && SplitMemberPath(path)) {
    return what + ": archives inside archives are not read; unpack the outer one and give this one";
  }
  switch (*kind) {
    case ForeignKind::Zip:
    case ForeignKind::Tar:
    case ForeignKind::OtherArchive:
      return what + ": unpack it and give the DEM inside";
    case ForeignKind::Gzip:
      return what + ": unpack it (gunzip) and give the file inside";
    case ForeignKind::Tiff:
    case ForeignKind::Png:
    case ForeignKind::Jpeg:
      return what + ": GIS software converts an image of heights (gdal_translate -of AAIGrid)";
    case ForeignKind::AsciiGrid:
      return what + ": GIS software reads it as it is";
    case ForeignKind::EsriHeader:
    case ForeignKind::EnviHeader:
    case ForeignKind::ProjectionFile:
    case ForeignKind::WorldFile: {
      const std::string raster = RasterBeside(path);
      const bool world = *kind == ForeignKind::WorldFile;
      const bool projection = *kind == ForeignKind::ProjectionFile;
      // No raster was found, so the message can only say how its name should look; otherwise it
      // names the file, as in "dem.hdr" is the header file of "dem.bil".
      if (raster.empty()) {
        return what + ": give the raster it " +
               (world ? "places" : projection ? "lies beside" : "describes") + " (named like it)";
      }
      return DescribeFile(path) + " is the " +
             (world ? "world file" : projection ? "coordinate system file" : "header file") +
             " of " + DescribeFile(raster) + ": give " + DescribeFile(raster);
    }
  }
  // Every kind returns inside the switch; this only gives the function an end.
  return std::nullopt;
}

}  // namespace tarnelo
