// How long-running work tells its caller how far it got, and lets it stop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "errors.h"

namespace tarnelo {

// Told after every block how much of the work is done: samples, or lines for
// a frame of 0 columns. Returning false stops the work.
using ConversionProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Calls `progress`, if any; raises ConversionCancelled with `whatStopped`
// when it says stop.
inline void ReportProgress(const ConversionProgress& progress, std::uint64_t done,
                           std::uint64_t total, const std::string& whatStopped) {
  if (progress && !progress(done, total)) throw ConversionCancelled(whatStopped);
}

}  // namespace tarnelo
