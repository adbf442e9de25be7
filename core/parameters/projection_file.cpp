// What every system shares about ".prj" files: their names. Making their
// text is the system's own (projection_file_posix.cpp, projection_file_windows.cpp).
#include "projection_file.h"

#include <string_view>

#include "conversion_parameters.h"

namespace tarnelo {

std::string ProjectionFileName(const std::string& gridPath) {
  // GIS software looks for the ".prj" by the grid's name without its
  // extension, whatever its case: "site.ASC" needs "site.prj" (GDAL also
  // tries ".PRJ"). ".asc" holds no folder separator, so a match is always in
  // the file's own name, never a folder's.
  static constexpr std::string_view kGridExtension = ".asc";
  if (!EndsWithAnyCase(gridPath, kGridExtension)) return gridPath + ".prj";
  return gridPath.substr(0, gridPath.size() - kGridExtension.size()) + ".prj";
}

}  // namespace tarnelo
