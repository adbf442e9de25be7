// File names are UTF-8 text throughout the program; std::filesystem::path
// takes a narrow string in the system's own encoding, which on Windows is
// the local code page, not UTF-8. These convert at that edge (on Linux the
// bytes pass as they are).
#pragma once

#include <filesystem>
#include <string>

namespace tarnelo {

std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace tarnelo
