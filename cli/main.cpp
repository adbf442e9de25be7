// tarnelo-convert: raw DEM to ESRI ASCII grid from the command line.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C stops the conversion between blocks, so the temporary output is
  // removed instead of being left behind by a killed process.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tarnelo::cli::Console console{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                                      std::chrono::milliseconds(500),
                                      [] { return interrupted != 0; }};
  return tarnelo::cli::RunCommandLine(arguments, console);
}
