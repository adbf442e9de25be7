// The conversion for DEMs of any size: the raw file is read, formatted and
// written a block of samples at a time, so memory stays flat however large
// the grid is, and the formatting is shared among the cores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "conversion_parameters.h"
#include "errors.h"
#include "grid.h"

namespace tarnelo {

// Told after every block how much of the work is done: samples, or lines for
// a frame of 0 columns. Returning false stops the work.
using ConversionProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The progress callback stopped the work; nothing was written.
class ConversionCancelled : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

// How the work is cut up. The output never depends on it; tests make the
// pieces tiny so that they fall in the middle of lines. Small blocks keep
// the buffers of the blocks in flight within the caches, so the text is
// still there when it is written, and few pages are ever touched (a first
// touch is a page fault); two parts a block let the caller format one while
// a helper does the other.
struct StreamingLayout {
  std::size_t BlockSamples = std::size_t{1} << 16;  // read and written at a time
  std::size_t PartSamples = std::size_t{1} << 15;   // formatted by one thread at a time
  int Helpers = -1;  // formatting threads beside the caller's; -1: one per further core
};

// Writes the ESRI ASCII grid of the raw file: the same bytes as loading the
// grid and writing it with ConversionState::WriteAsciiGrid. The raw file is
// size-checked before the output is created, and the output replaces
// OutputPath only once it is complete; any failure raises ConversionError.
void ConvertRawFile(const ConversionParameters& parameters, const ConversionProgress& progress = {},
                    const StreamingLayout& layout = {});

// Smallest and largest sample of the raw file, read through once; nothing
// when the frame holds no sample. A short file is refused as by the
// conversion.
std::optional<ValueRange> ScanRawFile(const ConversionParameters& parameters,
                                      const ConversionProgress& progress = {});

}  // namespace tarnelo
