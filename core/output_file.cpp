#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "errors.h"
#include "stop_request.h"

namespace tarnelo {

AtomicOutputFile::AtomicOutputFile(std::string target, const char* role)
    : target_(std::move(target)), role_(role) {
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // Keep the temporary name within the usual 255-byte name limit.
  if (base.size() > 200) base.resize(200);
  std::random_device seed;
  std::mt19937_64 random(seed());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    temporary_ = folder + "." + base + ".tmp-" + suffix;
    // 0666 and no fchmod: the umask gives the file ordinary permissions.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  temporary_.clear();
  RaiseFileError("create", role_, target_, error);
}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

void AtomicOutputFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void AtomicOutputFile::Fail(const char* action, int errorNumber) {
  Discard();
  RaiseFileError(action, role_, target_, errorNumber);
}

void AtomicOutputFile::Write(const char* data, std::size_t count) {
  if (fd_ < 0) throw ConversionError(std::string("cannot write ") + role_ + " " +
                                     DescribeFile(target_) + ": it is no longer open");
  while (count > 0) {
    const ssize_t put = ::write(fd_, data, count);
    if (put < 0) {
      if (errno == EINTR && !StopRequested()) continue;
      if (errno == EINTR) {
        Discard();
        throw ConversionCancelled(std::string("writing ") + role_ + " " + DescribeFile(target_) +
                                  " stopped");
      }
      Fail("write", errno);
    }
    data += put;
    count -= static_cast<std::size_t>(put);
  }
}

void AtomicOutputFile::Commit() {
  if (fd_ < 0) throw ConversionError(std::string("cannot write ") + role_ + " " +
                                     DescribeFile(target_) + ": it is no longer open");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("write", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("replace", errno);
  temporary_.clear();
}

void StandardOutput::Write(const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, data, count);
    if (put < 0) {
      if (errno == EINTR && !StopRequested()) continue;
      if (errno == EINTR) throw ConversionCancelled("writing standard output stopped");
      throw ConversionError("cannot write the grid to standard output: " + SystemReason(errno));
    }
    data += put;
    count -= static_cast<std::size_t>(put);
  }
}

}  // namespace tarnelo
