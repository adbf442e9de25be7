/*
 * Answers what stands at a path, from the file system or from the listing of the archive the path
 * goes through. Both functions resolve the path first; LookUpFile then tries the archive before
 * the disk, AnythingAt the disk before the archive. Exceptions raised while an archive is read
 * become a plain answer.
 */
#include "file_lookup.h"

#include <filesystem>
#include <system_error>

#include "archive_reader.h"
#include "member_path.h"
#include "utf8_path.h"

namespace tarnelo {

namespace fs = std::filesystem;

FileFacts LookUpFile(const std::string& path, std::uint64_t measureUpTo) {
  const std::string resolved = ResolvedPath(path);
  if (const auto member = SplitMemberPath(resolved)) {
    if (!ArchivesReadable()) return {};
    try {
      const auto listing = ListArchive(member->Archive);
      const ArchiveMember* found = listing->Find(member->Member);
      if (found == nullptr) return {};
      if (found->Kind != MemberKind::File) return FileFacts{FileKind::Other, -1};
      // With `measureUpTo` 100, a member of 5000 bytes gets size 101. An encrypted one is not
      // measured and keeps its negative size.
      if (found->Size < 0 && measureUpTo > 0 && !found->Encrypted) {
        return FileFacts{FileKind::Regular,
                         static_cast<std::int64_t>(MeasureMember(*listing, *found, measureUpTo))};
      }
      return FileFacts{FileKind::Regular, found->Size};
    } catch (const std::exception&) {
      // A member that is listed but fails while being measured ends here too, as missing.
      return {};
    }
  }
  std::error_code error;
  const fs::path name = PathFromUtf8(resolved);
  const fs::file_status status = fs::status(name, error);
  if (error || status.type() == fs::file_type::not_found) return {};
  if (status.type() != fs::file_type::regular) return FileFacts{FileKind::Other, -1};
  const std::uintmax_t size = fs::file_size(name, error);
  // A failed size query still leaves a regular file, with size -1.
  return FileFacts{FileKind::Regular, error ? -1 : static_cast<std::int64_t>(size)};
}

bool AnythingAt(const std::string& path) {
  const std::string resolved = ResolvedPath(path);
  std::error_code error;
  if (fs::symlink_status(PathFromUtf8(resolved), error).type() != fs::file_type::not_found &&
      !error) {
    return true;
  }
  if (const auto member = SplitMemberPath(resolved)) {
    if (!ArchivesReadable()) return false;
    try {
      return ListArchive(member->Archive)->Find(member->Member) != nullptr;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

}  // namespace tarnelo
