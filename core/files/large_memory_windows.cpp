// LargeMemory's memory on Windows: committed virtual memory.
#include "large_memory.h"

#include <windows.h>

#include <cstdint>

namespace tarnelo {

// Committed pages come zero-filled, as anonymous mappings do. Large pages
// need a privilege ordinary users lack, so plain pages serve.
LargeMemory::LargeMemory(std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX / 2) return;
  void* data = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!data) return;
  data_ = static_cast<char*>(data);
  size_ = bytes;
}

void LargeMemory::Release() noexcept {
  if (data_) ::VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace tarnelo
