// Small text files read whole: header, world and projection files beside a
// raw file, a coordinate system given as a file.
#pragma once

#include <optional>
#include <string>

namespace tarnelo {

// The file at `path`, whole; nothing when it is no regular file. One larger
// than 1 MiB (far more than any such file holds) is refused unread, with a
// ConversionError naming it as its `role` ("header file"); so is one that
// cannot be read.
std::optional<std::string> ReadSmallTextFile(const std::string& path, const char* role);

}  // namespace tarnelo
