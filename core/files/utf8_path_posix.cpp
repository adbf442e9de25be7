// UTF-8 names on POSIX systems: a path is the name's bytes, as they are.
#include "utf8_path.h"

namespace tarnelo {

std::filesystem::path PathFromUtf8(const std::string& name) { return std::filesystem::path(name); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace tarnelo
