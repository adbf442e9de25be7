// Where tarnelo-convert speaks, and the exit statuses it ends with: shared
// by the run, the batch and the conversion of one input.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>

namespace tarnelo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the conversion failed
inline constexpr int kExitUsage = 2;    // the options are wrong or incomplete

struct Console {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrIsTerminal = false;
  // How long a conversion runs before the progress bar appears.
  std::chrono::milliseconds ProgressDelay{500};
  // True once the user has asked the program to stop (Ctrl-C).
  std::function<bool()> Interrupted = {};
};

}  // namespace tarnelo::cli
