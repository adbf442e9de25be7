// What stands at a path, whether on disk or a member of an archive
// (member_path.h), for the readers that look for a raster's files: whether
// anything is there, and the size of a regular file.
#pragma once

#include <cstdint>
#include <string>

namespace tarnelo {

enum class FileKind { Missing, Regular, Other };

struct FileFacts {
  FileKind Kind = FileKind::Missing;
  std::int64_t Size = -1;  // of a regular file; -1 when its archive does not store it
};

// What `path` leads to, links on disk followed. A member of an archive that
// does not read counts as missing here: reading it names the fault. A
// member whose size its archive does not store is counted when
// `measureUpTo` is above 0, by reading at most that many bytes and one more
// (the size is then `measureUpTo` + 1 for any larger member).
FileFacts LookUpFile(const std::string& path, std::uint64_t measureUpTo = 0);

// Whether anything at all is at `path` (a link that leads nowhere too).
bool AnythingAt(const std::string& path);

}  // namespace tarnelo
