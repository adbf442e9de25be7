// tarnelo-convert's options and run, apart from main() so that tests can run
// it in-process with its output captured.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ascii_grid_writer.h"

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

// Runs the program on `arguments` (without the program's name) and returns
// its exit code. Errors go to console.Err as one line naming the file or
// option at fault.
int RunCommandLine(const std::vector<std::string>& arguments, const Console& console,
                   const PipelineLayout& layout = {});

// Every option's names as declared ("-o", "--output", ...), for the manual
// page and the shell completion to be checked against.
std::vector<std::string> OptionNames();

}  // namespace tarnelo::cli
