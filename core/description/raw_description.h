// What a raw file is, resolved once for both front ends: its frame, sample
// type, byte order, header bytes and no-data sample, and where known its
// place on the earth, coordinate system and unit, each with where it came
// from. The user's word (an option, a dialog) counts first; then what the
// file tells of itself (an SRTM tile's name and size), then what lies beside
// it (its frame-size file) and its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion_parameters.h"
#include "frame_size_file.h"
#include "raw_samples.h"

namespace tarnelo {

// Where a fact about a raw file came from.
enum class FactSource {
  Default,        // nothing said otherwise
  Option,         // the command line
  Dialog,         // the desktop program's dialogs (the Open filter among them)
  FrameSizeFile,  // the ".txt" beside the raw file
  FileName,       // an ending of the file's name
  SrtmTile,       // an SRTM tile's name and size
  HeaderFile,     // an ESRI or ENVI ".hdr" beside the raw file
  ProjectionFile, // a ".prj" beside the raw file
  WorldFile,      // a world file beside the raw file
};

// "default", "option", "dialog", "frame-size file", "file name",
// "SRTM tile name and size", "header file", "projection file", "world file".
const char* FactSourceName(FactSource source);

template <typename T>
struct Fact {
  T Value{};
  FactSource Source = FactSource::Default;
  // Where the source is silent and readers differ: read as GDAL reads it.
  bool Assumed = false;
};

// What the user said of a raw file; whatever is left unset is looked for
// beside the file.
struct RawFileRequest {
  FactSource Speaker = FactSource::Option;  // who said it: Option or Dialog
  std::optional<FrameSize> Frame;
  // False: a first look that reads nothing beside the file (the frame stays
  // unknown unless given).
  bool FrameFromFile = true;
  std::optional<SampleType> Type;
  // The desktop program takes the type from its Open filter, never from the
  // name; the command line lets the name tell it.
  bool TypeFromName = true;
  std::optional<ByteOrder> Order;
  std::optional<std::uint64_t> Skip;
  std::optional<double> NoData;  // the sample value that means no data
  std::optional<std::int32_t> Band;  // of several, from 0
  // The cell size the user gives: it wins over cells a file gives that are
  // not square, with a warning of how far the far edge moves.
  std::optional<double> CellSize;
  // Whether what a file tells of itself (a tile's name and size) counts.
  // The desktop program reads every file as a bare raw file so far.
  bool SelfDescription = true;
};

struct RawDescription {
  std::string Path;
  std::string Kind;  // what described it ("SRTM tile"); empty for a bare raw file
  // Whether that description gives the frame (a tile, a header file): such a
  // file needs no frame-size file.
  bool FrameDescribed = false;
  std::string FrameSizePath;  // FrameSizeFileName(Path)
  std::string HeaderPath;     // the header file read, if any
  // Its keys that tell the samples' layout ("samples, lines, bands, ..."),
  // named when the raw file is too short for them.
  std::string HeaderLayoutKeys;
  // Every file read beside the raw file (header, world file, ".prj",
  // frame-size file): inputs, which no output may replace.
  std::vector<std::string> ReadPaths;
  // The file that placed the grid (header or world file), for messages.
  std::string PlacementPath;
  // What it says of cells that are not square ("world file "w.wld" gives
  // cells of 1 by 2 (lines 1 and 4)"): only the user's cell size makes them
  // so.
  std::string PlacementCells;
  std::optional<Fact<FrameSize>> Frame;   // none: ask, or give up
  std::optional<Fact<SampleType>> Type;   // none: ask, or give up
  Fact<ByteOrder> Order{kDefaultByteOrder};
  Fact<std::uint64_t> Skip{0};
  std::optional<Fact<double>> NoData;
  // How many bands the file holds and how they lie; Index is the one read.
  Fact<BandChoice> Bands;
  bool BandPicked = false;  // by the user's word
  // Where the grid lies, as its source names it: needs no frame.
  std::optional<Fact<GridPlacement>> Placement;
  // Its name ("EPSG:4326", or the text of a ".prj" beside the file), and
  // the ESRI WKT written beside the grid: a ".prj" beside is copied as it
  // is. Empty for a system named by its EPSG code alone: its WKT is made
  // where coordinate systems are known.
  std::optional<Fact<std::string>> CoordinateSystem;
  std::string ProjectionText;
  // A ".prj" beside the raw file when the header names the system too: the
  // two are weighed where coordinate systems are known (ProjectionToWrite).
  std::string ProjectionBesidePath;
  std::string ProjectionBesideText;
  // Why a system the file names cannot be written (a datum PROJ does not
  // know, units no ".prj" states); the grid goes without a ".prj".
  std::string CoordinateSystemUnknown;
  std::optional<Fact<LengthUnit>> Unit;               // of the samples

  // Several bands, and the user has not said which to read.
  bool BandUnpicked() const { return Bands.Value.Count > 1 && !BandPicked; }
  // The format to read the samples in; of the default type until Type is
  // known.
  RawFormat Raw() const {
    RawFormat format(Type ? Type->Value : RawFormat().Type, Order.Value, Skip.Value);
    format.Bands = Bands.Value;
    return format;
  }
};

// Resolves the description of the raw file `path` from `given` and what lies
// beside it, side files found in any letter case. A frame-size file counts
// as absent as `absence` says (the desktop program asks for the frame when
// one cannot be opened; the command line names the reason unless it is
// missing); one that is there but does not begin with two counts is an
// error, unless a header or tile gives the frame, which makes it
// irrelevant. So is a file whose name makes it an SRTM tile but whose size
// or degrees fit no tile, a side file that cannot be read, cells that are
// not square (within 1e-9 of a cell) unless the user gives the cell size,
// and a band the file lacks. Streams (standard input, "/dev/fd/N") have
// nothing beside them.
RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence);

// Completes a description made without its frame-size file (a first look,
// `FrameFromFile` false) with `given`, which may now read it, without
// reading anything else beside the raw file again: the frame-size file and
// the user's word; a placement beyond the range of numbers over the frame
// is refused, naming the file that gives it.
void CompleteDescription(RawDescription& d, const RawFileRequest& given,
                         FrameSizeFileAbsence absence);

}  // namespace tarnelo
