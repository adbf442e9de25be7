/*
 * Reads a file of bounded size into a string, byte for byte, returning nothing for a path that is
 * no regular file and throwing for one too large or that cannot be opened.
 */
#include "small_text_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "errors.h"
#include "number_text.h"
#include "utf8_path.h"

namespace tarnelo {

std::optional<std::string> ReadSmallTextFile(const std::string& path, const char* role) {
  std::error_code error;
  const std::filesystem::path name = PathFromUtf8(path);
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  constexpr std::uintmax_t kLargest = 1 << 20;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error) return std::nullopt;
  if (size > kLargest) {
    throw ConversionError(std::string(role) + " " + DescribeFile(path) + " holds " +
                          CountText(size, "byte") + ", more than a " + role + " can; is it one?");
  }
  std::ifstream in(name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without reaching the end; an empty file does not, and gives an
  // empty string.
  if (!in.eof() && in.fail()) {
    throw ConversionError("cannot read " + std::string(role) + " " + DescribeFile(path));
  }
  return text;
}

}  // namespace tarnelo
