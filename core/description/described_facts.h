// How a format's reader puts what it found into a raw file's description:
// a header that gives the frame, a placement (square cells, or the user's
// cell size), a header's no-data value, the ".prj" beside the raw file.
#pragma once

#include <optional>
#include <string>

#include "raw_description.h"

namespace tarnelo {

// A header file read once: its path and text. The ENVI reader hands a
// "NAME.hdr" that is no ENVI header to the ESRI reader this way.
struct ReadHeader {
  std::string Path;
  std::string Text;
};

// "header file "PATH", line N: KEY", for messages.
std::string InHeader(const std::string& path, int line, const char* key);

// A header file that describes the raw file: what it is, its frame, that it
// was read, and the keys that tell the samples' layout.
void TakeHeader(RawDescription& d, const char* kind, const std::string& headerPath, FrameSize frame,
                const char* layoutKeys);

// The no-data value a header gives, as a sample of `type` holds it: ENVI
// writes a 32-bit float's extreme as -3.4028234664e+038, a hair beyond it,
// which the float rounds back to. Refused, naming `where`, when no sample
// can equal it.
double HeaderNoData(SampleType type, double value, const std::string& where);

// Takes the placement `what` gives (by `keys`) from the file at `path`:
// square cells as they are; others only under the user's cell size, which
// a warning tells of once the run is settled, else refused.
void TakePlacement(RawDescription& d, const RawFileRequest& given,
                   const Fact<GridPlacement>& placement, const std::string& path,
                   const std::string& what, const std::string& keys);

// The ".prj" beside the raw file, when there is one that is not the raw
// file itself, read and counted among the inputs; `path` is where it was
// looked for.
std::optional<std::string> ReadProjectionBeside(RawDescription& d, std::string& path);
// The same taken as the raw file's coordinate system.
void TakeProjectionBeside(RawDescription& d);

}  // namespace tarnelo
