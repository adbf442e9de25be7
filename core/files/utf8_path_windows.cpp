// UTF-8 names on Windows: through char8_t, which std::filesystem reads as
// UTF-8 whatever the code page.
#include "utf8_path.h"

namespace tarnelo {

std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tarnelo
