// What LargeMemory does alike on every system: owning and handing over the
// memory. Taking and releasing it are the system's own (large_memory_posix.cpp,
// large_memory_windows.cpp).
#include "large_memory.h"

#include <utility>

namespace tarnelo {

LargeMemory::~LargeMemory() { Release(); }

LargeMemory::LargeMemory(LargeMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeMemory& LargeMemory::operator=(LargeMemory&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace tarnelo
