// What replacing an output file does alike on every system: its messages and
// the names of its temporary files.
#include <random>
#include <string>

#include "errors.h"
#include "output_file.h"

namespace tarnelo {

namespace {

#ifdef _WIN32
// A link's target comes as a "\\?\" path, where "/" is no separator.
constexpr char kSeparator = '\\';
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparator = '/';
constexpr char kSeparators[] = "/";
#endif

}  // namespace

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

// ".<base>.tmp-XXXXXXXX" beside the file replaced; the caller creates it
// exclusively and asks again when the name is taken.
std::string AtomicOutputFile::NewTemporaryName() const {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string base = BaseName();
  // Keep the temporary name within the usual 255-byte name limit.
  if (base.size() > 200) base.resize(200);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return folder_ + kSeparator + "." + base + ".tmp-" + suffix;
}

}  // namespace tarnelo
