// A request from outside (Ctrl-C, a termination signal) to stop the work in
// hand. The core checks it wherever it may wait, so a stop is never stuck
// behind a pipe that stays silent.
#pragma once

namespace tarnelo {

// Safe to call from a signal handler.
void RequestStop() noexcept;
bool StopRequested() noexcept;
// Forgets a request: for tests, which run many conversions in one process.
void ResetStopRequest() noexcept;

}  // namespace tarnelo
