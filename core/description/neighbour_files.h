// The names of the files that lie beside a raster and describe it: its
// frame-size file, header files, world files and coordinate system file,
// all built here, and found in either letter case.
#pragma once

#include <string>
#include <vector>

namespace tarnelo {

// `name` with its extension replaced by `extension` (which includes the
// period): the extension starts at the last period that follows every folder
// separator ('/', '\\') and drive colon; without one, `extension` is appended.
std::string ChangeFileExt(const std::string& name, const std::string& extension);

// The frame-size file of a raw file: its name with the extension ".txt"
// (beside a compressed single file, on disk: member_path.h).
std::string FrameSizeFileName(const std::string& rawName);

// An ESRI header: NAME.hdr for NAME.EXT.
std::string EsriHeaderName(const std::string& rasterPath);

// An ENVI header, in the order they are tried: NAME.EXT.hdr, then NAME.hdr.
std::vector<std::string> EnviHeaderNames(const std::string& rasterPath);

// The coordinate system file beside a raster: NAME.prj for NAME.EXT.
std::string ProjectionBesideName(const std::string& rasterPath);

// The names a world file of `rasterPath` may have, in the order GDAL tries
// them: the extension's first and last letters with "w" (".bil" gives
// ".blw"), then the extension with "w" (".bilw"), then NAME.wld.
std::vector<std::string> WorldFileNames(const std::string& rasterPath);

// The name under which a file beside a raster is found: `name` itself, else
// the same name all in upper or all in lower case, else with only its
// extension so (as GIS software finds "DEM.HDR" for "DEM.BIL", "dem.BLW" for
// "dem.bil"); `name` when none of them is there. Inside an archive the
// archive's members are looked at; beside a compressed single file, the
// files beside it on disk.
std::string FindSideFile(const std::string& name);

}  // namespace tarnelo
