/*
 * Gives tests throwaway folders, raw byte files, a pipe filled from a background thread and,
 * outside Windows, a forked child whose process limits can be lowered. Failures in setting up a
 * folder, file or pipe throw, so a test does not go on without its input. A feed runs from
 * constructor to destructor, so a PipeFeed must outlive the reading of its path.
 */
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "utf8_path.h"

namespace tarnelo::testing {

#ifdef _WIN32
// create_directory returns false without an error when the name is already taken, so a clash draws
// another number, up to 100 times. Other failures throw from the call itself.
TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tarnelo-test-" + std::to_string(random() % 1000000000));
    if (std::filesystem::create_directory(folder)) {
      path_ = Utf8FromPath(folder);
      return;
    }
  }
  throw std::runtime_error("cannot create a test folder");
}
#else
// mkdtemp overwrites the six X's in place and creates the folder, so the pattern must be a
// writable string that ends in them, and path_ is taken only after the call.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnelo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test folder");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
#ifdef _WIN32
  // Windows removes no read-only file, and tests make some.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(PathFromUtf8(path_), ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
#endif
  // The error code keeps a failed removal from throwing out of the destructor, which would end the
  // whole test program.
  std::filesystem::remove_all(PathFromUtf8(path_), ignored);
}

std::string TempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(path_))) {
    names.push_back(Utf8FromPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(PathFromUtf8(path)); }

#ifdef _WIN32

bool MakeFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directory(PathFromUtf8(path), error);
}

PipeFeed::PipeFeed(std::string bytes) : path_("/dev/stdin") {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
    throw std::runtime_error("cannot create a pipe");
  }
  readEnd_ = readEnd;
  standardInput_ = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  // The thread owns the write handle and the bytes; closing the handle is what gives the reader
  // its end of file.
  feeder_ = std::thread([writeEnd, bytes = std::move(bytes)] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD put = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      if (!WriteFile(writeEnd, bytes.data() + done, chunk, &put, nullptr) || put == 0) break;
      done += put;
    }
    CloseHandle(writeEnd);
  });
}

PipeFeed::~PipeFeed() {
  // With the reading end closed, a feeder still writing fails and ends.
  SetStdHandle(STD_INPUT_HANDLE, standardInput_);
  // Joining first could hang, since a feeder facing a full pipe waits for a reader.
  CloseHandle(readEnd_);
  feeder_.join();
}

#else

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }

PipeFeed::PipeFeed(std::string bytes) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("cannot create a pipe");
  // A reader that stops early must end the feeding with an error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  readEnd_ = ends[0];
  path_ = "/dev/fd/" + std::to_string(readEnd_);
  feeder_ = std::thread([writeEnd = ends[1], bytes = std::move(bytes)] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // write may take fewer bytes than asked, so the next round goes on from done.
      const ssize_t put = write(writeEnd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    close(writeEnd);
  });
}

PipeFeed::~PipeFeed() {
  // With every reading end closed, a feeder still writing gets EPIPE and ends.
  close(readEnd_);
  feeder_.join();
}

// A returned 3 comes back as 3, an exception as 98, and death by SIGKILL (9) as 128 + 9 = 137. The
// exit status keeps the low 8 bits, so a body returning 256 reads as 0.
int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    _exit(code);  // no test-runner teardown in the child
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void LimitAddressSpace(std::size_t headroom) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  // The first field of statm is the total size in pages: 50000 pages of 4096 bytes with 1048576
  // bytes of headroom give a limit of 205848576.
  const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom;
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}

void LimitFileSize(std::size_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  // Soft and hard limit both drop, so an unprivileged process cannot raise them again.
  const rlimit value{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &value);
}

#endif

}  // namespace tarnelo::testing
