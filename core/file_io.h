// Checked file access for the core: every failure raises a ConversionError
// naming the file and the operating system's reason.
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
  // Reads up to `count` bytes; fewer only at the end of the file.
  std::size_t Read(void* data, std::size_t count);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  const char* Role() const { return role_; }

 private:
  std::string path_;
  const char* role_;
  int fd_ = -1;
};

// Writes to a temporary file beside the target and renames it over the target
// only in Commit(), so a failed or interrupted write never leaves a half file
// and never destroys an existing one. The finished file gets the permissions
// of any newly created file (the umask applies). Without Commit() the
// temporary file is removed.
class AtomicOutputFile {
 public:
  AtomicOutputFile(std::string target, const char* role);
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void Write(const char* data, std::size_t count);
  void Commit();
  const std::string& Target() const { return target_; }

 private:
  void Discard() noexcept;
  [[noreturn]] void Fail(const char* action, int errorNumber);

  std::string target_;
  std::string temporary_;
  const char* role_;
  int fd_ = -1;
};

}  // namespace tarnelo
