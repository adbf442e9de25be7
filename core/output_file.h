// Replacing an output file safely: the new content goes to a temporary file
// beside the target and is renamed over the target only in Commit(), so a
// failed or interrupted write never leaves a half file and never destroys an
// existing one.
#pragma once

#include <cstddef>
#include <string>

namespace tarnelo {

// The finished file gets the permissions of any newly created file (the
// umask applies). Without Commit() the temporary file is removed.
class AtomicOutputFile {
 public:
  // `role` names the file in messages, e.g. "output file".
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
