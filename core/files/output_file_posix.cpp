// AtomicOutputFile and StandardOutput through POSIX calls, with Linux's
// unnamed files where there are any.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "errors.h"
#include "input_file.h"
#include "stop_request.h"

namespace tarnelo {

namespace {

// A flushed file's disk starts on each stretch of this many bytes once it is
// written, while the next is formatted, rather than idling until the final
// flush and then taking the whole file at once.
constexpr unsigned long long kWriteBackStretch = 4ull << 20;

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Repeats a call the signal handler interrupted, unless a stop was asked for
// and `stopEnds` it.
template <typename Call>
int Retry(Call call, bool stopEnds) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR && !(stopEnds && StopRequested()));
  return result;
}

}  // namespace

const char AtomicOutputFile::kSeparator = '/';
const char AtomicOutputFile::kSeparators[] = "/";

AtomicOutputFile::AtomicOutputFile(std::string target, const char* role, ReplaceOptions options)
    : target_(std::move(target)), role_(role), options_(options) {
  ResolveTarget();
  CheckName();
  CreateTemporary();
  if (replaces_) KeepOwnerAndMode();
}

// Finds the file to replace the way the kernel does when it opens the name,
// so a link planted in a shared sticky folder is refused as it would be there.
void AtomicOutputFile::ResolveTarget() {
  // Another run may put its file in place while this one looks: the path of
  // the file opened then reads as deleted. Looked at again until the path
  // found leads to the file opened.
  for (int attempt = 0;; ++attempt) {
    resolved_ = target_;
    const int fd = ::open(target_.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      struct stat link {};
      if (error == ENOENT && ::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        Refuse("it is a symbolic link to a missing file");
      }
      if (error != ENOENT) RaiseFileError("create", role_, target_, error);
      break;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const int statError = errno;
    char path[PATH_MAX + 1];
    const ssize_t length = ::readlink(DescriptorPath(fd).c_str(), path, PATH_MAX);
    ::close(fd);
    if (!known) RaiseFileError("replace", role_, target_, statError);
    if (!S_ISREG(info.st_mode)) Refuse(std::string("it is ") + NonRegularKind(info.st_mode) + ", not a regular file");
    if (length > 0 && path[0] == '/') resolved_.assign(path, static_cast<std::size_t>(length));
    struct stat found {};
    const bool same = ::stat(resolved_.c_str(), &found) == 0 && found.st_dev == info.st_dev &&
                      found.st_ino == info.st_ino;
    if (!same && attempt < 100) continue;
    replaces_ = true;
    oldMode_ = info.st_mode & 07777;
    oldOwner_ = info.st_uid;
    oldGroup_ = info.st_gid;
    // A file without any write permission is read-only on purpose, also for
    // a user whom the system would let write it anyway.
    if ((info.st_mode & 0222) == 0) Refuse("it is read-only");
    if (::faccessat(AT_FDCWD, resolved_.c_str(), W_OK, AT_EACCESS) != 0) {
      RaiseFileError("replace", role_, target_, errno);
    }
    break;
  }
  const std::size_t slash = resolved_.rfind('/');
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : resolved_.substr(0, slash);
}

// The name must be one the folder can hold: found now rather than after the
// whole grid was written.
void AtomicOutputFile::CheckName() {
  const long longest = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
  if (longest > 0 && BaseName().size() > static_cast<std::size_t>(longest)) {
    RaiseFileError("create", role_, target_, ENAMETOOLONG);
  }
  // ".", ".tmp-" and 8 letters around the part of the name.
  constexpr long kTemporaryExtra = 14;
  if (longest > kTemporaryExtra) {
    longestPart_ = std::min(longestPart_, static_cast<std::size_t>(longest - kTemporaryExtra));
  }
  if (replaces_) return;
  // Some file systems refuse characters or names of their own: ask the folder
  // with names of our own that carry every character of the target's. The
  // target's name itself is never created nor removed before Commit(): another
  // run may put its finished output there at any moment.
  for (const std::string& part : NameParts()) {
    std::string probe;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      probe = NewTemporaryName(part);
      fd = Retry([&] {
        return ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      }, options_.HonourStop);
      if (fd < 0 && errno != EEXIST) RaiseFileError("create", role_, target_, errno);
    }
    if (fd < 0) RaiseFileError("create", role_, target_, EEXIST);
    ::close(fd);
    ::unlink(probe.c_str());
  }
}

