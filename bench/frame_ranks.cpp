// Where the reading a raw file was written in ranks among the likely frames
// found from its data (what tarnelo-convert --info proposes), with the time
// the search took: the type guessed, then given.
//
//   frame_ranks DEM.raw LINES COLUMNS TYPE ORDER [SKIP]
//
// Prints, for each search, the rank and score of the true reading (or "not
// listed"), those of the first reading of the same bytes in the same order
// that is wider or of the other signedness, and the first three suggestions
// with their scores.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frame_suggestion.h"

namespace {

using tarnelo::FrameSuggestion;

// " name rank R (score S)" of the first suggestion that `fits`, or " name
// not listed".
template <typename Fits>
void PrintRank(const char* name, const std::vector<FrameSuggestion>& suggestions, Fits fits) {
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    if (fits(suggestions[i])) {
      std::printf(" %s rank %zu (%.4f)", name, i + 1, suggestions[i].Score);
      return;
    }
  }
  std::printf(" %s not listed", name);
}

void Report(const char* search, const std::vector<FrameSuggestion>& suggestions,
            tarnelo::FrameSize frame, tarnelo::SampleType type, tarnelo::ByteOrder order,
            double seconds) {
  std::printf("%s (%.2f s):", search, seconds);
  PrintRank("true", suggestions, [&](const FrameSuggestion& s) {
    return s.Frame.Lines == frame.Lines && s.Frame.Columns == frame.Columns && s.Type == type &&
           s.Order == order;
  });
  PrintRank("wider", suggestions, [&](const FrameSuggestion& s) {
    return s.Order == order && tarnelo::BytesPerSample(s.Type) > tarnelo::BytesPerSample(type);
  });
  PrintRank("other sign", suggestions, [&](const FrameSuggestion& s) {
    return s.Order == order && !tarnelo::IsFloat(s.Type) &&
           tarnelo::BytesPerSample(s.Type) == tarnelo::BytesPerSample(type) &&
           tarnelo::IsSigned(s.Type) != tarnelo::IsSigned(type);
  });
  std::printf("; first:");
  for (std::size_t i = 0; i < suggestions.size() && i < 3; ++i) {
    const FrameSuggestion& s = suggestions[i];
    std::printf("%s %d x %d %s %s %.4f", i > 0 ? "," : "", s.Frame.Lines, s.Frame.Columns,
                tarnelo::SampleTypeName(s.Type), tarnelo::ByteOrderName(s.Order), s.Score);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const auto type = argc >= 6 ? tarnelo::SampleTypeFromName(argv[4]) : std::nullopt;
  const auto order = argc >= 6 ? tarnelo::ByteOrderFromName(argv[5]) : std::nullopt;
  if ((argc != 6 && argc != 7) || !type || !order) {
    std::fprintf(stderr, "usage: frame_ranks DEM.raw LINES COLUMNS TYPE ORDER [SKIP]\n");
    return 2;
  }
  const tarnelo::FrameSize frame{std::atoi(argv[2]), std::atoi(argv[3])};
  const std::uint64_t skip = argc == 7 ? std::strtoull(argv[6], nullptr, 10) : 0;
  // Every candidate, so that a rank far down is still found.
  constexpr std::size_t kAll = 100000;
  for (const bool given : {false, true}) {
    const auto start = std::chrono::steady_clock::now();
    const auto suggestions = tarnelo::SuggestFrameSizes(
        argv[1], given ? type : std::nullopt, std::nullopt, skip, kAll);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Report(given ? "type given" : "type guessed", suggestions, frame, *type, *order, took.count());
  }
  return 0;
}
