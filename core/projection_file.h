// The coordinate system of a grid, written beside it as a ".prj" file in
// ESRI WKT, through PROJ.
#pragma once

#include <string>

namespace tarnelo {

// The coordinate system `crs` (anything PROJ accepts: "EPSG:25830", a PROJ
// string, WKT) as ESRI WKT; a ConversionError naming `crs` and PROJ's reason
// when PROJ does not know it.
std::string EsriWkt(const std::string& crs);

// The ".prj" file of a grid: its name with ".prj" in place of ".asc" (or
// appended when it does not end in ".asc").
std::string ProjectionFileName(const std::string& gridPath);

}  // namespace tarnelo