void AtomicOutputFile::CreateTemporary() {
  // An unnamed file needs /proc to be given its name at the end.
  if (!options_.NamedTemporary && ::access("/proc/self/fd", X_OK) == 0) {
    // 0666 and no fchmod for a new file: the umask gives it ordinary permissions.
    fd_ = Retry([&] { return ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); },
                options_.HonourStop);
    if (fd_ >= 0) return;
    // Only a file system or kernel without unnamed files takes the other way.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      RaiseFileError("create", role_, target_, errno);
    }
  }
  CreateNamedTemporary();
}

void AtomicOutputFile::CreateNamedTemporary() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = NewTemporaryName();
    fd_ = Retry([&] {
      return ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }, options_.HonourStop);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  temporary_.clear();
  RaiseFileError("create", role_, target_, error);
}

// The replaced file's owner and group where the process may set them (a
// user may give a file to a group of theirs), then its mode; set-id bits only
// with the owner kept.
void AtomicOutputFile::KeepOwnerAndMode() {
  bool ownerKept = ::fchown(fd_, oldOwner_, oldGroup_) == 0;
  if (!ownerKept && ::fchown(fd_, static_cast<uid_t>(-1), oldGroup_) != 0) {
    // Not a group of ours: the new file keeps the process's group.
  }
  struct stat now {};
  if (::fstat(fd_, &now) == 0) ownerKept = now.st_uid == oldOwner_ && now.st_gid == oldGroup_;
  const mode_t mode = ownerKept ? oldMode_ : (oldMode_ & 0777);
  if (::fchmod(fd_, mode) != 0) Fail("create", errno);
}

bool AtomicOutputFile::IsOpen() const { return fd_ >= 0; }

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

void AtomicOutputFile::Write(const char* data, std::size_t count) {
  CheckOpen();
  while (count > 0) {
    const ssize_t put = ::write(fd_, data, count);
    if (put < 0) {
      if (errno == EINTR && !(options_.HonourStop && StopRequested())) continue;
      if (errno == EINTR) {
        Discard();
        throw ConversionCancelled(std::string("writing ") + role_ + " " + DescribeFile(target_) +
                                  " stopped");
      }
      Fail("write", errno);
    }
    data += put;
    count -= static_cast<std::size_t>(put);
    written_ += static_cast<unsigned long long>(put);
  }
  if (options_.Sync && written_ - writeBackStarted_ >= kWriteBackStretch) {
    // Only a head start: the final fsync still waits for every byte and
    // reports any failure, so the answer is not needed here.
    (void)::sync_file_range(fd_, static_cast<off64_t>(writeBackStarted_),
                            static_cast<off64_t>(written_ - writeBackStarted_),
                            SYNC_FILE_RANGE_WRITE);
    writeBackStarted_ = written_;
  }
}

void AtomicOutputFile::Commit() {
  CheckOpen();
  if (options_.Sync && Retry([&] { return ::fsync(fd_); }, options_.HonourStop) != 0) {
    if (errno == EINTR) StopIfRequested();
    Fail("write", errno);
  }
  PutInPlace();
  if (!options_.Sync) return;
  // The new file is in place: the work is done, and is made durable whatever
  // stops come. The new name is durable only once the folder is on the disk too.
  const int folder =
      Retry([&] { return ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }, false);
  if (folder < 0) RaiseFileError("write", role_, target_, errno);
  const int synced = Retry([&] { return ::fsync(folder); }, false);
  const int error = errno;
  ::close(folder);
  // Some file systems cannot flush a folder; their names are as safe as they get.
  if (synced != 0 && error != EINVAL && error != EROFS) RaiseFileError("write", role_, target_, error);
}

void AtomicOutputFile::PutInPlace() {
  if (temporary_.empty()) {
    // The unnamed file gets a name only now, complete: straight the target's
    // when there is none yet, else a temporary one renamed over it.
    const std::string self = DescriptorPath(fd_);
    if (!replaces_) {
      StopIfRequested();
      struct stat own {};
      const bool known = ::fstat(fd_, &own) == 0;
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, resolved_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
          // The name goes only while it is still this file's: another run
          // may have put its output there meanwhile.
          const int error = errno;
          struct stat now {};
          if (known && ::lstat(resolved_.c_str(), &now) == 0 && now.st_dev == own.st_dev &&
              now.st_ino == own.st_ino) {
            ::unlink(resolved_.c_str());
          }
          Fail("write", error);
        }
        return;
      }
      if (errno != EEXIST) Fail("create", errno);
    }
    for (int attempt = 0;; ++attempt) {
      temporary_ = NewTemporaryName();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      const int error = errno;
      temporary_.clear();
      if (error != EEXIST || attempt == 100) Fail("create", error);
    }
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("write", errno);
  StopIfRequested();
  if (::rename(temporary_.c_str(), resolved_.c_str()) != 0) Fail("replace", errno);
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
