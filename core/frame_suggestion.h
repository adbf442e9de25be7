// Likely frame sizes of a raw file whose frame-size file is lost, found from
// the data itself: terrain changes little from one sample to the one below
// it, so the right column count makes each line match the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame_size_file.h"
#include "raw_samples.h"

namespace tarnelo {

struct FrameSuggestion {
  FrameSize Frame;
  SampleType Type;
  double Score;  // lower is likelier
};

// The `count` likeliest frames, likeliest first, for the given sample type or
// for every plausible one; none when nothing fits.
std::vector<FrameSuggestion> SuggestFrameSizes(const std::string& path,
                                               std::optional<SampleType> type, ByteOrder order,
                                               std::uint64_t skip, std::size_t count = 3);

}  // namespace tarnelo
