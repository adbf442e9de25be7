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

// A per-axis pixel size asked for an axis of zero cells. When only the Y axis
// fails, the X size was already computed and travels with the error, so a
// caller can show it before reporting the failure.
class ZeroDivideError : public std::runtime_error {
 public:
  ZeroDivideError(const std::string& message, std::optional<double> xSize)
      : std::runtime_error(message), XSize(xSize) {}
  std::optional<double> XSize;
};

// "path": reason, with the operating system's words for errno.
std::string DescribeFile(const std::string& path);
std::string SystemReason(int errorNumber);

}  // namespace tarnelo
