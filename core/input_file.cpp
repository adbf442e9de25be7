/*
 * Reads an input through a file descriptor, in sequence or at a given offset, and turns failures
 * into exceptions naming the file and its role. Both ways share one loop that gathers short reads,
 * so a result below the requested count means the input ended. The constructor tests once whether
 * the descriptor can seek; sequential reads poll first only when it cannot.
 */
#include "input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors.h"
#include "stop_request.h"

namespace tarnelo {

InputFile::InputFile(const std::string& path, const char* role, bool mustOpen)
    : path_(path), role_(role) {
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR && !StopRequested());
  // EINTR is left here only when the loop gave up because of a stop request.
  if (fd_ < 0 && errno == EINTR) {
    throw ConversionCancelled(std::string("opening ") + role + " " + DescribeFile(path) +
                              " stopped");
  }
  if (fd_ < 0) {
    // Without mustOpen the object lives on with a negative fd_, which the destructor skips.
    openError_ = errno;
    if (mustOpen) RaiseFileError("open", role_, path_, errno);
    return;
  }
  // Moving by zero changes nothing, but fails on a pipe.
  hasPositions_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t InputFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

namespace {

[[noreturn]] void Stopped(const char* role, const std::string& path) {
  throw ConversionCancelled(std::string("reading ") + role + " " + DescribeFile(path) + " stopped");
}

// Waits until `fd` has something to read, looking now and then whether a
// stop was requested: a pipe may stay silent for ever.
void AwaitInput(int fd, const char* role, const std::string& path) {
  pollfd request{fd, POLLIN, 0};
  for (;;) {
    if (StopRequested()) Stopped(role, path);
    const int ready = ::poll(&request, 1, 100);
    // A hang-up or error also counts as ready; the read that follows reports it.
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) RaiseFileError("read", role, path, errno);
  }
}

// Calls `readSome(out, left, done)` until `count` bytes are in or the file
// ends; an interrupted call is repeated unless a stop was requested, any
// other failure raised.
template <typename ReadSome>
std::size_t ReadFully(void* data, std::size_t count, const char* role, const std::string& path,
                      ReadSome readSome) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = readSome(out + done, count - done, done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) {
        if (StopRequested()) Stopped(role, path);
        continue;
      }
      RaiseFileError("read", role, path, errno);
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

std::size_t InputFile::Read(void* data, std::size_t count) {
  return ReadFully(data, count, role_, path_, [this](char* out, std::size_t left, std::size_t) {
    if (!hasPositions_) AwaitInput(fd_, role_, path_);
    return ::read(fd_, out, left);
  });
}

std::size_t InputFile::ReadAt(void* data, std::size_t count, std::uint64_t offset) const {
  return ReadFully(data, count, role_, path_,
                   [this, offset](char* out, std::size_t left, std::size_t done) {
                     // pread leaves the descriptor's position alone, so concurrent calls do not
                     // disturb each other. If 4096 of 10000 bytes arrive from offset 500, the next
                     // call asks for 5904 at 4596.
                     return ::pread(fd_, out, left, static_cast<off_t>(offset + done));
                   });
}

}  // namespace tarnelo
