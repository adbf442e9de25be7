// EsriWkt on Windows, whose builds have no PROJ: it says so, rather than
// write a ".prj" of its own making.
#include "projection_file.h"

#include "errors.h"

namespace tarnelo {

std::string EsriWkt(const std::string& crs) {
  throw ConversionError("cannot write the coordinate system \"" + crs +
                        "\": this build has no coordinate system support (it was made without "
                        "the PROJ library)");
}

bool SameCoordinateSystem(const std::string& a, const std::string& b) { return a == b; }

}  // namespace tarnelo
