// A member of an archive named as a path through it, the archive's path
// followed by the member's name inside it ("L32.zip/L32/N46E006.hgt"), as
// GDAL names it after its "/vsizip/" prefix; that prefix and "/vsitar/",
// "/vsigzip/" may be given too. A compressed single file holds one member,
// named like it without the compression's ending ("N45E006.hgt.gz/N45E006.hgt"),
// and what lies beside it on disk lies beside that member.
#pragma once

#include <optional>
#include <string>

namespace tarnelo {

struct MemberPath {
  std::string Archive;  // the archive's path on disk
  std::string Member;   // the member's name inside it
};

// `path` without GDAL's "/vsizip/", "/vsitar/" or "/vsigzip/" before it.
std::string WithoutGdalPrefix(const std::string& path);

// The archive and member `path` names, when it leads through a regular file
// that is an archive (by its first bytes) and names no file on disk itself;
// nothing for any other path.
std::optional<MemberPath> SplitMemberPath(const std::string& path);
std::string JoinMemberPath(const std::string& archive, const std::string& member);

// The file on disk that holds what `path` names: the archive of a member,
// else `path` itself.
std::string FileHolding(const std::string& path);

// Where a file named beside a member is: a file beside a compressed single
// file lies on disk beside it ("N45E006.hgt.gz/N45E006.prj" is
// "N45E006.prj"); any other path is itself.
std::string ResolvedPath(const std::string& path);

}  // namespace tarnelo
