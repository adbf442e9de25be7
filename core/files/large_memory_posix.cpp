// LargeMemory's memory through POSIX calls: anonymous mappings, in huge
// pages where the kernel offers them.
#include "large_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tarnelo {

namespace {

// Below this the pages would not fill a huge page anyway; the allocator's
// own memory is as good.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

LargeMemory::LargeMemory(std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX / 2) return;
  // Anonymous mappings come zero-filled, so nothing is touched here. Large
  // ones are mapped a huge page longer and trimmed to start on a huge-page
  // boundary, so that huge pages can cover all of them.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  bytes = (bytes + page - 1) / page * page;
  const bool huge = bytes >= kHugePage;
  const std::size_t mapped = huge ? bytes + kHugePage : bytes;
  void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return;
  char* data = static_cast<char*>(map);
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head > 0) ::munmap(data, head);
    if (kHugePage - head > 0) ::munmap(data + head + bytes, kHugePage - head);
    data += head;
#ifdef MADV_HUGEPAGE
    ::madvise(data, bytes, MADV_HUGEPAGE);  // advice only: failure is harmless
#endif
  }
  data_ = data;
  size_ = bytes;
}

void LargeMemory::Release() noexcept {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace tarnelo
