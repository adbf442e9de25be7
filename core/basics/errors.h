// Failures the core reports to its callers. Each message is meant for the
// user as it stands: it names the file or value at fault and says what is
// wrong.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tarnelo {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The work was stopped, by the caller's progress callback or by a stop request
// (stop_request.h). No file it was writing took its place; a grid going to
// standard output is left incomplete.
class ConversionCancelled : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

// A per-axis pixel size asked for an axis of zero cells. When only the Y axis
// fails, the X size was already computed and travels with the error, so a
// caller can show it before reporting the failure.
class ZeroDivideError : public std::runtime_error {
 public:
  ZeroDivideError(const std::string& message, std::optional<double> xSize)
      : std::runtime_error(message), XSize(xSize) {}
  std::optional<double> XSize;
};

// A file name as messages show it: in double quotes.
std::string DescribeFile(const std::string& path);
// The operating system's words for errno.
std::string SystemReason(int errorNumber);

// "cannot <action> <role> "<path>": <reason>".
[[noreturn]] void RaiseFileError(const char* action, const char* role, const std::string& path,
                                 int errorNumber);

}  // namespace tarnelo
