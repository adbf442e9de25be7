/*
 * Words file failures: RaiseFileError joins the action, the role, the quoted path and the system's
 * reason into one message and throws it as a ConversionError.
 */
#include "errors.h"

#include <cstring>

namespace tarnelo {

std::string DescribeFile(const std::string& path) { return "\"" + path + "\""; }

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

void RaiseFileError(const char* action, const char* role, const std::string& path,
                    int errorNumber) {
  throw ConversionError(std::string("cannot ") + action + " " + role + " " + DescribeFile(path) +
                        ": " + SystemReason(errorNumber));
}

}  // namespace tarnelo
