// A one-line progress bar for long conversions at a terminal. It appears only
// once the work has taken longer than a moment, so quick runs print nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace tarnelo::cli {

class ProgressBar {
 public:
  // With `enabled` false (not a terminal, or --quiet) it never draws.
  ProgressBar(std::ostream& out, bool enabled, std::chrono::milliseconds delay);
  void Update(std::uint64_t done, std::uint64_t total);
  // Wipes a drawn bar, so that what follows starts on a clean line.
  void Clear();

 private:
  std::ostream& out_;
  bool enabled_;
  std::chrono::steady_clock::time_point showFrom_;
  int shownPercent_ = -1;
};

}  // namespace tarnelo::cli
