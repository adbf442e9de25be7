// What reading archives does alike on every system: knowing one by its first
// bytes, and finding a member by name.
#include "archive_reader.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "utf8_path.h"

namespace tarnelo {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string_view> ArchiveFormatOf(std::string_view start) {
  using namespace std::string_view_literals;
  if (StartsWith(start, "PK\x03\x04"sv) || StartsWith(start, "PK\x05\x06"sv) ||
      StartsWith(start, "PK\x07\x08"sv)) {
    return "zip";
  }
  // The deflate method and no reserved flag.
  if (start.size() >= 4 && StartsWith(start, "\x1f\x8b\x08"sv) &&
      (static_cast<unsigned char>(start[3]) & 0xe0) == 0) {
    return "gzip";
  }
  if (start.size() >= 262 && StartsWith(start.substr(257), "ustar"sv)) return "tar";
  if (start.size() >= 10 && StartsWith(start, "BZh"sv) && start[3] >= '1' && start[3] <= '9' &&
      StartsWith(start.substr(4), "1AY&SY"sv)) {
    return "bzip2";
  }
  if (StartsWith(start, "\xfd" "7zXZ\0"sv)) return "xz";
  if (StartsWith(start, "7z\xbc\xaf\x27\x1c"sv)) return "7z";
  if (StartsWith(start, "\x28\xb5\x2f\xfd"sv)) return "zstd";
  return std::nullopt;
}

std::optional<std::string_view> ArchiveFormatOfFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::path name = PathFromUtf8(path);
  // Only a regular file: a FIFO could hold the reading up.
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::ifstream file(name, std::ios::binary);
  std::array<char, kArchiveSignatureBytes> start{};
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  return ArchiveFormatOf(std::string_view(start.data(), static_cast<std::size_t>(file.gcount())));
}

const ArchiveMember* ArchiveListing::Find(std::string_view name) const {
  const auto found = ByName.find(std::string(name));
  return found == ByName.end() ? nullptr : &Members[found->second];
}

}  // namespace tarnelo
