// Replacing an output file safely: the new content goes to a temporary file
// beside the target and takes the target's name only in Commit(), so a failed
// or interrupted write never leaves a half file and never destroys an
// existing one. The temporary file has no name at all where the system allows
// it, so even a killed process leaves nothing behind. What both systems share
// is in output_file.cpp; the system calls in output_file_posix.cpp and
// output_file_windows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnelo {

// Where a document goes, a piece at a time; Commit() once it is complete.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(const char* data, std::size_t count) = 0;
  virtual void Commit() = 0;
};

struct ReplaceOptions {
  // Flush the data and then the folder to the disk, so that a power cut right
  // after Commit() keeps the new file. Off only where speed matters more.
  bool Sync = true;
  // A named temporary file even where an unnamed one is possible: the way
  // taken on file systems without unnamed ones.
  bool NamedTemporary = false;
  // False for files that complete a run whose main output is already in place.
  bool HonourStop = true;
};

// A target that exists must be a regular file the user may write; its mode,
// and its owner and group where the process may set them, pass to the new
// file. A symbolic link is followed as the kernel follows it, and the file it
// leads to is replaced; the link stays. A name the folder cannot hold is
// refused here, before any work. Without Commit() nothing is left.
// A stop requested (stop_request.h) before the new file takes the target's
// name makes Commit() discard it and throw ConversionCancelled, unless
// HonourStop is off; once the new file has the name, Commit() finishes
// whatever stops come, as the run's work is done.
// On Windows the temporary file is always a named one, and a replaced file
// keeps neither owner nor mode (it has none there); a read-only one is refused.
class AtomicOutputFile : public OutputSink {
 public:
  // `role` names the file in messages, e.g. "output file".
  AtomicOutputFile(std::string target, const char* role, ReplaceOptions options = {});
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void Write(const char* data, std::size_t count) override;
  void Commit() override;
  const std::string& Target() const { return target_; }

 private:
  void ResolveTarget();
  void CheckName();
  void CreateTemporary();
  void CreateNamedTemporary();
  void KeepOwnerAndMode();
  void PutInPlace();
  // Discards the new file and throws ConversionCancelled when a stop was
  // requested and is honoured: called right before the new file takes the name.
  void StopIfRequested();
  void Discard() noexcept;
  [[noreturn]] void Fail(const char* action, int errorNumber);
  [[noreturn]] void Refuse(const std::string& reason);
  // Shared by both systems (output_file.cpp).
  void CheckOpen() const;
  std::string BaseName() const;  // of resolved_
  // The base name in parts that temporary names carry, each cut between
  // characters: the first names the temporary files; together they are
  // what CheckName() asks the folder about.
  std::vector<std::string> NameParts() const;
  // ".<part>.tmp-XXXXXXXX" in folder_; the first of NameParts() by default.
  std::string NewTemporaryName() const;
  std::string NewTemporaryName(const std::string& part) const;
  // The system's own (output_file_posix.cpp, output_file_windows.cpp): the
  // separator a temporary file's name is joined to its folder with, those a
  // name is split at, and whether the new file is still open.
  static const char kSeparator;
  static const char kSeparators[];
  bool IsOpen() const;

  std::string target_;    // as the caller named it, for messages
  std::string resolved_;  // the file actually replaced (a link's target)
  std::string folder_;    // resolved_'s folder, where the temporary file lives
  std::string temporary_; // the named temporary file, if one
  const char* role_;
  ReplaceOptions options_;
  // The new file as each system holds it: the one member that differs by system.
#ifdef _WIN32
  void* handle_ = nullptr;  // a HANDLE
#else
  int fd_ = -1;
  // Bytes written, and those the disk was asked to start on (see Write).
  unsigned long long written_ = 0;
  unsigned long long writeBackStarted_ = 0;
#endif
  bool replaces_ = false;  // whether resolved_ exists
  // Bytes of the base name a temporary name carries, with room for the rest
  // of it (".", ".tmp-XXXXXXXX") within the longest name the folder holds.
  std::size_t longestPart_ = 200;
  unsigned oldMode_ = 0;
  unsigned oldOwner_ = 0;
  unsigned oldGroup_ = 0;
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
