// The coordinate system of a grid, written beside it as a ".prj" file in
// ESRI WKT, through PROJ.
#pragma once

#include <string>

namespace tarnelo {

// The coordinate system `crs` as ESRI WKT1 on one line with no line break at
// the end, as ESRI software and GDAL write a ".prj" file. `crs` is anything
// PROJ accepts: "EPSG:25830", a PROJ string ("+proj=utm +zone=30 ..."; read
// as the coordinate system it describes), WKT1 or WKT2. A compound system
// keeps its vertical part (VERTCS); a bound one loses its transformation to
// WGS 84, which ESRI WKT cannot hold.
// Throws ConversionError naming `crs` with the reason when PROJ does not know
// it, when it is not a coordinate system (an ellipsoid, a datum, an
// operation), when it is vertical only (a grid's corner and cell size need a
// horizontal one) or when it has no ESRI form (a geocentric one). PROJ prints
// nothing. Safe to call from several threads at once. Builds without PROJ
// (Windows) refuse every `crs` with a ConversionError that says so.
std::string EsriWkt(const std::string& crs);

// Whether PROJ reads `a` and `b` (anything EsriWkt takes) as the same
// coordinate system, the axis order of geographic ones aside; false when
// either is unknown to it. Builds without PROJ compare the texts.
bool SameCoordinateSystem(const std::string& a, const std::string& b);

// The ".prj" file of a grid: its name with ".prj" in place of a final ".asc"
// in any letter case, as GIS software looks for it ("site.ASC" gives
// "site.prj"); ".prj" appended to any other name.
std::string ProjectionFileName(const std::string& gridPath);

}  // namespace tarnelo
