// What an archive holds, member by member, decided once for both programs:
// the DEMs in it (converted as a tile set would be), the files that describe
// them, NASADEM's layers that are no elevations (converted only when named),
// archives inside it (passed over) and anything else. Each DEM member is then
// described as if it lay loose (DescribeRawFile on its member path).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnelo {

enum class MemberRole {
  Dem,            // converted when the archive is given
  Layer,          // raster data that is no elevation: converted only when named
  SideFile,       // a header, world, projection or frame-size file of a DEM
  NestedArchive,  // an archive inside: passed over
  Folder,
  Other,          // read by nothing here
};

struct ArchiveEntry {
  std::string Path;  // the member's path through the archive ("L32.zip/L32/N46E006.hgt")
  std::string Name;  // its name inside the archive ("L32/N46E006.hgt")
  std::int64_t Size = -1;
  MemberRole Role = MemberRole::Other;
  // What it is, for --info and the desktop program's choice: "SRTM tile",
  // "ESRI or ENVI raster with header file", "header file of L32/dem.bil", ...
  std::string What;
};

struct ArchiveContents {
  std::string Path;    // the archive
  std::string Format;  // "zip", "tar", "gzip", ...
  std::vector<ArchiveEntry> Members;
  // What is passed over beside the DEMs ("warning: archive ... inside ... is
  // not read"), for the user.
  std::vector<std::string> Warnings;

  // The member paths of the DEMs, in the archive's order.
  std::vector<std::string> DemPaths() const;
};

// Whether the loose file `path` is an archive or compressed file (by its
// first bytes), which the programs open as one.
bool IsArchiveFile(const std::string& path);

// What the archive `path` holds. An archive without a DEM member raises
// ConversionError naming it and what it holds instead (a layer that is no
// elevation, which can be named; an archive inside, to unpack first); so does
// one that does not read, whose members lead outside it, or, on a build
// without archives, any archive.
ArchiveContents DescribeArchive(const std::string& path);

// Any input as given, to the paths of the DEMs it holds: an archive gives
// its DEM members (its warnings added to `warnings`), anything else itself
// (GDAL's "/vsizip/" prefix left out). A member the archive lacks raises
// ConversionError naming both.
std::vector<std::string> ExpandArchiveInput(const std::string& input,
                                            std::vector<std::string>& warnings);

}  // namespace tarnelo
