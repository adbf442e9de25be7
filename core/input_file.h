// A file the core reads: every failure raises a ConversionError naming the
// file and the operating system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnelo {

class InputFile {
 public:
  // `role` names the file in messages, e.g. "raw file". With `mustOpen`
  // false a file that cannot be opened is no error: IsOpen() tells.
  InputFile(const std::string& path, const char* role, bool mustOpen = true);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Size in bytes of a regular file; -1 when the file has no fixed size (a pipe).
  std::int64_t Size() const;
  // False for files that can only be read front to back (pipes).
  bool HasPositions() const { return hasPositions_; }
  // Reads up to `count` bytes from the current position; fewer only at the
  // end of the file.
  std::size_t Read(void* data, std::size_t count);
  // Reads up to `count` bytes from `offset`, leaving the current position
  // alone, so several threads may read one file at once. Needs HasPositions().
  std::size_t ReadAt(void* data, std::size_t count, std::uint64_t offset) const;
  bool IsOpen() const { return fd_ >= 0; }
  // Why a file opened without `mustOpen` could not be opened (errno); 0 if open.
  int OpenError() const { return openError_; }
  const std::string& Path() const { return path_; }
  const char* Role() const { return role_; }

 private:
  std::string path_;
  const char* role_;
  int fd_ = -1;
  bool hasPositions_ = false;
  int openError_ = 0;
};

}  // namespace tarnelo
