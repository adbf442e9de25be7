/*
 * Answers a coordinate system text with a ConversionError quoting it, and forms projection file
 * names from the grid's path.
 */
#include "projection_file.h"

#include "errors.h"

namespace tarnelo {

std::string EsriWkt(const std::string& crs) {
  throw ConversionError("unknown coordinate system \"" + crs + "\"");
}

std::string ProjectionFileName(const std::string& gridPath) { return gridPath + ".prj"; }

}  // namespace tarnelo
