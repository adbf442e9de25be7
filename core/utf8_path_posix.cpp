/*
 * Converts between UTF-8 strings and filesystem paths, by way of char8_t text on Windows, where a
 * narrow string would be read in the active code page.
 */
#include "utf8_path.h"

namespace tarnelo {

std::filesystem::path PathFromUtf8(const std::string& name) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
  return std::filesystem::path(name);
#endif
}

std::string Utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

}  // namespace tarnelo
