// tarnelo-convert: raw DEM to ESRI ASCII grid from the command line.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "stop_request.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
  tarnelo::RequestStop();
}

// Ctrl-C and SIGTERM stop the conversion where it stands, so the temporary
// output is removed instead of being left behind by a killed process. No
// SA_RESTART: a call blocked on a silent pipe returns at once.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader of standard output that goes away ends the run with one error
  // message and status 1, not with a silent death.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tarnelo::cli::Console console{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                                      std::chrono::milliseconds(500),
                                      [] { return tarnelo::StopRequested(); }};
  const int code = tarnelo::cli::RunCommandLine(arguments, console);
  // The shell's convention for a run ended by a signal: 128 + its number.
  if (stopSignal != 0) return 128 + stopSignal;
  return code;
}
