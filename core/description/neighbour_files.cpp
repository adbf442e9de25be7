/*
 * Builds the names of a raster's side files from the raster's own name and finds them on disk or
 * in an archive despite differences in letter case. The name builders only edit strings, except
 * that the frame-size name is also resolved. FindSideFile is the step that looks for a file.
 */
#include "neighbour_files.h"

#include "file_lookup.h"
#include "member_path.h"
#include "number_text.h"

namespace tarnelo {

std::string ChangeFileExt(const std::string& name, const std::string& extension) {
  // Whichever separator comes last decides: in "v1.2/dem" it is the slash, so the extension is
  // appended. "dem.v2.bil" loses only ".bil", and an empty extension just strips.
  const std::size_t last = name.find_last_of(".\\:/");
  if (last != std::string::npos && name[last] == '.') return name.substr(0, last) + extension;
  return name + extension;
}

std::string FrameSizeFileName(const std::string& rawName) {
  return ResolvedPath(ChangeFileExt(rawName, ".txt"));
}

std::string EsriHeaderName(const std::string& rasterPath) { return ChangeFileExt(rasterPath, ".hdr"); }

std::vector<std::string> EnviHeaderNames(const std::string& rasterPath) {
  return {rasterPath + ".hdr", ChangeFileExt(rasterPath, ".hdr")};
}

std::string ProjectionBesideName(const std::string& rasterPath) {
  return ChangeFileExt(rasterPath, ".prj");
}

std::vector<std::string> WorldFileNames(const std::string& rasterPath) {
  std::vector<std::string> names;
  const std::size_t slash = rasterPath.find_last_of("/\\");
  const std::size_t dot = rasterPath.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string extension = rasterPath.substr(dot + 1);
    // A one-letter extension has no separate first and last letter, so "dem.b" gets only "dem.bw"
    // here. A two-letter one gives the same name twice.
    if (extension.size() >= 2) {
      names.push_back(rasterPath.substr(0, dot + 1) + extension.front() + extension.back() + "w");
    }
    if (!extension.empty()) names.push_back(rasterPath + "w");
  }
  names.push_back(ChangeFileExt(rasterPath, ".wld"));
  // A raster named NAME.wld has no world file of its own name.
  std::erase(names, rasterPath);
  return names;
}

std::string FindSideFile(const std::string& given) {
  const std::string name = ResolvedPath(given);
  const auto Exists = [](const std::string& variant) { return AnythingAt(variant); };
  if (Exists(name)) return name;
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  // A name without extension gets an empty one at its end; the extension variants then equal the
  // name and are skipped.
  if (dot == std::string::npos || dot < start) dot = name.size();
  // Changes letters from `from` on, so the folders keep their case.
  const auto cased = [&name](std::size_t from, bool upper) {
    std::string variant = name;
    for (std::size_t i = from; i < variant.size(); ++i) {
      const char c = variant[i];
      if (upper && c >= 'a' && c <= 'z') variant[i] = static_cast<char>(c - 'a' + 'A');
      if (!upper) variant[i] = AsciiLower(c);
    }
    return variant;
  };
  // For "Dem.hdr" this tries "DEM.HDR", "dem.hdr", then "Dem.HDR".
  for (const std::string& variant :
       {cased(start, true), cased(start, false), cased(dot, true), cased(dot, false)}) {
    if (variant != name && Exists(variant)) return variant;
  }
  // The result may not exist; a caller that needs the file must check, as RasterBeside does.
  return name;
}

}  // namespace tarnelo
