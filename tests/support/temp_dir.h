// A fresh folder per test, removed afterwards, with helpers to put bytes in
// and read them back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace tarnelo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the folder, sorted.
  std::string Listing() const;

 private:
  std::string path_;
};

// Paths are UTF-8, as everywhere in the program.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// A new folder, open to its owner; false if it cannot be made.
bool MakeFolder(const std::string& path);

// A pipe fed with `bytes` by a thread of its own, named by the path a process
// gives to a stream it holds open ("/dev/fd/N"), the way a shell passes one.
// On Windows, which names no such streams, the pipe is the process's standard
// input ("/dev/stdin") while the feed lasts: one feed at a time there.
class PipeFeed {
 public:
  explicit PipeFeed(std::string bytes);
  ~PipeFeed();
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;
  const std::string& Path() const { return path_; }

 private:
#ifdef _WIN32
  void* readEnd_ = nullptr;  // HANDLEs
  void* standardInput_ = nullptr;
#else
  int readEnd_ = -1;
#endif
  std::string path_;
  std::thread feeder_;
};

#ifndef _WIN32
// Runs `body` in a forked child and returns its exit code (or 128 + the
// signal that ended it). For tests that must change process limits, such as
// the largest file or the address space, without touching the test runner.
int RunInChild(const std::function<int()>& body);

// Limits, in the calling process, the address space to its current size plus
// `headroom` bytes, or the size of any file it writes to `bytes`. Only for
// use inside RunInChild.
void LimitAddressSpace(std::size_t headroom);
void LimitFileSize(std::size_t bytes);
#endif

}  // namespace tarnelo::testing
