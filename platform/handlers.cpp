/*
 * Holds an exception that escapes a handler until a ParkedErrors object created before the call
 * takes or rethrows it.
 */
#include "handlers.h"

#include <utility>

namespace tarnelo::platform::detail {
namespace {

// One user-interface thread: plain globals suffice.
std::exception_ptr parked;
std::uint64_t parkedCount = 0;

}  // namespace

void RunHandler(const TNotifyEvent& handler, TObject* sender) noexcept {
  if (!handler) return;
  try {
    handler(sender);
  } catch (...) {
    // A later error replaces one still parked.
    parked = std::current_exception();
    ++parkedCount;
  }
}

ParkedErrors::ParkedErrors() : mark_(parkedCount) {}

void ParkedErrors::Rethrow() {
  if (std::exception_ptr error = Take()) std::rethrow_exception(error);
}

std::exception_ptr ParkedErrors::Take() {
  // Errors parked before this object was created are left alone.
  if (parkedCount == mark_) return nullptr;
  // Emptying the slot makes a second Take return null, though the counts still differ.
  return std::exchange(parked, nullptr);
}

}  // namespace tarnelo::platform::detail
