// Writing an ESRI ASCII grid. One pipeline serves both front ends: formatting
// tasks on several threads each fetch and format a part of the samples, while
// the calling thread only writes the finished text in order. The samples come
// from a grid in memory (the desktop program) or straight from the raw file
// (the batch converter, whose memory then stays flat whatever the DEM's size).
#pragma once

#include <cstddef>

#include "conversion_parameters.h"
#include "grid.h"
#include "progress.h"

namespace tarnelo {

// How the work is cut up. The output never depends on it; tests make the
// pieces tiny so that they fall in the middle of lines. Small blocks keep the
// buffers of the blocks in flight within the caches, so the text is still
// there when it is written, and few pages are ever touched (a first touch is
// a page fault).
struct PipelineLayout {
  std::size_t BlockSamples = std::size_t{1} << 17;  // written at a time
  std::size_t PartSamples = std::size_t{1} << 15;   // fetched and formatted by one task
  int Threads = 0;  // formatting threads; 0: one per core, within reason
};

// Writes `grid` (Frame.Lines rows of Frame.Columns samples) to OutputPath,
// with the unit, corner and cell size of `parameters`. The output replaces
// OutputPath only once it is complete; any failure raises ConversionError.
void WriteAsciiGrid(const ConversionParameters& parameters, const IntGrid& grid,
                    const ConversionProgress& progress = {}, const PipelineLayout& layout = {});
// The same for a grid of real samples (their no-data value and NaN as void
// cells, as the raw file's conversion writes them).
void WriteAsciiGrid(const ConversionParameters& parameters, const RealGrid& grid,
                    const ConversionProgress& progress = {}, const PipelineLayout& layout = {});

// Writes the ESRI ASCII grid of the raw file InputPath without holding its
// grid: the same bytes as ReadRawGrid followed by WriteAsciiGrid. The raw
// file is size-checked before the output is created.
void ConvertRawFile(const ConversionParameters& parameters, const ConversionProgress& progress = {},
                    const PipelineLayout& layout = {});

}  // namespace tarnelo
