/*
 * Splits a path that leads through an archive by probing the disk from the longest parent down to
 * the shortest. FileHolding and ResolvedPath build on that split and return the path as given,
 * prefix included, when there is none.
 */
#include "member_path.h"

#include <filesystem>
#include <system_error>

#include "archive_reader.h"
#include "utf8_path.h"

namespace tarnelo {

namespace {

namespace fs = std::filesystem;

}  // namespace

std::string WithoutGdalPrefix(const std::string& path) {
  for (const char* prefix : {"/vsizip/", "/vsitar/", "/vsigzip/"}) {
    // Matches at position 0 only, and one prefix goes: "/vsizip//data/a.zip/b" becomes
    // "/data/a.zip/b".
    if (path.rfind(prefix, 0) == 0) return path.substr(std::char_traits<char>::length(prefix));
  }
  return path;
}

std::optional<MemberPath> SplitMemberPath(const std::string& given) {
  const std::string path = WithoutGdalPrefix(given);
  std::error_code error;
  // Looks at a link itself, so even a dangling one counts as being on disk.
  if (fs::symlink_status(PathFromUtf8(path), error).type() != fs::file_type::not_found && !error) {
    return std::nullopt;
  }
  // The longest part of the path that is there on disk decides: an archive
  // leads inside it; anything else ends the path.
  for (std::size_t end = path.find_last_of('/'); end != std::string::npos && end > 0;
       end = path.find_last_of('/', end - 1)) {
    const std::string part = path.substr(0, end);
    const fs::file_status status = fs::status(PathFromUtf8(part), error);
    // Tested before the error, which a missing path may set too: "L32.zip/L32" is passed over,
    // then "L32.zip" decides.
    if (status.type() == fs::file_type::not_found) continue;
    if (error || !ArchiveFormatOfFile(part)) {
      return std::nullopt;
    }
    std::string member = path.substr(end + 1);
    if (member.empty()) return std::nullopt;
    return MemberPath{path.substr(0, end), std::move(member)};
  }
  return std::nullopt;
}

std::string JoinMemberPath(const std::string& archive, const std::string& member) {
  return archive + "/" + member;
}

std::string FileHolding(const std::string& path) {
  const auto member = SplitMemberPath(path);
  return member ? member->Archive : path;
}

std::string ResolvedPath(const std::string& path) {
  const auto member = SplitMemberPath(path);
  if (!member || !ArchivesReadable()) return path;
  try {
    const auto listing = ListArchive(member->Archive);
    // A member found in the listing keeps its path; only other names move out beside the archive.
    if (!listing->SingleFile || listing->Find(member->Member) != nullptr) return path;
  } catch (const std::exception&) {
    return path;
  }
  // "dem/N45E006.hgt.gz" with member "N45E006.prj" gives "dem/N45E006.prj".
  const std::size_t slash = member->Archive.find_last_of('/');
  return slash == std::string::npos ? member->Member
                                    : member->Archive.substr(0, slash + 1) + member->Member;
}

}  // namespace tarnelo
