// Replacing an output file safely: the new content goes to a temporary file
// beside the target and is renamed over the target only in Commit(), so a
// failed or interrupted write never leaves a half file and never destroys an
// existing one.
#pragma once

#include <cstddef>
#include <string>

namespace tarnelo {

// Where a document goes, a piece at a time; Commit() once it is complete.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(const char* data, std::size_t count) = 0;
  virtual void Commit() = 0;
};

// The finished file gets the permissions of any newly created file (the
// umask applies). Without Commit() the temporary file is removed.
class AtomicOutputFile : public OutputSink {
 public:
  // `role` names the file in messages, e.g. "output file".
  AtomicOutputFile(std::string target, const char* role);
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void Write(const char* data, std::size_t count) override;
  void Commit() override;
  const std::string& Target() const { return target_; }

 private:
  void Discard() noexcept;
  [[noreturn]] void Fail(const char* action, int errorNumber);

  std::string target_;
  std::string temporary_;
  const char* role_;
  int fd_ = -1;
};

// Standard output, for a document that goes down a pipe: written as it
// comes, since nothing can be taken back once the reader has it. A reader
// that goes away ends the writing with one error (the broken pipe), so the
// process must ignore SIGPIPE.
class StandardOutput : public OutputSink {
 public:
  void Write(const char* data, std::size_t count) override;
  void Commit() override {}
};

}  // namespace tarnelo
