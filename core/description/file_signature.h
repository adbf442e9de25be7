// What a file's first bytes show it to be when it holds no raw samples: an
// archive or compressed file, an image, an ESRI ASCII grid already, or one
// of the side files that describe a raster (a header, a ".prj", a world
// file) given in place of the raster. Raw samples have no signature, so
// only the signatures of these formats are looked for, and the text ones
// only in files that are text throughout their first bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

enum class ForeignKind {
  Zip,
  Gzip,
  Tar,
  OtherArchive,  // bzip2, xz, 7z, zstd
  Tiff,
  Png,
  Jpeg,
  AsciiGrid,
  EsriHeader,
  EnviHeader,
  ProjectionFile,
  WorldFile,
};

// What `start`, a file's first bytes (up to kSignatureBytes, or all of a
// shorter file), shows the file to be; nothing when it may hold raw samples.
std::optional<ForeignKind> ForeignKindOf(std::string_view start, bool whole);
inline constexpr std::size_t kSignatureBytes = 4096;

// Why the regular file `path` cannot be read as raw samples: what it is and
// what to give instead ("dem.hdr" is the header of "dem.bil": give
// "dem.bil"), naming it; nothing when it may hold raw samples or cannot be
// read (its reader names why). A file a header describes as raw samples is
// taken for something else only when it is text throughout (a ".prj" beside
// the header) or its name's ending says the same ("dem.tif"): binary
// samples may begin with any bytes.
std::optional<std::string> ForeignFileProblem(const std::string& path, bool described = false);

}  // namespace tarnelo
