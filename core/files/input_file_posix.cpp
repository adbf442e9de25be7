// InputFile through POSIX calls (input_file_windows.cpp is the Windows one,
// input_file.cpp what both share).
#include "input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "errors.h"
#include "stop_request.h"

namespace tarnelo {

const char* NonRegularKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool NamesOpenStream(const std::string& path) {
  const std::string_view name(path);
  if (name == "/dev/stdin") return true;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.substr(0, folder.size()) == folder && AllDigits(name.substr(folder.size()))) return true;
  }
  return false;
}

InputFile::InputFile(const std::string& path, const char* role, bool mustOpen)
    : path_(path), role_(role) {
  if (OpenMember(mustOpen)) return;
  // Non-blocking, so that a FIFO without a writer cannot hold the opening up.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR && !StopRequested());
  if (fd_ < 0 && errno == EINTR) {
    throw ConversionCancelled(std::string("opening ") + role + " " + DescribeFile(path) +
                              " stopped");
  }
  if (fd_ < 0) {
    openError_ = errno;
    // A socket cannot be opened at all ("No such device or address"): say what it is.
    struct stat info {};
    if (openError_ == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      notRegular_ = NonRegularKind(info.st_mode);
    }
    if (mustOpen) RaiseOpenError();
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    openError_ = errno;
    ::close(fd_);
    fd_ = -1;
    if (mustOpen) RaiseOpenError();
    return;
  }
  if (!S_ISREG(info.st_mode) && (S_ISDIR(info.st_mode) || !NamesOpenStream(path))) {
    notRegular_ = NonRegularKind(info.st_mode);
    openError_ = EINVAL;
    ::close(fd_);
    fd_ = -1;
    if (mustOpen) RaiseOpenError();
    return;
  }
  // Reads wait for data in poll(), where a stop request is seen.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  hasPositions_ = S_ISREG(info.st_mode) && ::lseek(fd_, 0, SEEK_CUR) >= 0;
}

bool InputFile::IsOpen() const { return fd_ >= 0 || member_ != nullptr; }

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t InputFile::Size() const {
  if (member_) return member_->Size();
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
  if (member_) return member_->Read(data, count);
  return ReadFully(data, count, role_, path_, [this](char* out, std::size_t left, std::size_t) {
    if (!hasPositions_) AwaitInput(fd_, role_, path_);
    return ::read(fd_, out, left);
  });
}

std::size_t InputFile::ReadAt(void* data, std::size_t count, std::uint64_t offset) const {
  return ReadFully(data, count, role_, path_,
                   [this, offset](char* out, std::size_t left, std::size_t done) {
                     return ::pread(fd_, out, left, static_cast<off_t>(offset + done));
                   });
}

}  // namespace tarnelo
