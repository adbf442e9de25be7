// What replacing an output file does alike on every system: its messages and
// the names of its temporary files (the system's path separators come from
// output_file_posix.cpp and output_file_windows.cpp).
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "output_file.h"
#include "stop_request.h"

namespace tarnelo {

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

void AtomicOutputFile::Fail(const char* action, int errorNumber) {
  Discard();
  RaiseFileError(action, role_, target_, errorNumber);
}

void AtomicOutputFile::Refuse(const std::string& reason) {
  Discard();
  throw ConversionError(std::string("cannot replace ") + role_ + " " + DescribeFile(target_) +
                        ": " + reason);
}

void AtomicOutputFile::StopIfRequested() {
  if (!options_.HonourStop || !StopRequested()) return;
  Discard();
  throw ConversionCancelled(std::string("writing ") + role_ + " " + DescribeFile(target_) +
                            " stopped; " +
                            (replaces_ ? "the old file is kept" : "it was not created"));
}

void AtomicOutputFile::CheckOpen() const {
  if (!IsOpen()) {
    throw ConversionError(std::string("cannot write ") + role_ + " " + DescribeFile(target_) +
                          ": it is no longer open");
  }
}

std::string AtomicOutputFile::BaseName() const {
  const std::size_t slash = resolved_.find_last_of(kSeparators);
  return slash == std::string::npos ? resolved_ : resolved_.substr(slash + 1);
}

// A temporary name keeps within the usual 255-byte limit of a name however
// long the target's is, and is cut between characters, never inside one
// (a part of a UTF-8 sequence is no name on Windows, nor on some Linux file
// systems).
std::vector<std::string> AtomicOutputFile::NameParts() const {
  const std::string base = BaseName();
  const auto isContinuation = [&](std::size_t at) {
    return (static_cast<unsigned char>(base[at]) & 0xC0) == 0x80;
  };
  std::vector<std::string> parts;
  std::size_t at = 0;
  do {
    std::size_t end = std::min(base.size(), at + longestPart_);
    // A sequence is at most 4 bytes long: back off over 3 continuation bytes
    // at most, so that a name that is no UTF-8 is cut all the same.
    for (int back = 0; back < 3 && end < base.size() && end > at + 1; ++back) {
      if (!isContinuation(end)) break;
      --end;
    }
    parts.push_back(base.substr(at, end - at));
    at = end;
  } while (at < base.size());
  return parts;
}

// ".<part>.tmp-XXXXXXXX" beside the file replaced; the caller creates it
// exclusively and asks again when the name is taken.
std::string AtomicOutputFile::NewTemporaryName(const std::string& part) const {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return folder_ + kSeparator + "." + part + ".tmp-" + suffix;
}

std::string AtomicOutputFile::NewTemporaryName() const {
  return NewTemporaryName(NameParts().front());
}

}  // namespace tarnelo
