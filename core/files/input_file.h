// A file the core reads: every failure raises a ConversionError naming the
// file and the operating system's reason. Only regular files are read, so a
// FIFO or device can neither block the opening nor feed endless bytes; the one
// exception is a stream the process was handed already open (standard input,
// "/dev/fd/N"), which the user chose to pipe in. A member of an archive
// named as a path through it ("L32.zip/L32/N46E006.hgt", member_path.h) is
// read as a stream of its stored size. The system calls are in
// input_file_posix.cpp and input_file_windows.cpp.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive_reader.h"

namespace tarnelo {

class InputFile {
 public:
  // `role` names the file in messages, e.g. "raw file". With `mustOpen`
  // false a file that cannot be opened (or is no regular file) is no error:
  // IsOpen() tells, and RaiseOpenError() gives the error it would have been.
  InputFile(const std::string& path, const char* role, bool mustOpen = true);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Size in bytes of a regular file or a member; -1 when the file has no
  // fixed size (a pipe, a compressed file that does not store it).
  std::int64_t Size() const;
  // False for files that can only be read front to back (pipes).
  bool HasPositions() const { return hasPositions_; }
  // Reads up to `count` bytes from the current position; fewer only at the
  // end of the file.
  std::size_t Read(void* data, std::size_t count);
  // Reads up to `count` bytes from `offset`, leaving the current position
  // alone, so several threads may read one file at once. Needs HasPositions().
  std::size_t ReadAt(void* data, std::size_t count, std::uint64_t offset) const;
  // A stream read as far as it is needed: a member of an archive is read to
  // its end when at most `limit` bytes are left, so that its checksum is
  // checked.
  void FinishStream(std::uint64_t limit);
  bool IsOpen() const;
  // Why a file opened without `mustOpen` could not be opened (errno); 0 if
  // open, EINVAL for a file that is not a regular file.
  int OpenError() const { return openError_; }
  // True when a file that could not be opened is simply not there.
  bool IsMissing() const { return openError_ == ENOENT || openError_ == ENOTDIR; }
  [[noreturn]] void RaiseOpenError() const;
  const std::string& Path() const { return path_; }
  const char* Role() const { return role_; }

 private:
  std::string path_;
  const char* role_;
  // Opens `path` as a member of an archive when it names one; false when it
  // names none.
  bool OpenMember(bool mustOpen);
  std::unique_ptr<ArchiveMemberStream> member_;
  std::string memberError_;  // why a member could not be opened
  // The open file as each system holds it: the members that differ by system.
#ifdef _WIN32
  void* handle_ = nullptr;      // a HANDLE
  bool ownsHandle_ = true;      // false for standard input
  std::uint64_t position_ = 0;  // where Read() goes on in a file with positions
#else
  int fd_ = -1;
#endif
  bool hasPositions_ = false;
  int openError_ = 0;
  std::string notRegular_;  // what the file is instead, when it is no regular file
};

// Paths that name a stream the process already holds open, which may be read
// although they are no regular files: "/dev/stdin", "/dev/fd/N", "/proc/self/fd/N".
// On Windows only "/dev/stdin", the name the core gives standard input there too.
bool NamesOpenStream(const std::string& path);

// What a file of that st_mode is, for messages about files that are not
// regular ones: "a folder", "a FIFO (named pipe)" and so on. POSIX only
// (input_file_posix.cpp): Windows files have no st_mode.
const char* NonRegularKind(unsigned mode);

}  // namespace tarnelo
