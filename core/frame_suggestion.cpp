/*
 * Returns an empty list whatever the arguments, which are unnamed because none is read.
 */
#include "frame_suggestion.h"

namespace tarnelo {

std::vector<FrameSuggestion> SuggestFrameSizes(const std::string&, std::optional<SampleType>,
                                               ByteOrder, std::uint64_t, std::size_t) {
  return {};
}

}  // namespace tarnelo
