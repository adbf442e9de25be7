// Zero-filled memory for the large buffers of a conversion (the grid, the
// pipeline's blocks). Taken from the system directly and, where it offers
// them, in huge pages: on virtual machines every first touch of a page can
// cost microseconds, and a 2 MB page needs one touch where 4 KB pages need
// 512.
#pragma once

#include <cstddef>

namespace tarnelo {

class LargeMemory {
 public:
  LargeMemory() = default;
  // `bytes` zero bytes; check with Data() or bool.
  explicit LargeMemory(std::size_t bytes) noexcept;
  ~LargeMemory();
  LargeMemory(LargeMemory&& other) noexcept;
  LargeMemory& operator=(LargeMemory&& other) noexcept;
  LargeMemory(const LargeMemory&) = delete;
  LargeMemory& operator=(const LargeMemory&) = delete;

  // Null when the memory could not be had (or none was asked for).
  char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void Release() noexcept;

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tarnelo
